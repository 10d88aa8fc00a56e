// A virtual gamepad through SDL's game-controller API: sticks drive the on-screen stick and the touch
// pad, buttons the named actions, and pads come and go while the game runs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "VirtualPad.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputActions.h"
#include "platform/input/InputRecording.h"
#include "platform/input/InputSettings.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Joystick.h"
#include "platform/input/SdlInput.h"
#include "platform/input/TouchPad.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"

namespace bulwark {
namespace {

using testpad::VirtualPad;

// Input, Gamepad, InputActions, Preferences, Screen and DataFolder are process-wide, so each test
// starts and ends by resetting what it may have touched. Only the world and the folder path belong
// to the fixture object.
class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder. The
        // remove_all after it clears leftovers of an earlier run that had the same id.
        folder = std::filesystem::temp_directory_path() / ("bulwark-pad-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The folder has to be set before Preferences reloads, so that the store is read from this
        // empty folder and saved settings cannot leak into a test.
        DataFolder::Set(folder.string());
        Preferences::Reload();
        Input::Reset();
        Screen::ReportSize(1280, 720);
        InputSystem::Of(world);
        InputActions::Clear();
    }
    void TearDown() override {
        // The world is a fixture member and is destroyed only after TearDown returns, so it still
        // exists while the input state is taken down.
        InputActions::Clear();
        Gamepad::Disable();
        Input::Reset();
        // The store is pointed back at its usual folder and reloaded before the temporary one is
        // deleted.
        DataFolder::Reset();
        Preferences::Reload();
        std::filesystem::remove_all(folder);
    }
    // Input injected or set on a virtual pad between two calls shows up in the next step, so tests
    // change the input first, then call this, then check.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            world.Step(1.0f / 60);
    }
    // Called after Preferences has loaded, since Define picks up a saved rebinding in place of the
    // default key given here. The rebinding test relies on the defaults of jump and strike.
    void DefineGameActions() {
        InputActions::Define("jump", KeyCode::Space, GamepadButton::South);
        InputActions::Define("special", KeyCode::Q, GamepadButton::North);
        InputActions::Define("fly", KeyCode::F, GamepadButton::East);
        InputActions::Define("strike", KeyCode::E, GamepadButton::West);
        InputActions::Define("shoulderWeapon", KeyCode::R, GamepadButton::RightShoulder);
        InputActions::Define("pause", KeyCode::Escape, GamepadButton::Start);
    }
    std::filesystem::path folder;
    World world;
};

TEST_F(GamepadTest, SticksDriveTheOnScreenStickAndTheTouchPad) {
    VirtualPad pad;
    auto* stick = world.CreateObject("New Joystick").AddComponent<Joystick>();
    auto* touchPad = world.CreateObject("New TouchPad").AddComponent<TouchPad>();
    // The pad is plugged in before this frame, but counts as connected only once a frame has run.
    Frame();
    ASSERT_TRUE(Gamepad::connected());
    // The first argument picks the stick: true for the one behind the on-screen Joystick, false
    // for the one behind the TouchPad.
    pad.Stick(true, 0.0f, 1.0f);
    pad.Stick(false, 1.0f, 0.0f);
    Frame();
    EXPECT_NEAR(stick->axisY.axisValue, 1.0f, 1e-3f) << "forward is up on the stick";
    EXPECT_NEAR(stick->axisX.axisValue, 0.0f, 1e-3f);
    // A stick held over gives a speed, while the touch pad reports pixels moved in the frame,
    // hence the division by 60: a setting of 600 would give 10 pixels.
    EXPECT_NEAR(touchPad->axisX.axisValue, touchPad->gamepadPixelsPerSecond / 60.0f, 0.5f);
    EXPECT_NEAR(touchPad->axisY.axisValue, 0.0f, 1e-3f);
    // Inside the dead zone it rests.
    pad.Stick(true, 0.1f, -0.1f);
    pad.Stick(false, 0.0f, 0.0f);
    Frame();
    // Compared exactly: inside the dead zone the value must be a true zero, since any remainder
    // would make the character creep.
    EXPECT_EQ(stick->axisX.axisValue, 0.0f);
    EXPECT_EQ(stick->axisY.axisValue, 0.0f);
    EXPECT_EQ(touchPad->axisX.axisValue, 0.0f);
    // Full deflection still reaches the end of the range, so the dead zone does not shorten the
    // stick's travel.
    pad.Stick(true, -1.0f, 0.0f);
    Frame();
    EXPECT_NEAR(stick->axisX.axisValue, -1.0f, 1e-3f);
}

