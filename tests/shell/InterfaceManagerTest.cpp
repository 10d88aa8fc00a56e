// Scene changes behind the loading screen, in-scene loading and popups, end to end in a booted game.
#include <optional>

#include "ShellTestSupport.h"
#include "platform/storage/Resources.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "shell/ButtonsController.h"
#include "shell/GenericInterfaceController.h"
#include "shell/GenericPopup.h"
#include "shell/LoadingAnimationManager.h"
#include "shell/LoadingInterface.h"

namespace bulwark::test {
namespace {

// Boots a whole game in a world, asks the AssetsController for scene, interface and popup changes,
// and steps the frames by hand to see what is raised, when, and what stays on screen. Results come
// back largely through static events, so the tests connect listeners before the frames that raise
// them and read the captured values afterwards. A scene change runs as slide-in, load, slide-out
// and then the interface-loaded event, after which the loading screen goes at the end of the
// frame. Times are read from the world's clock, so expected moments carry a tolerance of a frame
// or two.
class InterfaceManagerTest : public ShellTest {
protected:
    // Boots the menu scene and lets the first interface-loaded event pass.
    void BootMenu(World& w) {
        Boot(w, folder.string());
        // Half a second is well past the event at about 0.1 s, so a listener connected after this
        // call hears only what the test itself sets off.
        w.StepSeconds(0.5f);
    }
    // Searches by the instance's name each time instead of keeping a pointer, so it can be asked
    // again after the screen is destroyed; null then means none is left.
    GameObject* LoadingScreen(World& w) { return w.Find("LoadingInterface(Clone)"); }
};

TEST_F(InterfaceManagerTest, StartFromAnotherSceneRaisesTitleScreenLoadedAfterOneTenthOfASecond) {
    std::optional<double> raisedAt;
    std::optional<InterfacesName> screen;
    bool saveLoaded = false;
    World w;
    // Connected before Boot so that the check right after it can show that the boot call itself
    // raises nothing. The save file is looked for inside the callback, which proves it exists by
    // the time of the event and not merely by the end of the 0.3 s.
    Listen<InterfacesName> listen(AssetsController::onInterfaceWasLoaded, [&](InterfacesName s) {
        raisedAt = w.time().time;
        screen = s;
        saveLoaded = GameController::current && std::filesystem::exists(SavePath());
    });
    Boot(w, folder.string());
    EXPECT_FALSE(raisedAt);
    w.StepSeconds(0.3f);
    ASSERT_TRUE(raisedAt);
    // The window is 0.1 s to 0.125 s. At sixty frames a second the sixth frame ends at 0.1 s and
    // the seventh at about 0.117 s, so both pass, while the eighth at about 0.133 s fails. The
    // tiny slack below absorbs rounding in the summed time.
    EXPECT_GE(*raisedAt, 0.1 - 1e-6);
    EXPECT_LT(*raisedAt, 0.1 + 1.5 / 60);
    EXPECT_EQ(*screen, InterfacesName::TitleScreen);
    EXPECT_TRUE(saveLoaded);
}

TEST_F(InterfaceManagerTest, SceneChangeTimings) {
    World w;
    BootMenu(w);
    GameController* gc = GameController::current.Get();
    ui::Canvas* menuCanvas = gc->GetCanvas();
    ASSERT_NE(menuCanvas, nullptr);

    std::optional<double> slidIn, loaded, slidOut, interfaceLoaded;
    std::optional<InterfacesName> screen;
    Listen<> in(LoadingAnimationManager::onPositiveTransitionDone, [&] { slidIn = w.time().time; });
    Listen<> out(LoadingAnimationManager::onNegativeTransitionDone, [&] { slidOut = w.time().time; });
    Listen<InterfacesName> done(AssetsController::onInterfaceWasLoaded, [&](InterfacesName s) {
        interfaceLoaded = w.time().time;
        screen = s;
    });
    // Unlike the Listen objects, which end with their scope, this listener is added under the
    // test's address and has to be taken off by hand once the wait is over.
    w.sceneLoaded.Add(this, [&](const std::string&) { loaded = w.time().time; });

    const double start = w.time().time;
    gc->GetAssetsController()->LoadNewScene(SceneNames::Game, true);
    // The main canvas goes inert at once and the loading screen appears one screen above.
    EXPECT_FALSE(menuCanvas->GetComponent<ui::CanvasGroup>()->interactable);
    EXPECT_TRUE(AssetsController::isLoading);
    GameObject* loading = LoadingScreen(w);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->transform().parent(), &gc->GetLoadingCanvas()->transform());
    // One screen above the display, sliding to its centre, then out below it.
    const ui::UiRect px = menuCanvas->pixelRect();
    // The screen is destroyed at the end of the transition, so the listeners below hold a Ref to
    // it and not the raw pointer.
    const Ref<GameObject> screenRef = loading;
    // With a canvas 1080 high the screen's y starts at 1620, rests at 540 and ends at -540, one
    // full height per slide.
    EXPECT_NEAR(loading->transform().position().y, px.height * 1.5f, 1e-3f);
    // Positions are captured inside the events, because the screen has moved on after the first
    // and is destroyed after the second. Reading them once the wait is over would be too late.
    std::optional<Vec3> centre, gone;
    Listen<> atCentre(LoadingAnimationManager::onPositiveTransitionDone,
                      [&] { centre = screenRef->transform().position(); });
    Listen<> below(LoadingAnimationManager::onNegativeTransitionDone,
                   [&] { gone = screenRef->transform().position(); });

