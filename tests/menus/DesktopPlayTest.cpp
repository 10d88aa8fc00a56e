// Desktop play end to end in a booted game: a virtual gamepad (SDL's virtual joystick) through a
// mission's controls and the title screen's focus, the pointer captured only while the mission plays,
// and the pause when the window loses the focus.
#include "input/VirtualPad.h"

#include <cctype>
#include <string>

#include "app/App.h"
#include "menus/TitleScreenController.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/input/InputActions.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Text.h"
#include "player/FindSuit.h"
#include "player/PlayerControllerNew.h"
#include "player/PlayerInputController.h"
#include "player/ShoulderWeapon.h"
#include "shell/ButtonsController.h"
#include "shell/DesktopPlayController.h"
#include "shell/ShellTestSupport.h"

namespace bulwark::test {
namespace {

using testpad::VirtualPad;

class DesktopPlayTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Input::Reset();
    }
    void TearDown() override {
        InputActions::Clear();
        Gamepad::Disable();
        Input::Reset();
        ShellTest::TearDown();
    }
    // The arena with its suit, played as a mission is: desktop play on, the HUD's fly button bound.
    DesktopPlayController& BootArena(World& w) {
        Boot(w, folder.string(), "arena");
        auto* play = w.CreateObject("DesktopPlay").AddComponent<DesktopPlayController>();
        play->actionButtons = {{"fly", "FlyButton"}};
        w.StepSeconds(1);
        return *play;
    }
    // Mission 2 in "Stage1" as `bulwark --mission 2` boots it (after the first mission the tutorial
    // shows every button), stepped until its fly button and suit are in play.
    void BootMission(World& w) {
        AppOptions options;
        options.headless = true;
        options.dataDir = folder.string();
        options.mission = 2;
        BootGame(w, options);
        ASSERT_TRUE(StepUntil(
            w,
            [&] {
                GameObject* fly = w.Find("FlyButton");
                return fly && fly->activeInHierarchy() && fly->GetComponent<ui::Button>()->IsInteractable() &&
                       FindSuit(w);
            },
            20));
        w.StepSeconds(1);
    }
    void Key(World& w, KeyCode k) {
        Input::InjectKeyDown(k);
        Frame(w);
        Input::InjectKeyUp(k);
        Frame(w);
    }
    void Frame(World& w, int n = 1) {
        for (int i = 0; i < n; ++i)
            w.Step(1.0f / 60);
    }
};

TEST_F(DesktopPlayTest, AVirtualGamepadJumpsTheSuitAndPressesTheHudButtons) {
    VirtualPad pad;
    World w;
    BootArena(w);
    auto* controls = w.FindObjectOfType<PlayerInputController>();
    ASSERT_NE(controls, nullptr);
    std::vector<std::string> clicked;
    Listen<GameObject*> clicks(ButtonsController::onButtonDown,
                               [&](GameObject* b) { clicked.push_back(b->name()); });
    Listen<GameObject*> presses(ButtonsController::onButtonPressed,
                                [&](GameObject* b) { clicked.push_back(b->name()); });
    ui::Button* fly = w.Find("FlyButton")->GetComponent<ui::Button>();
    ASSERT_NE(fly, nullptr);
    fly->SetInteractable(true);

    pad.Button(InputActions::ButtonFor("jump"), true);
    Frame(w);
    EXPECT_TRUE(controls->input.jump);
    pad.Button(InputActions::ButtonFor("jump"), false);
    Frame(w);
    EXPECT_FALSE(controls->input.jump);

    pad.Button(InputActions::ButtonFor("fly"), true);
    Frame(w);
    pad.Button(InputActions::ButtonFor("fly"), false);
    Frame(w);
    EXPECT_NE(std::find(clicked.begin(), clicked.end(), "FlyButton"), clicked.end());
    // Controls are named for the pad now.
    EXPECT_EQ(InputActions::ControlName("jump"), "A");
}

