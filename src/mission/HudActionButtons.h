#pragma once
// The action buttons of a mission HUD that follow the player's named actions (the arena's SuitHud and
// the mission's InGameController share them): the action's key presses its button, and so does its
// gamepad button where no desktop play presses the HUD's buttons from the pad already; each button's
// "Control" text names the control for the device in use. Where the game defined no actions (tests of
// a HUD alone), a fixed key stands in.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/core/Object.h"
#include "platform/input/Input.h"

namespace bulwark {

class World;
namespace ui {
class Button;
class Text;
}  // namespace ui

class HudActionButtons {
public:
    struct Entry {
        const char* action = nullptr;
        ui::Button* button = nullptr;
        KeyCode fallbackKey = KeyCode::None;
    };
    static constexpr size_t kMaxButtons = 4;

    // The buttons and their actions (at most kMaxButtons); their control texts are found under them.
    void Bind(std::initializer_list<Entry> entries);
    // Presses each active, interactable button whose control went down this frame.
    void PressOnControls(World& world);
    // Names each button's control again when a binding or the device in use changed since the last
    // call (a steady frame builds no text); true when it did.
    bool ShowControls();

private:
    struct Binding {
        const char* action = nullptr;
        Ref<ui::Button> button;
        KeyCode fallbackKey = KeyCode::None;
        Ref<ui::Text> label;
        std::string shown;
    };
    void Press(World& world, Binding& b);
    void Show(Binding& b);

    Binding bindings_[kMaxButtons];
    size_t count_ = 0;
    uint64_t shownRevision_ = ~uint64_t{0};
    InputDevice shownDevice_ = InputDevice::KeyboardMouse;
};

}  // namespace bulwark
