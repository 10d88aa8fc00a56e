#include "platform/input/VirtualGamepad.h"

#include <SDL.h>

#include <algorithm>

namespace bulwark {

bool VirtualGamepad::Attach(std::string* error) {
    if (attached()) return true;
    // SDL drops pad input while windows exist and none has the keyboard focus (hidden or unfocused
    // windows under a virtual display); a pad driven by software must not depend on that.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!Gamepad::Enable(error)) return false;
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!joystick) {
        if (error) *error = SDL_GetError();
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        return false;
    }
    instance_ = SDL_JoystickInstanceID(joystick);
    return true;
}

void VirtualGamepad::Detach() {
    if (!attached()) return;
    if (SDL_Joystick* joystick = SDL_JoystickFromInstanceID(instance_)) SDL_JoystickClose(joystick);
    // Device indices move as pads come and go: find ours by its instance.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance_) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    instance_ = -1;
}

void VirtualGamepad::SetAxis(int axis, float value) {
    if (SDL_Joystick* joystick = attached() ? SDL_JoystickFromInstanceID(instance_) : nullptr)
        SDL_JoystickSetVirtualAxis(joystick, axis,
                                   static_cast<int16_t>(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

void VirtualGamepad::SetStick(bool left, Vec2 position) {
    SetAxis(left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX, position.x);
    // SDL's axes count y down.
    SetAxis(left ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY, -position.y);
}

void VirtualGamepad::SetButton(GamepadButton button, bool down) {
    if (button == GamepadButton::LeftTrigger || button == GamepadButton::RightTrigger) {
        SetAxis(button == GamepadButton::LeftTrigger ? SDL_CONTROLLER_AXIS_TRIGGERLEFT
                                                     : SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
                down ? 1.0f : 0.0f);
        return;
    }
    if (button <= GamepadButton::None || button >= GamepadButton::Count) return;
    if (SDL_Joystick* joystick = attached() ? SDL_JoystickFromInstanceID(instance_) : nullptr)
        SDL_JoystickSetVirtualButton(joystick, static_cast<int>(button), down ? 1 : 0);
}

}  // namespace bulwark
