// The game's named actions for desktop play, with their default key and gamepad button. The keys match
// the ones the suit and the arena's HUD read already (Q and E stay turning keys); the player may rebind them.
#include "app/App.h"
#include "platform/input/InputActions.h"

namespace bulwark {

void DefineDesktopControls() {
    struct Default {
        const char* action;
        KeyCode key;
        GamepadButton button;
    };
    static constexpr Default kDefaults[] = {
        {"jump", KeyCode::Space, GamepadButton::South},
        {"special", KeyCode::LeftControl, GamepadButton::North},
        {"fly", KeyCode::F, GamepadButton::East},
        {"strike", KeyCode::R, GamepadButton::West},
        {"shoulderWeapon", KeyCode::G, GamepadButton::RightShoulder},
        {"pause", KeyCode::Escape, GamepadButton::Start},
    };
    for (const Default& d : kDefaults)
        InputActions::Define(d.action, d.key, d.button);
}

}  // namespace bulwark
