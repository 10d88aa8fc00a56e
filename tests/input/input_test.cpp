// Input through real World frames: edges last exactly one frame, events that arrive mid-frame wait for
// the next one, the mouse acts as the first touch, and the UI's pointer feed sees every change in order.

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"

namespace bulwark {
namespace {

// Records what a component sees during Update.
class Probe : public Component {
public:
    // Overwritten on each Update, so after Frame() returns these hold what a component saw during
    // that frame. Tests can compare them with a direct Input query made after the step.
    bool down = false, held = false, up = false;
    int touches = 0;
    void Update() override {
        down = Input::GetKeyDown(KeyCode::Space);
        held = Input::GetKey(KeyCode::Space);
        up = Input::GetKeyUp(KeyCode::Space);
        touches = Input::touchCount();
    }
};

// Input is reached through static calls, so its state outlives a test. The fixture resets it on
// both sides of each test, and a key left held by one cannot leak into the next.
class InputFrames : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        // The size matters to the tests: the Alt touch is mirrored through the centre of this 1280
        // by 720 screen.
        Screen::ReportSize(1280, 720);
        // Called for its effect on the world, as the result is dropped. No test in this fixture
        // calls Input::NewFrame itself; injected events become visible through world.Step.
        InputSystem::Of(world);
        probe = world.CreateObject("Probe").AddComponent<Probe>();
    }
    void TearDown() override { Input::Reset(); }
    void Frame() { world.Step(1.0f / 60); }
    World world;
    Probe* probe = nullptr;
};

TEST_F(InputFrames, KeyDownHeldUpEachLastTheirFrame) {
    Frame();
    Input::InjectKeyDown(KeyCode::Space);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space)) << "not before the next frame";
    Frame();
    EXPECT_TRUE(probe->down);
    EXPECT_TRUE(probe->held);
    // Asked after the step has returned: the edge stays readable until the next frame begins, and
    // the key's name works as well as its code.
    EXPECT_TRUE(Input::GetKeyDown("space"));
    Frame();
    EXPECT_FALSE(probe->down);
    EXPECT_TRUE(probe->held);
    Input::InjectKeyDown(KeyCode::Space);  // key repeat of a held key: no new edge
    Frame();
    EXPECT_FALSE(probe->down);
    Input::InjectKeyUp(KeyCode::Space);
    Frame();
    EXPECT_TRUE(probe->up);
    EXPECT_FALSE(probe->held);
    Frame();
    EXPECT_FALSE(probe->up);
}

// Press and release are both queued before the frame starts. Each edge must still be reported, or
// a tap shorter than a frame would be lost, while the held state already shows the final position,
// up.
TEST_F(InputFrames, TapWithinOneFrameShowsBothEdges) {
    Input::InjectKeyDown(KeyCode::K);
    Input::InjectKeyUp(KeyCode::K);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::K));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::K));
    EXPECT_FALSE(Input::GetKey(KeyCode::K));
}

TEST_F(InputFrames, EdgesHoldForTheWholeFrameFixedStepsIncluded) {
    struct FixedProbe : Component {
        int downs = 0, steps = 0;
        void FixedUpdate() override {
            ++steps;
            downs += Input::GetKeyDown(KeyCode::Return) ? 1 : 0;
        }
    };
    auto* fp = world.CreateObject("Fixed").AddComponent<FixedProbe>();
    Frame();
    Input::InjectKeyDown(KeyCode::Return);
    // Frame() above may have run fixed steps already, so only those after this count belong to the
    // long frame.
    int before = fp->steps;
    world.Step(0.05f);  // several fixed steps in this frame
    int inFrame = fp->steps - before;
    // With fewer than two fixed steps the next check would not show that the edge lasts beyond the
    // first one.
    EXPECT_GE(inFrame, 2);
    // downs grows by one for each fixed step that sees the edge, so equality means that every step
    // in the frame saw it.
    EXPECT_EQ(fp->downs, inFrame);
    world.Step(0.05f);
    EXPECT_EQ(fp->downs, inFrame) << "gone the next frame";
}

TEST_F(InputFrames, MouseIsTheFirstTouch) {
    Frame();
    Input::InjectPointerMove({100, 100});
    Input::InjectPointerDown({100, 100});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(probe->touches, 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0));

    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // Two moves in one frame merge into one delta, measured from the last frame's position: (140,
    // 80) minus (100, 100) is (40, -20). rawPosition stays where the touch began.
    Input::InjectPointerMove({130, 90});
    Input::InjectPointerMove({140, 80});
    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.deltaPosition, (Vec2{40, -20}));
    EXPECT_EQ(t.rawPosition, (Vec2{100, 100}));
    EXPECT_EQ(Input::mouseDelta(), (Vec2{40, -20}));
    EXPECT_EQ(Input::mousePosition(), (Vec2{140, 80}));
    // The axis is a tenth of the pixel delta: 40 pixels give 4.0.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 4.0f);

    Input::InjectPointerUp({140, 80});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1) << "reported on the frame it ends";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mouseDelta(), (Vec2{0, 0}));

    // Moving without a button is no touch; the right button is no touch either.
    Input::InjectPointerMove({10, 10});
    Input::InjectPointerDown({10, 10}, 1);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButton(1));
}