// The arena's small HUD: its fly, strike and shoulder buttons follow the actions' bindings (a rebound key
// presses, the old one no longer does; the pad's button presses once even where desktop play presses
// too) and name the control for the device in use under their captions.
TEST_F(DesktopPlayTest, TheArenaHudsButtonsFollowTheBindingsAndNameTheirControls) {
    VirtualPad pad;
    World w;
    Boot(w, folder.string(), "arena");
    w.StepSeconds(1);
    ui::Button* fly = w.Find("FlyButton")->GetComponent<ui::Button>();
    ASSERT_NE(fly, nullptr);
    fly->SetInteractable(true);
    auto text = [&](const char* button, const char* child) {
        return w.Find(button)->transform().Find(child)->gameObject().GetComponent<ui::Text>()->text();
    };
    auto label = [&](const char* button) { return text(button, "Control"); };
    EXPECT_EQ(label("FlyButton"), "F");
    EXPECT_EQ(label("UltimateButton"), "R");
    EXPECT_EQ(label("SecondaryButton"), "G");
    // The captions stay the designer's.
    EXPECT_EQ(text("FlyButton", "Label"), "FLY");
    int flyPresses = 0;
    Listen<GameObject*> presses(ButtonsController::onButtonDown, [&](GameObject* b) {
        if (b->name() == "FlyButton") ++flyPresses;
    });
    auto key = [&](KeyCode k) {
        Input::InjectKeyDown(k);
        Frame(w);
        Input::InjectKeyUp(k);
        Frame(w);
    };
    key(KeyCode::F);
    EXPECT_EQ(flyPresses, 1);

    ASSERT_TRUE(InputActions::Rebind("fly", KeyCode::V));
    Frame(w);
    EXPECT_EQ(label("FlyButton"), "V");
    const std::string hint = w.Find("ControlsHint")->GetComponent<ui::Text>()->text();
    EXPECT_NE(hint.find("V fly"), std::string::npos) << hint;
    EXPECT_NE(hint.find("Space jump"), std::string::npos) << hint;
    key(KeyCode::F);
    EXPECT_EQ(flyPresses, 1);
    key(KeyCode::V);
    EXPECT_EQ(flyPresses, 2);

    // The pad: its glyph under the caption once it is in use, one press per push.
    auto push = [&] {
        pad.Button(InputActions::ButtonFor("fly"), true);
        Frame(w);
        pad.Button(InputActions::ButtonFor("fly"), false);
        Frame(w);
    };
    push();
    EXPECT_EQ(flyPresses, 3);
    std::string glyph = InputActions::ControlName("fly", InputDevice::Gamepad);
    for (char& c : glyph)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(label("FlyButton"), glyph);
    w.CreateObject("DesktopPlay").AddComponent<DesktopPlayController>()->actionButtons = {
        {"fly", "FlyButton"}};
    Frame(w);
    push();
    EXPECT_EQ(flyPresses, 4);
}

TEST_F(DesktopPlayTest, AVirtualGamepadMovesTheTitleScreensFocusAndPressesWithA) {
    VirtualPad pad;
    World w;
    Boot(w, folder.string());
    w.StepSeconds(0.5f);
    ASSERT_TRUE(ui::EventSystem::Of(w).ClickByName("AcceptConsentButton_TitleScreen"));
    Frame(w, 2);
    ui::FocusNavigator& focus = ui::FocusNavigator::Of(w);
    pad.Button(GamepadButton::DpadDown, true);
    Frame(w);
    pad.Button(GamepadButton::DpadDown, false);
    Frame(w);
    ASSERT_NE(focus.focused(), nullptr);
    // The title screen names the controls of the pad now.
    auto* title = w.FindObjectOfType<TitleScreenController>();
    EXPECT_EQ(title->controlsHint->text(), title->controlsHintGamepad);
    // Walk to the menu button and press it with A: the menu panel slides in.
    for (int i = 0;
         i < 12 && focus.focused() && focus.focused()->gameObject().name() != "MenuButton_TitleScreen"; ++i) {
        const std::string before = focus.focused()->gameObject().name();
        pad.Button(GamepadButton::DpadUp, true);
        Frame(w);
        pad.Button(GamepadButton::DpadUp, false);
        Frame(w);
        if (focus.focused()->gameObject().name() == before) {
            pad.Button(GamepadButton::DpadLeft, true);
            Frame(w);
            pad.Button(GamepadButton::DpadLeft, false);
            Frame(w);
        }
    }
    ASSERT_EQ(focus.focused()->gameObject().name(), "MenuButton_TitleScreen");
    Log::ClearHistory();
    pad.Button(GamepadButton::South, true);
    Frame(w);
    pad.Button(GamepadButton::South, false);
    Frame(w);
    EXPECT_TRUE(Log::Contains("MENU PANEL IN"));
}