TEST_F(GamepadTest, ButtonsDriveTheNamedActions) {
    VirtualPad pad;
    DefineGameActions();
    Frame();
    struct Case {
        const char* action;
        GamepadButton button;
        const char* glyph;
    } cases[] = {
        {"jump", GamepadButton::South, "A"},
        {"special", GamepadButton::North, "Y"},
        {"fly", GamepadButton::East, "B"},
        {"strike", GamepadButton::West, "X"},
        {"shoulderWeapon", GamepadButton::RightShoulder, "RB"},
        {"pause", GamepadButton::Start, "Start"},
    };
    // Each button goes through three frames: pressed, held, released. The release leaves nothing
    // down, which the check on the other actions needs in the next round.
    for (const Case& c : cases) {
        pad.Button(c.button, true);
        Frame();
        EXPECT_TRUE(InputActions::GetDown(c.action)) << c.action;
        EXPECT_TRUE(InputActions::Get(c.action)) << c.action;
        // Entries are told apart by address, so both loops must bind by reference; a copy would
        // never equal its original.
        for (const Case& other : cases)
            if (&other != &c) {
                EXPECT_FALSE(InputActions::Get(other.action)) << c.action << " " << other.action;
            }
        // The last device used decides how controls are named, so the glyph checked next depends
        // on this.
        EXPECT_EQ(Input::lastDevice(), InputDevice::Gamepad);
        EXPECT_EQ(InputActions::ControlName(c.action), c.glyph);
        // The button is still down in this frame; only the press edge has passed.
        Frame();
        EXPECT_FALSE(InputActions::GetDown(c.action)) << "one frame only";
        pad.Button(c.button, false);
        Frame();
        EXPECT_TRUE(InputActions::GetUp(c.action)) << c.action;
    }
    // Back on the keyboard, the controls are named by their keys.
    Input::InjectKeyDown(KeyCode::Space);
    Frame();
    EXPECT_TRUE(InputActions::GetDown("jump"));
    // One key press switches the naming for all actions, also for shoulderWeapon, whose own key
    // was not touched.
    EXPECT_EQ(Input::lastDevice(), InputDevice::KeyboardMouse);
    EXPECT_EQ(InputActions::ControlName("jump"), "space");
    EXPECT_EQ(InputActions::ControlName("shoulderWeapon"), "r");
}

TEST_F(GamepadTest, PadsCanBeUnpluggedAndPluggedInWhileRunning) {
    auto* stick = world.CreateObject("New Joystick").AddComponent<Joystick>();
    std::vector<bool> changes;
    // The event is static and the callback refers to a local, so it has to be removed before the
    // test returns.
    Gamepad::onConnectionChanged.Add(this, [&](bool on) { changes.push_back(on); });
    // Held by pointer so that the pad can be unplugged in mid-test by destroying it.
    auto pad = std::make_unique<VirtualPad>();
    // Set before the pad's first frame: the connection and the state already held on it must
    // arrive together.
    pad->Button(GamepadButton::South, true);
    pad->Stick(true, 1.0f, 0.0f);
    Frame();
    EXPECT_TRUE(Gamepad::connected());
    EXPECT_TRUE(Gamepad::GetButton(GamepadButton::South));
    pad.reset();
    Frame();
    EXPECT_FALSE(Gamepad::connected());
    // No button-up was sent from the pad, so the release comes from the disconnection itself. The
    // stick is zeroed in the same way; otherwise the character would keep walking.
    EXPECT_TRUE(Gamepad::GetButtonUp(GamepadButton::South)) << "a held button lets go with its pad";
    EXPECT_EQ(stick->axisX.axisValue, 0.0f);
    VirtualPad again;
    again.Stick(true, 0.0f, -1.0f);
    Frame(2);
    EXPECT_TRUE(Gamepad::connected());
    EXPECT_NEAR(stick->axisY.axisValue, -1.0f, 1e-3f);
    // First pad in, first pad out, second pad in, with nothing raised for the frames between.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
    Gamepad::onConnectionChanged.RemoveAll(this);
}

