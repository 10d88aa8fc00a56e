#pragma once
// Named actions ("jump", "pause") the game's buttons bind to, each with a key and a gamepad button.
// The game defines its actions with their default controls at boot; the engine knows none. A key the
// player rebinds is kept in the preference store ("binding.<action>" = the key's name) and read back
// when the action is defined on the next run; RestoreDefaults forgets every rebinding.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"

namespace bulwark {

class InputActions {
public:
    // Defines (or redefines) an action with its default controls; a stored rebinding wins.
    static void Define(std::string_view name, KeyCode defaultKey, GamepadButton defaultButton);
    static bool IsDefined(std::string_view name);
    static std::vector<std::string> Names();
    static void Clear();

    // Held, went down, went up this frame: by its key or its gamepad button.
    static bool Get(std::string_view name);
    static bool GetDown(std::string_view name);
    static bool GetUp(std::string_view name);

    static KeyCode KeyFor(std::string_view name);
    static KeyCode DefaultKeyFor(std::string_view name);
    static GamepadButton ButtonFor(std::string_view name);
    // Binds `key` to the action and stores it; an action that had the key gets the one this action
    // had, so no two actions share a key. False for an unknown action or no key.
    static bool Rebind(std::string_view name, KeyCode key);
    static void RestoreDefaults();
    // Goes up with every change of the actions or their keys, so a label naming them is redrawn only then.
    static uint64_t revision();

    // The control's name for the device in use: the key ("space", "e") or the gamepad glyph ("A").
    static std::string ControlName(std::string_view name);
    static std::string ControlName(std::string_view name, InputDevice device);
};

}  // namespace bulwark
