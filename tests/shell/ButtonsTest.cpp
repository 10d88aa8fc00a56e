// Button events through the UI event system: a tap on a normal, a jump and a pressed-only button, and a
// button that exists before the game controller.
#include "ShellTestSupport.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "shell/ButtonTrigger.h"
#include "shell/ButtonsController.h"
#include "shell/ButtonsEventTriggers.h"

namespace bulwark::test {
namespace {

struct Tally {
    int down = 0, pressed = 0, up = 0;
    bool operator==(const Tally&) const = default;
};

class ButtonsTest : public ShellTest {
protected:
    // Records the three button events for buttons named `name`.
    struct Recorder {
        // The three listeners capture this, so a Recorder has to stay where it was built. Adding
        // the comparison's result counts 1 for the named button and 0 for others.
        explicit Recorder(std::string name)
            : n(std::move(name)),
              d(ButtonsController::onButtonDown, [this](GameObject* b) { tally.down += b->name() == n; }),
              p(ButtonsController::onButtonPressed,
                [this](GameObject* b) { tally.pressed += b->name() == n; }),
              u(ButtonsController::onButtonUp, [this](GameObject* b) { tally.up += b->name() == n; }) {}
        std::string n;
        // Declared before the listeners, so it exists before the first event can arrive and is
        // destroyed only after they have been.
        Tally tally;
        Listen<GameObject*> d, p, u;
    };

    static GameObject& MakeButton(GameObject& canvas, const std::string& name, Vec2 at, bool pressedOnly,
                                  bool jump) {
        GameObject& o = canvas.CreateChild(name);
        ui::RectTransform& r = ui::EnsureRectTransform(o);
        r.SetSizeDelta({120, 60});
        r.SetAnchoredPosition(at);
        o.AddComponent<ui::Image>();
        o.AddComponent<ui::Button>();
        ButtonTrigger* t = o.AddComponent<ButtonTrigger>();
        // Both flags are in place before any frame runs, and so before the trigger's set-up.
        t->pressedButton = pressedOnly;
        t->jumpButton = jump;
        return o;
    }
};

TEST_F(ButtonsTest, TapsRaiseTheEventsOfEachKindOfButton) {
    struct Case {
        const char* name;
        bool pressedOnly, jump;
        Tally expected;
    };
    // The expected counts are in the order down, pressed, up. One click raises each event once on
    // a normal button, pressed twice and up once on a jump button, and nothing but down on a
    // pressed-only button.
    for (const Case& c : {Case{"Normal", false, false, {1, 1, 1}}, Case{"Jump", false, true, {0, 2, 1}},
                          Case{"PressedOnly", true, false, {1, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        // Each kind gets a new world because all three buttons are placed at the same spot and
        // would cover one another.
        World w;
        Boot(w, folder.string());
        MakeButton(*w.Find("Canvas"), c.name, {0, -150}, c.pressedOnly, c.jump);
        w.StepFrames(2);  // set-up of the trigger at its first frame tick
        Recorder rec(c.name);
        ASSERT_TRUE(ui::EventSystem::Of(w).ClickByName(c.name));
        w.StepFrames(2);
        EXPECT_EQ(rec.tally, c.expected);
    }
}

TEST_F(ButtonsTest, PressAndReleaseSeparately) {
    World w;
    Boot(w, folder.string());
    MakeButton(*w.Find("Canvas"), "Hold", {100, 100}, false, false);
    w.StepFrames(2);
    Recorder rec("Hold");
    ui::EventSystem::Of(w).PressByName("Hold");
    w.StepFrames(3);
    // Down belongs to the completed click and not to the pointer going down. Three frames of
    // holding give a single pressed, and the release then adds down and up together.
    EXPECT_EQ(rec.tally, (Tally{0, 1, 0}));
    ui::EventSystem::Of(w).ReleaseByName("Hold");
    w.StepFrames(1);
    EXPECT_EQ(rec.tally, (Tally{1, 1, 1}));
}

TEST_F(ButtonsTest, AButtonBeforeTheControllerRetriesEachFrameAndReportsNoClicks) {
    World w;
    // Boot is left out on purpose, as this world must have an input system and a canvas but no
    // game controller yet.
    InputSystem::Of(w);
    GameObject& canvas = w.CreateObject("Canvas");
    canvas.AddComponent<ui::Canvas>();
    MakeButton(canvas, "Early", {0, 0}, false, false);
    Recorder rec("Early");
    w.StepFrames(3);
    EXPECT_GE(Log::Count("INPUT MANAGER Not Found"), 2u);
    ui::EventSystem::Of(w).ClickByName("Early");
    w.StepFrames(2);
    // A click made without the controller is lost and not queued: the count is 0 here and reaches
    // only 1 after the second click below.
    EXPECT_EQ(rec.tally.down, 0);
    EXPECT_EQ(rec.tally.pressed, 1);  // enter and leave do not wait for the controller

    GameObject& controller = w.CreateObject("GameController");
    controller.AddComponent<GameController>();
    w.StepFrames(2);
    // Taken after two frames with the controller present, so that a last failed lookup is already
    // counted. Two more frames without a new line show that the trigger has stopped searching.
    const size_t retries = Log::Count("INPUT MANAGER Not Found");
    w.StepFrames(2);
    EXPECT_EQ(Log::Count("INPUT MANAGER Not Found"), retries);
    ui::EventSystem::Of(w).ClickByName("Early");
    w.StepFrames(2);
    EXPECT_EQ(rec.tally.down, 1);
}

// Stands in for the HUD: counts its special-weapon command.
struct SpecialWeaponHud : Component {
    int fired = 0;
    void FireSpecialWeapon() { ++fired; }
    // Starts from the base component's operations and adds the command, so it can be found by
    // name. The table is static: it is built at the first call, shared by all instances, and the
    // returned pointer stays valid.
    const NamedOps* GetNamedOps() const override {
        static const NamedOps ops =
            NamedOps(Component::GetNamedOps()).Add("FireSpecialWeapon", &SpecialWeaponHud::FireSpecialWeapon);
        return &ops;
    }
};

TEST_F(ButtonsTest, SpecialButtonFiresOnThePointerGoingDown) {
    World w;
    Boot(w, folder.string());
    GameObject& canvas = *w.Find("Canvas");
    SpecialWeaponHud* hud = canvas.CreateChild("InGameStandIn").AddComponent<SpecialWeaponHud>();
    GameObject& o = canvas.CreateChild("SpecialButton");
    ui::RectTransform& r = ui::EnsureRectTransform(o);
    r.SetSizeDelta({120, 60});
    r.SetAnchoredPosition({-200, 100});
    o.AddComponent<ui::Image>();
    o.AddComponent<ButtonsEventTriggers>()->inGameController = hud;
    w.StepFrames(2);
    ASSERT_TRUE(ui::EventSystem::Of(w).PressByName("SpecialButton"));
    w.StepFrames(1);
    EXPECT_EQ(hud->fired, 1);  // at the press, before any release
    ui::EventSystem::Of(w).ReleaseByName("SpecialButton");
    w.StepFrames(2);
    // The release adds nothing, so a whole tap fires once.
    EXPECT_EQ(hud->fired, 1);
}

}  // namespace
}  // namespace bulwark::test