// With Alt held, the second touch is the screen size minus the pointer: (1280 - 440, 720 - 260) is
// (840, 460). Moving the pointer to x 400 puts it at 880, and releasing the one button ends both
// touches.
TEST_F(InputFrames, AltEmulatesASecondTouchMirroredThroughTheCentre) {
    Input::InjectKeyDown(KeyCode::LeftAlt);
    Input::InjectPointerDown({440, 260});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).position, (Vec2{840, 460}));
    Input::InjectPointerMove({400, 260});
    Frame();
    EXPECT_EQ(Input::GetTouch(1).position, (Vec2{880, 460})) << "pinch: the second touch moves the other way";
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    Input::InjectPointerUp({400, 260});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
}

TEST_F(InputFrames, InjectedTouchesAndThePointerFeed) {
    Input::InjectTouchBegin(3, {50, 60});
    Input::InjectTouchBegin(2, {500, 60});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2) << "ordered by finger";
    // Unlike the touch list, the feed keeps the order of injection, so finger 3, which went down
    // first, comes first here.
    const auto& events = Input::pointerEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, PointerEvent::Type::Down);
    EXPECT_EQ(events[0].pointerId, 3);

    Input::InjectTouchMove(3, {55, 65});
    Input::InjectTouchEnd(2, {500, 60});
    Input::InjectTouchMove(9, {1, 1});  // never began: ignored
    Frame();
    // Three events went in, but the move of finger 9 leaves no entry because that finger has no
    // touch to move.
    ASSERT_EQ(Input::pointerEvents().size(), 2u);
    EXPECT_EQ(Input::pointerEvents()[0].type, PointerEvent::Type::Move);
    EXPECT_EQ(Input::pointerEvents()[0].delta, (Vec2{5, 5}));
    EXPECT_EQ(Input::pointerEvents()[1].type, PointerEvent::Type::Up);
    Frame();
    EXPECT_TRUE(Input::pointerEvents().empty()) << "the feed is per frame, read or not";
    // Finger 2 was still listed on the frame it ended and is dropped on this one, leaving finger
    // 3, which is still down.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range: a default touch";
}

TEST_F(InputFrames, ReleaseAllLetsGoOfEverything) {
    Input::InjectKeyDown(KeyCode::W);
    Input::InjectPointerDown({1, 1});
    Input::InjectTouchBegin(4, {2, 2});
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
    Input::InjectReleaseAll();
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::anyKey());
    // Released touches may stay listed for this one frame, but none may still be in an active
    // phase.
    for (const Touch& t : Input::touches())
        EXPECT_TRUE(t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0);
}

TEST(InputAxes, KeyboardAxes) {
    Input::Reset();
    Input::InjectKeyDown(KeyCode::A);
    Input::InjectKeyDown(KeyCode::UpArrow);
    // There is no World here, so the test starts the frame by hand to make the queued keys
    // visible.
    Input::NewFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
    // A is still held, so the axis sums -1 and 1 to 0.
    Input::InjectKeyDown(KeyCode::D);
    Input::NewFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0) << "both ways cancel";
    EXPECT_FLOAT_EQ(Input::GetAxis("Jump"), 0);
    Input::Reset();
}

TEST(InputNames, KeyNamesBothWays) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    // Lookup ignores case and accepts names with or without the space; an unknown name gives None.
    const Case cases[] = {{"k", KeyCode::K},
                          {"K", KeyCode::K},
                          {"space", KeyCode::Space},
                          {"Space", KeyCode::Space},
                          {"left shift", KeyCode::LeftShift},
                          {"LeftShift", KeyCode::LeftShift},
                          {"1", KeyCode::Alpha1},
                          {"f5", KeyCode::F5},
                          {"escape", KeyCode::Escape},
                          {"mouse 0", KeyCode::Mouse0},
                          {"nope", KeyCode::None}};
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeFromName(c.name), c.key) << c.name;
    // Every key code from 1 up to Count needs a name that leads back to it, so a new key without a
    // name, or sharing another key's name, fails here with its number.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(static_cast<KeyCode>(k))), static_cast<KeyCode>(k)) << k;
}

TEST(SdlEvents, TranslateToTheInputQueue) {
    Input::Reset();
    EXPECT_EQ(KeyFromSdl(SDLK_k), KeyCode::K);
    EXPECT_EQ(KeyFromSdl(SDLK_LSHIFT), KeyCode::LeftShift);
    EXPECT_EQ(KeyFromSdl(SDLK_F12), KeyCode::F12);
    // A key with no counterpart maps to None.
    EXPECT_EQ(KeyFromSdl(SDLK_CAPSLOCK), KeyCode::None);

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 0;  // top row of a 720-high window
    EXPECT_TRUE(InjectSdlEvent(e, 720));
    // SDL_Event is a union, so it is cleared before each change of type to keep the mouse fields
    // from being read as key fields.
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    InjectSdlEvent(e, 720);
    // The same event again, now marked as a repeat; the press from the first one must still show
    // as an edge.
    e.key.repeat = 1;
    InjectSdlEvent(e, 720);
    Input::NewFrame();
    // The flip uses the height passed in: 720 - 1 - 0 is 719.
    EXPECT_EQ(Input::mousePosition(), (Vec2{10, 719})) << "y flips to bottom-up";
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    e = {};
    e.type = SDL_WINDOWEVENT;
    // Losing the focus releases whatever is held, here Space and the left button, with no key-up
    // or button-up event injected for either.
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    InjectSdlEvent(e, 720);
    Input::NewFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Input::Reset();
}

}  // namespace
}  // namespace bulwark
