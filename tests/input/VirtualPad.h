#pragma once
// A gamepad for tests: SDL's virtual joystick, attached as a game controller, driven by hand and read
// through Gamepad at the next frame boundary like a real pad.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>

#include "platform/input/Gamepad.h"

namespace bulwark::testpad {

class VirtualPad {
public:
    VirtualPad() {
        // SDL drops pad input while windows exist and none has the keyboard focus, as with the hidden
        // windows of the drawing tests in the same process.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        EXPECT_TRUE(Gamepad::Enable());
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(index_, 0) << SDL_GetError();
        joystick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // A stick position in [-1, 1], x right and y up (SDL's axes count y down).
    void Stick(bool left, float x, float y) {
        Axis(left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX, x);
        Axis(left ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY, -y);
    }
    void Axis(SDL_GameControllerAxis axis, float v) {
        if (joystick_) SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<int16_t>(v * 32767.0f));
    }
    void Button(GamepadButton b, bool down) {
        if (!joystick_) return;
        if (b == GamepadButton::LeftTrigger || b == GamepadButton::RightTrigger) {
            Axis(b == GamepadButton::LeftTrigger ? SDL_CONTROLLER_AXIS_TRIGGERLEFT
                                                 : SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
                 down ? 1.0f : 0.0f);
            return;
        }
        SDL_JoystickSetVirtualButton(joystick_, static_cast<int>(b), down ? 1 : 0);
    }
    void Unplug() {
        if (joystick_) SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        if (index_ >= 0) {
            // The index may have moved since; find the virtual device again.
            for (int i = 0; i < SDL_NumJoysticks(); ++i)
                if (SDL_JoystickIsVirtual(i)) {
                    SDL_JoystickDetachVirtual(i);
                    break;
                }
        }
        index_ = -1;
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace bulwark::testpad