// The mission's own HUD in "Stage1" as the executable boots it: fly and strike follow the bindings as
// the arena's HUD does (a rebound key flies the suit and the old key no longer does, the pad's button
// flies once through desktop play) and their captions name the controls.
TEST_F(DesktopPlayTest, TheMissionHudsButtonsFollowTheBindingsAndNameTheirControls) {
    VirtualPad pad;
    World w;
    BootMission(w);
    PlayerControllerNew* suit = FindSuit(w);
    ASSERT_NE(suit, nullptr);
    RigidbodyCharacterController* body = suit->rigidBodyCharacterController.Get();
    ASSERT_NE(body, nullptr);
    auto label = [&](const char* button) {
        return w.Find(button)->transform().Find("Control")->gameObject().GetComponent<ui::Text>()->text();
    };
    EXPECT_EQ(label("FlyButton"), "F");
    EXPECT_EQ(label("UltimateButton"), "R");
    auto key = [&](KeyCode k) { Key(w, k); };
    auto flying = [&] { return body->IsActive(PlayerControllerNew::kFlyAbility); };
    // Waits out the fly button's cool-down, so each press below is one the HUD takes.
    auto ready = [&] {
        ASSERT_TRUE(StepUntil(
            w, [&] { return w.Find("FlyButton")->GetComponent<ui::Button>()->IsInteractable(); }, 10));
    };
    ASSERT_FALSE(flying());
    key(KeyCode::F);
    EXPECT_TRUE(flying()) << "F flies by default";
    ready();
    key(KeyCode::F);
    EXPECT_FALSE(flying()) << "F again lands";
    ready();

    ASSERT_TRUE(InputActions::Rebind("fly", KeyCode::V));
    Frame(w);
    EXPECT_EQ(label("FlyButton"), "V");
    key(KeyCode::F);
    EXPECT_FALSE(flying()) << "F no longer flies once fly is bound to V";
    key(KeyCode::V);
    EXPECT_TRUE(flying()) << "V flies";
    ready();
    key(KeyCode::V);
    ASSERT_FALSE(flying());
    ready();

    // The pad's button flies once: desktop play presses the HUD's button, the HUD does not press it too.
    ASSERT_NE(w.FindObjectOfType<DesktopPlayController>(), nullptr);
    pad.Button(InputActions::ButtonFor("fly"), true);
    Frame(w);
    pad.Button(InputActions::ButtonFor("fly"), false);
    Frame(w);
    EXPECT_TRUE(flying()) << "the pad's fly button flies (a double press would land again)";
    std::string glyph = InputActions::ControlName("fly", InputDevice::Gamepad);
    for (char& c : glyph)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(label("FlyButton"), glyph);
}

// The shoulder weapon's key fires it in a mission as the HUD's button does (it pressed nothing there
// while only the arena's HUD followed the bindings), and a rebound key takes its place.
TEST_F(DesktopPlayTest, TheShoulderWeaponsKeyFiresItInAMission) {
    World w;
    BootMission(w);
    PlayerControllerNew* suit = FindSuit(w);
    ASSERT_NE(suit, nullptr);
    ASSERT_NE(ShoulderWeapon::Of(*suit), nullptr);
    auto* button = w.Find("SecondaryButton")->GetComponent<ui::Button>();
    ASSERT_TRUE(button->IsInteractable());
    // A burst takes the button out of play until the weapon has cooled down.
    auto fired = [&] { return !button->IsInteractable(); };

    ASSERT_TRUE(InputActions::Rebind("shoulderWeapon", KeyCode::B));
    Key(w, KeyCode::G);
    EXPECT_FALSE(fired()) << "G no longer fires once the shoulder weapon is bound to B";
    Key(w, KeyCode::B);
    EXPECT_TRUE(fired()) << "B fires the shoulder weapon";
}

