// Focus navigation of the UI's buttons by keyboard and by a virtual gamepad, through real frames.
#include "ServicesSupport.h"
#include "input/VirtualPad.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Image.h"

namespace bulwark::test {
namespace {

// Drives keyboard and virtual gamepad input through real world frames and checks which UI button
// holds the focus and which ones get pressed. SetUp lays four buttons out as a two by two grid on
// one canvas, and each button's click listener appends its name to a shared list. Key and the pad
// calls only queue up input, so the tests run frames before they look at the result. Focused turns
// the navigator's current button into a name, with an empty string standing for no focus.
class FocusNavigationTest : public ServicesWorld {
protected:
    void SetUp() override {
        ServicesWorld::SetUp();
        ui::FocusNavigator::Of(*world);
        menu = &MakeCanvas("Canvas", 0);
        // Play / Settings on top, Social / Exit below.
        for (auto [name, x, y] :
             std::vector<std::tuple<std::string, float, float>>{{"PlayButton", -150, 100},
                                                                {"SettingsButton", 150, 100},
                                                                {"SocialButton", -150, -100},
                                                                {"ExitButton", 150, -100}})
            MakeButton(*menu, name, {x, y});
    }
    // The gamepad state is static and not part of the world, so it is switched off here or a pad
    // enabled by one test would carry into the next.
    void TearDown() override {
        Gamepad::Disable();
        ServicesWorld::TearDown();
    }
    GameObject& MakeCanvas(const std::string& name, int order) {
        GameObject& g = world->CreateObject(name);
        g.AddComponent<ui::Canvas>()->sortingOrder = order;
        return g;
    }
    // At 200 by 80 the buttons stay clear of each other with centres 300 apart across and 200
    // down. The listener copies the name because the parameter is gone by the time a click
    // arrives.
    void MakeButton(GameObject& parent, const std::string& name, Vec2 at) {
        GameObject& g = world->CreateObject(name, &parent.transform());
        ui::RectTransform& r = ui::EnsureRectTransform(g);
        r.SetSizeDelta({200, 80});
        r.SetAnchoredPosition(at);
        g.AddComponent<ui::Image>();
        g.AddComponent<ui::Button>()->onClick.AddListener(this, [this, name] { pressed.push_back(name); });
    }
    std::string Focused() {
        ui::Button* b = ui::FocusNavigator::Of(*world).focused();
        return b ? b->gameObject().name() : "";
    }
    // Press and release each get a frame of their own, so the same key sent twice in a row counts
    // as two separate presses.
    void Key(KeyCode k) {
        Input::InjectKeyDown(k);
        Frame();
        Input::InjectKeyUp(k);
        Frame();
    }
    GameObject* menu = nullptr;
    std::vector<std::string> pressed;
};

TEST_F(FocusNavigationTest, ArrowsMoveTheFocusAndReturnPressesIt) {
    Frame();
    EXPECT_EQ(Focused(), "");
    // The first key only takes hold and does not also move: a step down from PlayButton would have
    // ended on SocialButton.
    Key(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "PlayButton") << "the first move takes hold top-left";
    Key(KeyCode::RightArrow);
    EXPECT_EQ(Focused(), "SettingsButton");
    Key(KeyCode::RightArrow);
    EXPECT_EQ(Focused(), "SettingsButton") << "nothing further right";
    Key(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "ExitButton");
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(Focused(), "SocialButton");
    EXPECT_EQ(world->Find("SocialButton")->GetComponent<ui::Button>()->currentState(),
              ui::Selectable::State::Highlighted);
    Key(KeyCode::Return);
    EXPECT_EQ(pressed, std::vector<std::string>{"SocialButton"});
    // Alt+Enter toggles fullscreen and presses nothing.
    Input::InjectKeyDown(KeyCode::LeftAlt);
    // Key also releases Return while Alt is still down, so both edges of Return fall under the
    // modifier.
    Key(KeyCode::Return);
    Input::InjectKeyUp(KeyCode::LeftAlt);
    Frame();
    EXPECT_EQ(pressed.size(), 1u);

    // Not while playing with the pointer captured.
    Input::SetCursorCaptured(true);
    // Up would lead from SocialButton to PlayButton and Return would add a second entry, so both
    // checks below would notice a key that got through.
    Key(KeyCode::UpArrow);
    Key(KeyCode::Return);
    EXPECT_EQ(Focused(), "SocialButton");
    EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(FocusNavigationTest, AGamepadMovesTheFocusByDpadAndStickAndPressesWithA) {
    testpad::VirtualPad pad;
    Frame();
    pad.Button(GamepadButton::DpadDown, true);
    Frame();
    pad.Button(GamepadButton::DpadDown, false);
    Frame();
    EXPECT_EQ(Focused(), "PlayButton");
    // A flick of the stick is one step, however long it is held.
    pad.Stick(true, 1.0f, 0.0f);
    Frame(5);
    EXPECT_EQ(Focused(), "SettingsButton");
    pad.Stick(true, 0.0f, 0.0f);
    Frame();
    // A stick y of -1 means down, which leads from SettingsButton to ExitButton below it.
    pad.Stick(true, 0.0f, -1.0f);
    Frame();
    EXPECT_EQ(Focused(), "ExitButton");
    pad.Stick(true, 0.0f, 0.0f);
    pad.Button(GamepadButton::South, true);
    Frame();
    pad.Button(GamepadButton::South, false);
    Frame();
    EXPECT_EQ(pressed, std::vector<std::string>{"ExitButton"});
}

TEST_F(FocusNavigationTest, APopupOnTopKeepsTheFocusToItself) {
    Frame();
    Key(KeyCode::DownArrow);
    ASSERT_EQ(Focused(), "PlayButton");
    GameObject& popup = MakeCanvas("PausePopup", 10);
    MakeButton(popup, "ResumeButton", {0, 0});
    MakeButton(popup, "MenuButton", {0, -120});
    Frame();
    // The focus was on PlayButton underneath. With a higher canvas present the key takes hold at
    // the popup's top button instead of moving on from there.
    Key(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "ResumeButton");
    Key(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "MenuButton");
    // SocialButton at (-150, -100) lies to the left of MenuButton at (0, -120) and would be taken
    // if the lower canvas counted.
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(Focused(), "MenuButton") << "the menu underneath takes no part";
    world->DestroyImmediate(&popup);
    Frame();
    EXPECT_EQ(Focused(), "") << "the focus goes with its popup";
    // Nothing is focused after the popup goes, so any direction takes hold top-left again, even
    // Up.
    Key(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "PlayButton");
}

}  // namespace
}  // namespace bulwark::test