TEST_F(GamepadTest, APadSwappedForAnotherBetweenTwoFramesComesInAsANewConnection) {
    std::vector<bool> changes;
    Gamepad::onConnectionChanged.Add(this, [&](bool on) { changes.push_back(on); });
    auto first = std::make_unique<VirtualPad>();
    first->Button(GamepadButton::South, true);
    first->Button(GamepadButton::East, true);
    Frame();
    // The removal and the new pad both fall before the next frame, so one step has to handle both.
    // Comparing only connected states would see no change.
    first.reset();
    VirtualPad second;
    second.Button(GamepadButton::South, true);
    Frame();
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(Gamepad::GetButtonUp(GamepadButton::East)) << "the lost pad let go";
    // South was held on both pads, so in this one frame it reads as released, pressed and held.
    // East was held only on the lost pad and gets just the release.
    EXPECT_TRUE(Gamepad::GetButtonUp(GamepadButton::South));
    EXPECT_TRUE(Gamepad::GetButtonDown(GamepadButton::South)) << "and the new one pressed";
    EXPECT_TRUE(Gamepad::GetButton(GamepadButton::South));
    EXPECT_FALSE(Gamepad::GetButton(GamepadButton::East));
    Gamepad::onConnectionChanged.RemoveAll(this);
}