    ASSERT_TRUE(StepUntil(
        w, [&] { return interfaceLoaded.has_value(); }, 3.0f));
    w.sceneLoaded.Remove(this, 0);
    const double frame = 1.0 / 60;
    ASSERT_TRUE(slidIn && loaded && slidOut && centre && gone);
    EXPECT_NEAR(centre->x, px.width * 0.5f, 1e-3f);
    EXPECT_NEAR(centre->y, px.height * 0.5f, 1e-3f);
    EXPECT_NEAR(gone->x, px.width * 0.5f, 1e-3f);
    EXPECT_NEAR(gone->y, -px.height * 0.5f, 1e-3f);
    // The stages add up to about 0.9 s: 0.4 s in, the load within a frame or so of that, 0.1 s of
    // waiting and 0.4 s out. Each is measured from the one before, so a late stage does not fail
    // those after it.
    EXPECT_NEAR(*slidIn - start, 0.4, 2 * frame);
    EXPECT_NEAR(*loaded - *slidIn, 0.0, 1.5 * frame);
    EXPECT_NEAR(*slidOut - *loaded, 0.1 + 0.4, 2 * frame);
    // World time stands still within a frame, so this near-zero tolerance demands that the event
    // comes in the very frame in which the slide-out ends.
    EXPECT_NEAR(*interfaceLoaded - *slidOut, 0.0, 1e-9);
    EXPECT_EQ(*screen, InterfacesName::TitleScreen);  // scene changes do not set the interface
    EXPECT_EQ(w.activeSceneName(), "Stage1");
    EXPECT_FALSE(AssetsController::isLoading);
    w.Step(1.0f / 60);  // the destroyed loading screen goes at the end of its frame
    EXPECT_EQ(LoadingScreen(w), nullptr);
    // The controller survived; the scene's own copy of it destroyed itself; the new canvas is the main one.
    EXPECT_EQ(GameController::current.Get(), gc);
    // The loaded scene brings a controller of its own, so a count of one shows that the duplicate
    // is gone, not just that the static pointer was kept.
    EXPECT_EQ(w.FindObjectsOfType<GameController>().size(), 1u);
    ASSERT_NE(gc->canvas.Get(), nullptr);
    EXPECT_EQ(&gc->canvas->gameObject(), w.Find("Canvas"));
}

TEST_F(InterfaceManagerTest, EveryOtherSceneNameLoadsTheMenu) {
    // None of these names leads to a scene of its own. Starting from Stage1 makes the arrival in
    // the menu a real change, and 1.2 s leaves room for the transition of about 0.9 s.
    for (SceneNames scene : {SceneNames::Upgrade, SceneNames::TitleScreen, SceneNames::LevelSelect}) {
        SCOPED_TRACE(EnumName(scene));
        World w;
        Boot(w, folder.string(), "Stage1");
        w.StepSeconds(0.2f);
        GameController::current->GetAssetsController()->LoadNewScene(scene, true);
        w.StepSeconds(1.2f);
        EXPECT_EQ(w.activeSceneName(), "1_MainMenu");
    }
}

TEST_F(InterfaceManagerTest, LoadingShowsTheScreenForOneSecondWithoutRunningTheManagersListeners) {
    World w;
    BootMenu(w);
    int interfaceLoaded = 0;
    // Counts from after the boot's own event, so the expected zero at the end speaks for Loading()
    // alone.
    Listen<InterfacesName> done(AssetsController::onInterfaceWasLoaded,
                                [&](InterfacesName) { ++interfaceLoaded; });
    std::optional<double> slidOut;
    Listen<> out(LoadingAnimationManager::onNegativeTransitionDone, [&] { slidOut = w.time().time; });
    const double start = w.time().time;
    GameController::current->GetAssetsController()->Loading();
    EXPECT_FALSE(AssetsController::isLoading);
    // The second is counted from the call, not from the end of the slide-in, so the slide-out ends
    // at 1.5 s. Run one after the other, the same stages would take 1.9 s.
    ASSERT_TRUE(StepUntil(
        w, [&] { return slidOut.has_value(); }, 3.0f));
    // In (0.4 s) while the second passes, then 0.1 s + 0.4 s out.
    EXPECT_NEAR(*slidOut - start, 1.0 + 0.1 + 0.4, 2.0 / 60);
    w.Step(1.0f / 60);
    EXPECT_EQ(LoadingScreen(w), nullptr);
    EXPECT_EQ(interfaceLoaded, 0);
    EXPECT_EQ(w.activeSceneName(), "1_MainMenu");
}

// Raising the event clears isLoading only when somebody listens. With an empty list the flag stays
// true; with a listener that does nothing it comes out false. Code that waits for the flag to drop
// therefore depends on a connected listener.
TEST_F(InterfaceManagerTest, InterfaceLoadedWithoutListenersLeavesIsLoading) {
    World w;
    BootMenu(w);
    // A listener left over from the boot would turn the first half into the second case, so the
    // empty list is a precondition.
    ASSERT_TRUE(AssetsController::onInterfaceWasLoaded.Empty());
    AssetsController::isLoading = true;
    AssetsController::TriggerInterfaceWasLoadedEvent(InterfacesName::Upgrade);
    EXPECT_TRUE(AssetsController::isLoading);
    {
        Listen<InterfacesName> any(AssetsController::onInterfaceWasLoaded, [](InterfacesName) {});
        AssetsController::TriggerInterfaceWasLoadedEvent(InterfacesName::Upgrade);
        EXPECT_FALSE(AssetsController::isLoading);
    }
}

TEST_F(InterfaceManagerTest, PopupSlidesInWhileTheGameIsPaused) {
    World w;
    BootMenu(w);
    GameController* gc = GameController::current.Get();
    const size_t listenersBefore = ButtonsController::onButtonDown.Count();
    // Stopped before the popup is made, so its whole slide has to run on unscaled time; a slide on
    // game time would never leave its starting place.
    Time::SetTimeScale(0);
    const double pausedAt = w.time().time;
    GameObject* popup = gc->GetAssetsController()->LoadPopup(PopupNames::PausePopup, w.Find("Canvas"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->name(), "PausePopup");
    EXPECT_EQ(popup->transform().parent(), &gc->GetCanvas()->transform());
    auto* generic = popup->GetComponent<GenericPopup>();
    EXPECT_EQ(generic->lastInterface.Get(), w.Find("Canvas"));
    // The popup takes no input until its slide is over, which the last checks confirm.
    EXPECT_FALSE(popup->GetComponent<ui::CanvasGroup>()->interactable);

    w.Step(1.0f / 60);  // start-up at the end of the frame: one screen above, covering the canvas
    const float h = gc->GetCanvas()->pixelRect().height;
    EXPECT_NEAR(popup->transform().localPosition().y, h, 1.0f);
    EXPECT_NEAR(generic->rectTransform->rect().width, gc->GetCanvas()->pixelRect().width, 0.01f);
    EXPECT_NEAR(generic->rectTransform->rect().height, h, 0.01f);

    w.StepSeconds(0.45f);
    // An exact comparison is right here: with a time scale of zero nothing is added to the clock,
    // while the popup still travels its full height.
    EXPECT_EQ(w.time().time, pausedAt);  // game time stood still
    EXPECT_NEAR(popup->transform().localPosition().y, 0.0f, 1e-3f);
    EXPECT_TRUE(popup->GetComponent<ui::CanvasGroup>()->interactable);
    // The popup adds one click listener, and the tests of closing and destroying count on getting
    // exactly that one back.
    EXPECT_EQ(ButtonsController::onButtonDown.Count(), listenersBefore + 1);
}

TEST_F(InterfaceManagerTest, ClosedPopupIsDestroyedAndItsClickListenerGone) {
    World w;
    BootMenu(w);
    GameController* gc = GameController::current.Get();
    const size_t listenersBefore = ButtonsController::onButtonDown.Count();
    // Held as a Ref, which turns false once the popup is destroyed, so the test can ask about it
    // afterwards.
    Ref<GameObject> popup = gc->GetAssetsController()->LoadPopup(PopupNames::SettingsPopup, w.Find("Canvas"));
    w.StepSeconds(0.5f);
    ASSERT_TRUE(popup);
    ASSERT_EQ(ButtonsController::onButtonDown.Count(), listenersBefore + 1);

    int clicks = 0;
    Listen<GameObject*> count(ButtonsController::onButtonDown, [&](GameObject*) { ++clicks; });
    popup->GetComponent<GenericPopup>()->ClosePopup();
    // Inert from the start of the close; the panel (second child) slides up behind the fading vignette.
    EXPECT_FALSE(popup->GetComponent<ui::CanvasGroup>()->interactable);
    // Before the close the count was listenersBefore plus the popup's and the counter's. It is now
    // one lower, so the popup let go of its listener at the start of the close and not at its
    // destruction.
    EXPECT_EQ(ButtonsController::onButtonDown.Count(), listenersBefore + 1);  // + the counter
    w.StepSeconds(0.2f);
    EXPECT_GT(popup->transform().Find("Panel")->localPosition().y, 1.0f);
    w.StepSeconds(0.3f);
    EXPECT_FALSE(popup);
    // The button went with the popup, so the click finds no target and the counter stays at zero.
    EXPECT_FALSE(ui::EventSystem::Of(w).ClickByName("CloseButton_SettingsPopup"));
    w.Step(1.0f / 60);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ButtonsController::onButtonDown.Count(), listenersBefore + 1);
}

// A popup with steps of its own when it turns inert.
class CountingPopup : public GenericPopup {
public:
    // Static because the popup no longer exists when the count is read. It outlives the test too,
    // so it is set to zero before use.
    static inline int disabled = 0;
    void DisablePopup() override {
        // The base call keeps the popup's normal shutdown in place, so the counting adds to it and
        // does not replace it.
        GenericPopup::DisablePopup();
        ++disabled;
    }
};

TEST_F(InterfaceManagerTest, DestroyingAPopupRunsItsDisablePopup) {
    World w;
    BootMenu(w);
    // The popup's template stands in for the shell's one during this test only.
    const char* path = "Popups/RevivePopup";
    // Copies the registered template before the next statement replaces it and puts it back in the
    // destructor, so the original also returns when an ASSERT leaves the test early.
    struct Restore {
        const char* path;
        Template original;
        ~Restore() { Resources::RegisterTemplate(path, std::move(original)); }
    } restore{path, *Resources::LoadTemplate(path)};
    Resources::RegisterTemplate(path, Template{"RevivePopup", [](GameObject& root) {
                                                   ui::EnsureRectTransform(root);
                                                   root.AddComponent<CountingPopup>();
                                               }});
    const size_t listenersBefore = ButtonsController::onButtonDown.Count();
    CountingPopup::disabled = 0;
    GameObject* popup =
        GameController::current->GetAssetsController()->LoadPopup(PopupNames::RevivePopup, w.Find("Canvas"));
    ASSERT_NE(popup, nullptr);
    w.StepSeconds(0.5f);
    ASSERT_EQ(ButtonsController::onButtonDown.Count(), listenersBefore + 1);
    // Destroyed directly, without ClosePopup, so the shutdown has to come from the destruction
    // itself. It must run exactly once and give the click listener back.
    w.Destroy(popup);
    w.Step(1.0f / 60);
    EXPECT_EQ(CountingPopup::disabled, 1);
    EXPECT_EQ(ButtonsController::onButtonDown.Count(), listenersBefore);
}

// A screen whose click actions count what reaches it.
class CountingScreen : public GenericInterfaceController {
public:
    // Keeps the names in order, so a comparison with the whole list also catches a click that
    // arrived twice or too early.
    std::vector<std::string> clicked;
    void PerformClickActions(GameObject* button) override { clicked.push_back(button->name()); }
};

TEST_F(InterfaceManagerTest, InterfaceButtonsStayInertUntilTheTransitionEnds) {
    World w;
    Boot(w, folder.string());
    // The title screen as the first scene holds it (menu content puts the real one there).
    GameObject* canvasObj = w.Find("Canvas");
    // Added before the first frame is stepped, so the screen is already there when the
    // interface-loaded event comes at 0.1 s.
    GameObject& o = canvasObj->CreateChild("TitleScreen");
    ui::EnsureRectTransform(o).SetAnchors({0, 0}, {1, 1});
    CountingScreen* screen = o.AddComponent<CountingScreen>();
    EXPECT_FALSE(screen->viewIsEnabled);
    EXPECT_FALSE(screen->GetComponent<ui::CanvasGroup>()->interactable);
    // Halfway to the event the screen is already the current interface but still inert: becoming
    // current and being enabled are separate steps.
    w.StepSeconds(0.05f);
    EXPECT_EQ(AssetsController::currentInterface.Get(), screen);
    EXPECT_FALSE(screen->viewIsEnabled);
    w.StepSeconds(0.1f);  // the controller's interface-loaded event at 0.1 s
    EXPECT_TRUE(screen->viewIsEnabled);
    EXPECT_TRUE(screen->GetComponent<ui::CanvasGroup>()->interactable);
    // Raises the click event directly, past the event system. The canvas object can play the
    // button because the screen records the name of whatever object the event carries.
    ButtonsController::TriggerButtonDown(canvasObj);
    EXPECT_EQ(screen->clicked, std::vector<std::string>{"Canvas"});
    // Opening a popup from the screen makes it inert and hands the popup its object.
    screen->LoadPopup(PopupNames::ExitPopup);
    EXPECT_FALSE(screen->viewIsEnabled);
    GameObject* popup = w.Find("ExitPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetComponent<GenericPopup>()->lastInterface.Get(), &screen->gameObject());
    // Takes the object to bring back, the same one the popup keeps as lastInterface.
    screen->EnableInterface(&screen->gameObject());
    EXPECT_TRUE(screen->viewIsEnabled);
}

// A screen template as the menus register them, for the in-scene change.
void RegisterTestScreen() {
    // The screen made from this is later found as Upgrade, the interface's name, not under the
    // template's own name UpgradeScreen.
    Resources::RegisterTemplate("Screens/Upgrade", Template{"UpgradeScreen", [](GameObject& root) {
                                                                ui::EnsureRectTransform(root);
                                                                root.AddComponent<CountingScreen>();
                                                            }});
}

TEST_F(InterfaceManagerTest, InSceneInterfaceChangeReplacesTheInterfaceBehindTheLoadingScreen) {
    RegisterTestScreen();
    World w;
    BootMenu(w);
    GameObject& old = w.Find("Canvas")->CreateChild("TitleScreen");
    std::optional<InterfacesName> loaded;
    Listen<InterfacesName> done(AssetsController::onInterfaceWasLoaded,
                                [&](InterfacesName s) { loaded = s; });
    GameController::current->GetAssetsController()->LoadNewInterface(InterfacesName::Upgrade, &old, true);
    EXPECT_TRUE(Log::Contains("1 LoadNewInterfaceUpgrade"));
    // Just past the 0.4 s slide-in, with the loading screen covering everything: the old interface
    // is already gone and the new one exists, but stays inert until the slide-out ends.
    w.StepSeconds(0.45f);
    EXPECT_EQ(w.Find("TitleScreen"), nullptr);
    GameObject* created = w.Find("Upgrade");
    ASSERT_NE(created, nullptr);
    auto* screen = created->GetComponent<CountingScreen>();
    EXPECT_FALSE(screen->viewIsEnabled);
    ASSERT_TRUE(StepUntil(
        w, [&] { return loaded.has_value(); }, 1.0f));
    EXPECT_EQ(*loaded, InterfacesName::Upgrade);
    EXPECT_TRUE(Log::Contains("5 LoadingInterfaceComplete"));
    EXPECT_TRUE(screen->viewIsEnabled);
    EXPECT_EQ(AssetsController::currentInterface.Get(), screen);
}

TEST_F(InterfaceManagerTest, InterfaceInANewSceneLoadsTheSceneThenTheInterface) {
    RegisterTestScreen();
    World w;
    BootMenu(w);
    // A list, not a single value, so that an extra event raised for the scene itself would stand
    // in front of Upgrade and fail the check on the first entry.
    std::vector<InterfacesName> loaded;
    Listen<InterfacesName> done(AssetsController::onInterfaceWasLoaded,
                                [&](InterfacesName s) { loaded.push_back(s); });
    GameController::current->GetAssetsController()->LoadInterfaceInNewScene(SceneNames::Game,
                                                                            InterfacesName::Upgrade, true);
    EXPECT_TRUE(AssetsController::isLoading);
    ASSERT_TRUE(StepUntil(
        w, [&] { return !loaded.empty(); }, 2.0f));
    EXPECT_EQ(w.activeSceneName(), "Stage1");
    EXPECT_NE(w.Find("Upgrade"), nullptr);
    EXPECT_EQ(loaded.front(), InterfacesName::Upgrade);
    EXPECT_FALSE(AssetsController::isLoading);
}

// A scene change asked for while Loading() still shows its screen: one loading screen at a time, and
// none is left covering the new scene.
TEST_F(InterfaceManagerTest, SceneChangeDuringLoadingLeavesNoLoadingScreenBehind) {
    World w;
    BootMenu(w);
    AssetsController* assets = GameController::current->GetAssetsController();
    std::optional<InterfacesName> loaded;
    Listen<InterfacesName> done(AssetsController::onInterfaceWasLoaded,
                                [&](InterfacesName s) { loaded = s; });
    assets->Loading();
    // Stops halfway through the 0.4 s slide-in, so the scene change arrives while the first screen
    // is still moving.
    w.StepSeconds(0.2f);
    assets->LoadNewScene(SceneNames::Game, true);
    // Counted by component straight after the call, since a lookup by name returns one object even
    // when two screens exist.
    EXPECT_EQ(w.FindObjectsOfType<LoadingInterface>().size(), 1u);
    ASSERT_TRUE(StepUntil(
        w, [&] { return loaded.has_value(); }, 3.0f));
    // Steps past the moment at which the first Loading() would have finished by itself, 1.5 s
    // after its call, so anything left of it would show by now.
    w.StepSeconds(1.5f);
    EXPECT_EQ(w.activeSceneName(), "Stage1");
    EXPECT_EQ(LoadingScreen(w), nullptr);
}

// A listener of the slide-out that starts the next transition keeps its new loading screen.
TEST_F(InterfaceManagerTest, TransitionStartedWhenTheLastOneEndsKeepsItsLoadingScreen) {
    World w;
    BootMenu(w);
    AssetsController* assets = GameController::current->GetAssetsController();
    int slidOut = 0;
    Listen<> out(LoadingAnimationManager::onNegativeTransitionDone, [&] {
        // Starts the second transition from inside the event that ends the first, before the first
        // has destroyed its screen. The count keeps the second ending from starting a third.
        if (++slidOut == 1) assets->Loading();
    });
    assets->Loading();
    ASSERT_TRUE(StepUntil(
        w, [&] { return slidOut == 1; }, 3.0f));
    // By now the second slide-in of 0.4 s is done and its one second has not run out, so the new
    // screen must be resting at the centre. If the first transition's clean-up had taken it, the
    // lookup would give null.
    w.StepSeconds(0.45f);
    GameObject* second = LoadingScreen(w);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(second->transform().position().y, assets->loadingAnimation->textureDimensionY, 1e-3f);
    ASSERT_TRUE(StepUntil(
        w, [&] { return slidOut == 2; }, 3.0f));
    w.Step(1.0f / 60);
    EXPECT_EQ(LoadingScreen(w), nullptr);
}

}  // namespace
}  // namespace bulwark::test