// The mission pauses on the pause action: its key (Escape, or the key it is rebound to) and the pad's
// pause button.
TEST_F(DesktopPlayTest, TheMissionPausesOnThePauseActionsKeyAndPadButton) {
    {
        VirtualPad pad;
        World w;
        BootMission(w);
        ASSERT_GT(w.time().timeScale, 0);
        pad.Button(InputActions::ButtonFor("pause"), true);
        Frame(w);
        pad.Button(InputActions::ButtonFor("pause"), false);
        Frame(w, 3);
        EXPECT_EQ(w.time().timeScale, 0) << "the pad's pause button pauses";
        EXPECT_NE(w.Find("PausePopup"), nullptr);
    }
    InputActions::Clear();
    Gamepad::Disable();
    Input::Reset();
    World w;
    BootMission(w);
    ASSERT_TRUE(InputActions::Rebind("pause", KeyCode::P));
    Key(w, KeyCode::Escape);
    EXPECT_GT(w.time().timeScale, 0) << "Escape no longer pauses once pause is bound to P";
    Key(w, KeyCode::P);
    Frame(w, 3);
    EXPECT_EQ(w.time().timeScale, 0) << "P pauses";
}

TEST_F(DesktopPlayTest, ThePointerIsCapturedOnlyWhileTheMissionPlays) {
    World w;
    BootArena(w);
    EXPECT_TRUE(Input::cursorCaptured());
    // Escape gives the pointer back; a click in the game takes it again.
    Input::InjectKeyDown(KeyCode::Escape);
    Frame(w);
    Input::InjectKeyUp(KeyCode::Escape);
    Frame(w);
    EXPECT_FALSE(Input::cursorCaptured());
    Input::InjectPointerDown({600, 300});
    Frame(w);
    Input::InjectPointerUp({600, 300});
    Frame(w);
    EXPECT_TRUE(Input::cursorCaptured());
    // A popup over the mission releases it until it has gone.
    GameObject* popup =
        GameController::current->GetAssetsController()->LoadPopup(PopupNames::SettingsPopup, nullptr);
    ASSERT_NE(popup, nullptr);
    Frame(w);
    EXPECT_FALSE(Input::cursorCaptured());
    w.DestroyImmediate(popup);
    Frame(w);
    EXPECT_TRUE(Input::cursorCaptured());
    // The menus never keep it.
    w.DestroyImmediate(w.Find("DesktopPlay"));
    EXPECT_FALSE(Input::cursorCaptured());
}

TEST_F(DesktopPlayTest, PlayHoldsWhileAnyPopupShowsAndResumesTheFrameTheLastIsHiddenOrDestroyed) {
    World w;
    DesktopPlayController& play = BootArena(w);
    EXPECT_TRUE(play.Playing());
    AssetsController& assets = *GameController::current->GetAssetsController();
    GameObject* first = assets.LoadPopup(PopupNames::SettingsPopup, nullptr);
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 3; ++i) {
        Frame(w);
        EXPECT_FALSE(play.Playing()) << "frame " << i;
    }
    first->SetActive(false);
    EXPECT_TRUE(play.Playing());
    first->SetActive(true);
    EXPECT_FALSE(play.Playing());
    // Two at once: the one seen first goes (its destruction waits for the frame's end), the other
    // still holds play; once both are on their way out the mission plays again.
    GameObject* second = assets.LoadPopup(PopupNames::SettingsPopup, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    Frame(w);
    EXPECT_FALSE(play.Playing());
    w.Destroy(first);
    EXPECT_FALSE(play.Playing());
    w.Destroy(second);
    EXPECT_TRUE(play.Playing());
    Frame(w);
    EXPECT_TRUE(play.Playing());
}

TEST_F(DesktopPlayTest, LosingTheWindowFocusPausesTheMission) {
    World w;
    DesktopPlayController& play = BootArena(w);
    ASSERT_GT(w.time().timeScale, 0);
    Input::InjectFocus(false);
    Frame(w);
    EXPECT_EQ(w.time().timeScale, 0);
    EXPECT_TRUE(play.pausedByFocusLoss());
    EXPECT_FALSE(Input::cursorCaptured());
    Input::InjectFocus(true);
    Frame(w);
    EXPECT_GT(w.time().timeScale, 0);

    // With a pause screen listening, the pause is its to show.
    int asked = 0;
    Listen<> pauseScreen(DesktopPlayController::onFocusLostPause, [&] { ++asked; });
    Input::InjectFocus(false);
    Frame(w);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(play.pausedByFocusLoss());
    Input::InjectFocus(true);
    Frame(w);
}

}  // namespace
}  // namespace bulwark::test