TEST_F(GamepadTest, AReplayPlaysTheRecordedPadNotThePadPluggedIn) {
    auto* stick = world.CreateObject("New Joystick").AddComponent<Joystick>();
    DefineGameActions();
    // A pad's input recorded frame by frame through the real SDL path.
    InputRecording recording;
    {
        // The block's end destroys the recorder and then the pad, so the recorded pad is unplugged
        // before the playback starts.
        VirtualPad pad;
        InputRecorder recorder(recording);
        recorder.Start();
        // The world steps first and the recorder closes the frame after it, so each call adds
        // exactly one frame holding the input that step used.
        const auto frame = [&] {
            Frame();
            recorder.EndFrame(1.0f / 60);
        };
        // Frame 0 has the pad at rest. Frame 1 has the press and the stick pushed forward, frame 2
        // holds both, frame 3 releases them.
        frame();
        pad.Stick(true, 0.0f, 1.0f);
        pad.Button(GamepadButton::South, true);
        frame();
        frame();
        pad.Button(GamepadButton::South, false);
        pad.Stick(true, 0.0f, 0.0f);
        frame();
    }
    ASSERT_EQ(recording.frames.size(), 4u);
    ASSERT_TRUE(recording.frames[1].pad.connected);
    // The unplugging is noticed only when a frame runs.
    Frame();
    ASSERT_FALSE(Gamepad::connected());

    // Played back while another pad is plugged in and pushed the other way.
    VirtualPad other;
    // Left stick and North appear nowhere in the recording, so a leak from this pad would show in
    // `sideways` or `special`.
    other.Stick(true, -1.0f, 0.0f);
    other.Button(GamepadButton::North, true);
    std::vector<bool> jumpDown, jumpHeld, special;
    std::vector<float> forward, sideways;
    {
        // The replay lasts as long as this object; leaving the block hands input back to the
        // devices.
        InputPlayback playback(recording);
        while (!playback.done()) {
            // BeginFrame puts the recorded input in place and returns that frame's time step. As
            // the argument it runs before Step, which the step needs.
            world.Step(playback.BeginFrame());
            jumpDown.push_back(InputActions::GetDown("jump"));
            jumpHeld.push_back(InputActions::Get("jump"));
            special.push_back(InputActions::Get("special"));
            forward.push_back(stick->axisY.axisValue);
            sideways.push_back(stick->axisX.axisValue);
        }
    }
    // The press edge falls in frame 1 alone, while the held state covers frames 1 and 2, just as
    // recorded.
    EXPECT_EQ(jumpDown, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(jumpHeld, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(special, (std::vector<bool>(4, false))) << "the pad plugged in is not read";
    EXPECT_NEAR(forward[1], 1.0f, 1e-3f);
    EXPECT_NEAR(forward[3], 0.0f, 1e-3f);
    for (float x : sideways)
        EXPECT_EQ(x, 0.0f);
    // Once the replay is over the pad plugged in is read again.
    Frame(2);
    // Asks for held and not for pressed, so it does not matter in which of the two frames the
    // button came in.
    EXPECT_TRUE(InputActions::Get("special"));
    EXPECT_NEAR(stick->axisX.axisValue, -1.0f, 1e-3f);
}

TEST_F(GamepadTest, WhileAReplayPlaysTheWindowsOwnKeysPointerAndFocusAreDropped) {
    InputRecording recording;
    InputRecording::Frame f;
    f.deltaTime = 1.0f / 60;
    f.screenWidth = 1280;
    f.screenHeight = 720;
    f.events.push_back({InputEvent::Type::KeyDown, KeyCode::W, {}, 0, 0});
    // Two frames are needed so that the window's events can be injected between them, with a
    // replayed step still to come that could pick them up.
    recording.frames.assign(2, f);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_d;
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    {
        InputPlayback playback(recording);
        world.Step(playback.BeginFrame());
        // Sent after the first replayed step, so if it were let through the second step would show
        // it.
        InjectSdlEvent(key, 720);
        InjectSdlEvent(focus, 720);
        world.Step(playback.BeginFrame());
        EXPECT_TRUE(Input::GetKey(KeyCode::W)) << "the recording's key";
        EXPECT_FALSE(Input::GetKey(KeyCode::D)) << "not the window's";
        // The focus loss was dropped along with the key; acted on, it would also have released the
        // recording's W.
        EXPECT_TRUE(Input::hasFocus());
    }
    // The same event as before, sent again once the playback is gone, so only the replay can
    // account for the earlier drop.
    InjectSdlEvent(key, 720);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::D)) << "the window's keys count again after the replay";
}

TEST_F(GamepadTest, AReboundKeySurvivesARestartAndDefaultsComeBack) {
    DefineGameActions();
    ASSERT_TRUE(InputActions::Rebind("jump", KeyCode::J));
    // The key another action had moves over instead of being shared.
    ASSERT_TRUE(InputActions::Rebind("strike", KeyCode::J));
    EXPECT_EQ(InputActions::KeyFor("strike"), KeyCode::J);
    // The two actions swap keys. Jump had moved from Space to J; when strike takes J, jump
    // receives strike's E and does not fall back to Space.
    EXPECT_EQ(InputActions::KeyFor("jump"), KeyCode::E);
    // Both refusals leave the bindings alone: no key at all, and an action that was never defined.
    EXPECT_FALSE(InputActions::Rebind("jump", KeyCode::None));
    EXPECT_FALSE(InputActions::Rebind("nosuch", KeyCode::K));

    // A restart: the store read again from the file, the actions defined afresh by the game.
    InputActions::Clear();
    // Clear has dropped the bindings in memory and the store is read again, so what Define finds
    // next can only come from the saved file.
    Preferences::Reload();
    DefineGameActions();
    EXPECT_EQ(InputActions::KeyFor("strike"), KeyCode::J);
    EXPECT_EQ(InputActions::KeyFor("jump"), KeyCode::E);
    Input::InjectKeyDown(KeyCode::J);
    Frame();
    EXPECT_TRUE(InputActions::GetDown("strike"));
    EXPECT_FALSE(InputActions::GetDown("jump"));

    // Followed by a second restart, which shows that the defaults reached the saved file and not
    // just the bindings in memory.
    InputActions::RestoreDefaults();
    InputActions::Clear();
    Preferences::Reload();
    DefineGameActions();
    EXPECT_EQ(InputActions::KeyFor("jump"), KeyCode::Space);
    EXPECT_EQ(InputActions::KeyFor("strike"), KeyCode::E);
}

