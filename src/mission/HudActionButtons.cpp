/*
 * Ties a few HUD buttons to named player actions, so that a control press triggers the button
 * itself and the button's text names that control. Bind fills a fixed table; PressOnControls and
 * ShowControls then walk its filled part. Buttons and labels are asked for again at each use, so
 * one that is absent is skipped.
 */
#include "mission/HudActionButtons.h"

#include <cctype>

#include "platform/core/World.h"
#include "platform/input/Gamepad.h"
#include "platform/input/InputActions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/DesktopPlayController.h"

namespace bulwark {

void HudActionButtons::Bind(std::initializer_list<Entry> entries) {
    count_ = 0;
    for (const Entry& e : entries) {
        if (count_ >= kMaxButtons) break;
        Binding& b = bindings_[count_++];
        b.action = e.action;
        b.button = e.button;
        b.fallbackKey = e.fallbackKey;
        Transform* control = e.button ? e.button->transform().Find("Control") : nullptr;
        b.label = control ? control->gameObject().GetComponent<ui::Text>() : nullptr;
        b.shown.clear();
    }
    // Marks nothing as shown yet, so the next ShowControls writes the texts even when no binding
    // has changed.
    shownRevision_ = ~uint64_t{0};
}

void HudActionButtons::PressOnControls(World& world) {
    for (size_t i = 0; i < count_; ++i)
        Press(world, bindings_[i]);
}

void HudActionButtons::Press(World& world, Binding& b) {
    ui::Button* button = b.button.Get();
    if (!b.action || !button || !button->IsInteractable()) return;
    if (!InputActions::IsDefined(b.action)) {
        // An undefined action has only this key; the pad is not asked.
        if (b.fallbackKey != KeyCode::None && Input::GetKeyDown(b.fallbackKey)) button->Press();
        return;
    }
    const KeyCode key = InputActions::KeyFor(b.action);
    bool pressed = key != KeyCode::None && Input::GetKeyDown(key);
    // A mission's desktop play presses the HUD's buttons from the pad itself.
    const GamepadButton pad = InputActions::ButtonFor(b.action);
    // The scene is searched only when the pad button went down and the key did not.
    if (!pressed && pad != GamepadButton::None && Gamepad::GetButtonDown(pad))
        pressed = !world.FindObjectOfType<DesktopPlayController>();
    if (pressed) button->Press();
}

bool HudActionButtons::ShowControls() {
    if (InputActions::revision() == shownRevision_ && Input::lastDevice() == shownDevice_) return false;
    shownRevision_ = InputActions::revision();
    shownDevice_ = Input::lastDevice();
    for (size_t i = 0; i < count_; ++i)
        Show(bindings_[i]);
    return true;
}

void HudActionButtons::Show(Binding& b) {
    ui::Text* label = b.label.Get();
    if (!b.action || !label || !InputActions::IsDefined(b.action)) return;
    std::string control = InputActions::ControlName(b.action);
    // The name is remembered before it is capitalised, so a repeated call compares like with like.
    if (control == b.shown) return;
    b.shown = control;
    for (char& c : control)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    label->SetText(control);
}

}  // namespace bulwark
