#pragma once
// A gamepad through SDL's game-controller API, read once per frame at the frame boundary (with the
// rest of Input), so its buttons have the same one-frame "went down" edges as keys. The first game
// controller found is the one in use; unplugging it and plugging another (or the same) in again works
// at any time: each frame boundary closes a detached pad and opens the next one there is.
//
// Sticks read x right and y up (SDL's y down is flipped), each within the unit disc after a radial
// dead zone. The triggers count as buttons once pressed past half way.
//
// A replay plays the pad back: while playback is on, each frame boundary takes the injected state
// instead of SDL's (a real pad plugged in meanwhile is ignored), through the same edge and
// connection handling.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace bulwark {

enum class GamepadButton {
    None = -1,
    South = 0,  // A on most pads
    East,       // B
    West,       // X
    North,      // Y
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftTrigger,
    RightTrigger,
    Count
};

// The pad as one frame boundary left it: what a recording keeps and a replay injects.
struct GamepadState {
    bool connected = false;
    uint32_t buttons = 0;  // bit i: GamepadButton i held
    Vec2 left{};           // after the dead zone
    Vec2 right{};
    bool operator==(const GamepadState&) const = default;
};

class Gamepad {
public:
    // Starts SDL's game-controller subsystem; false (with `error`) when it cannot start. Until then
    // (and in runs that never call it) no gamepad is seen.
    static bool Enable(std::string* error = nullptr);
    static void Disable();
    static bool enabled();

    static bool connected();
    static std::string name();
    static Vec2 leftStick();
    static Vec2 rightStick();
    static bool GetButton(GamepadButton b);
    static bool GetButtonDown(GamepadButton b);
    static bool GetButtonUp(GamepadButton b);
    // Whether the pad did anything this frame (a button went down, a stick left its dead zone).
    static bool activeThisFrame();

    // Radial dead zone of the sticks (fraction of full travel).
    static float deadZone;

    // Reads the pad as one new frame (Input::NewFrame calls it).
    static void Poll();
    // The state the last Poll read.
    static GamepadState state();
    // Playback on: Poll reads the injected state (disconnected until one is injected) instead of SDL.
    static void SetPlayback(bool on);
    static bool playback();
    // The state the next Poll reads while playback is on (it holds until the next injection).
    static void InjectState(const GamepadState& state);
    // Raised at a frame boundary when a pad is connected (true) or lost (false).
    static Event<bool> onConnectionChanged;

    // Glyph text of a button ("A", "LB", "Start"), and the button of a glyph or enum name.
    static std::string_view ButtonGlyph(GamepadButton b);
    static GamepadButton ButtonFromName(std::string_view name);
};

}  // namespace bulwark