TEST_F(GamepadTest, MouseLookTurnsThePadOnlyWhileCapturedWithTheSettings) {
    auto* touchPad = world.CreateObject("New TouchPad").AddComponent<TouchPad>();
    Input::InjectLook({10, 4});
    Frame();
    EXPECT_EQ(touchPad->axisX.axisValue, 0.0f) << "not captured: the menus' pointer";
    Input::SetCursorCaptured(true);
    // The movement from before the capture was dropped and not saved up: the axis reads 10 here,
    // not 20.
    Input::InjectLook({10, 4});
    Frame();
    EXPECT_FLOAT_EQ(touchPad->axisX.axisValue, 10.0f);
    EXPECT_FLOAT_EQ(touchPad->axisY.axisValue, 4.0f);
    InputSettings::SetMouseSensitivity(2.5f);
    InputSettings::SetInvertY(true);
    // Reloading before the check makes the settings go through the store instead of staying only
    // in memory.
    Preferences::Reload();
    Input::InjectLook({10, 4});
    Frame();
    // Sensitivity scales both axes and the inversion turns only the vertical one: 10 * 2.5 = 25
    // and 4 * 2.5 * -1 = -10.
    EXPECT_FLOAT_EQ(touchPad->axisX.axisValue, 25.0f);
    EXPECT_FLOAT_EQ(touchPad->axisY.axisValue, -10.0f);
    InputSettings::SetMouseSensitivity(1e9f);
    // A value above the limit is clamped to it, not refused; a refusal would have left 2.5.
    EXPECT_EQ(InputSettings::mouseSensitivity(), InputSettings::kMaxSensitivity);
    // Escape lets the pointer go.
    Input::InjectKeyDown(KeyCode::Escape);
    // No actions are defined in this test, so Escape frees the pointer by itself and not through
    // the pause action.
    Frame();
    EXPECT_FALSE(Input::cursorCaptured());
}

TEST_F(GamepadTest, LosingFocusRaisesTheNotificationOnceAndReleasesEverything) {
    std::vector<bool> seen;
    Input::onFocusChanged.Add(this, [&](bool focused) { seen.push_back(focused); });
    Input::SetCursorCaptured(true);
    Input::InjectKeyDown(KeyCode::W);
    Frame();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_TRUE(InjectSdlEvent(e, 720));
    // A second loss before the frame runs; the two must collapse into a single notification.
    EXPECT_TRUE(InjectSdlEvent(e, 720));
    EXPECT_TRUE(seen.empty()) << "delivered at the frame boundary";
    Frame();
    EXPECT_EQ(seen, std::vector<bool>{false});
    EXPECT_FALSE(Input::hasFocus());
    // W is let go without a key-up event, since its release would go to another window and the key
    // would stay stuck.
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::cursorCaptured());
    Input::SetCursorCaptured(true);
    EXPECT_FALSE(Input::cursorCaptured()) << "no capture for a window in the background";
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    InjectSdlEvent(e, 720);
    Frame();
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(Input::hasFocus());
    // The callback writes to the local `seen`, so it must not outlive this test.
    Input::onFocusChanged.RemoveAll(this);
}

}  // namespace
}  // namespace bulwark
