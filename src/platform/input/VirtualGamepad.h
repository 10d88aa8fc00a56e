#pragma once
// A gamepad made in software: SDL's virtual joystick attached as a game controller, which Gamepad reads
// like a real pad at the next frame boundary. Scripts and tests drive it; a recording keeps what it
// did like any pad's input.

#include <cstdint>
#include <string>

#include "platform/core/Math.h"
#include "platform/input/Gamepad.h"

namespace bulwark {

class VirtualGamepad {
public:
    VirtualGamepad() = default;
    ~VirtualGamepad() { Detach(); }
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    // Enables Gamepad and plugs the pad in; false with `error` when SDL cannot. Plugging in an
    // attached pad does nothing.
    bool Attach(std::string* error = nullptr);
    // Unplugs it (Gamepad sees it go at the next frame boundary).
    void Detach();
    bool attached() const { return instance_ >= 0; }

    // A stick position in [-1, 1], x right and y up.
    void SetStick(bool left, Vec2 position);
    // A button; a trigger is pressed all the way or let go.
    void SetButton(GamepadButton button, bool down);

private:
    void SetAxis(int axis, float value);
    int32_t instance_ = -1;
};

}  // namespace bulwark
