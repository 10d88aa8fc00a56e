/*
 * Decides each frame whether the mission is being played and drives the pointer and the pad from
 * that one answer. Update captures or releases the pointer and passes pad presses to HUD buttons,
 * while FocusChanged, called on focus events, pauses and resumes. A stopped time scale makes
 * Playing false, so a pause also frees the pointer at the next Update.
 */
#include "shell/DesktopPlayController.h"

#include "platform/core/World.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"
#include "platform/input/InputActions.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/Button.h"
#include "shell/GenericPopup.h"

namespace bulwark {

void DesktopPlayController::Awake() {
    Input::onFocusChanged.Add(this, &DesktopPlayController::FocusChanged);
}

void DesktopPlayController::OnDestroy() {
    Input::onFocusChanged.Remove(this, &DesktopPlayController::FocusChanged);
    // The menus never keep the pointer.
    Input::SetCursorCaptured(false);
}

bool DesktopPlayController::PopupShown() const {
    // Asked every frame: the scene walk only when some popup exists at all, and not while the one
    // found last time is still open.
    if (GenericPopup::LiveCount() == 0) return false;
    if (const GenericPopup* p = shownPopup_.Get()) {
        const GameObject& o = p->gameObject();
        // The remembered popup may have been closed or hidden since; then the full search below
        // runs again.
        if (!o.destroyQueued() && o.activeInHierarchy() && o.GetComponent<GenericPopup>()) return true;
    }
    GenericPopup* found = world().FindObjectOfType<GenericPopup>();
    shownPopup_.Reset(found);
    return found != nullptr;
}

bool DesktopPlayController::Playing() const {
    if (Time::timeScale() <= 0 || !Input::hasFocus()) return false;
    if (PopupShown()) return false;
    return PlatformServices::Of(world()).presenter().openCards() == 0;
}

void DesktopPlayController::Update() {
    const bool playing = Playing();
    if (Input::GetKeyDown(KeyCode::Escape)) releasedByPlayer_ = true;
    // Clicks made in a popup or while paused do not take the pointer back, since playing is false
    // then.
    if (releasedByPlayer_ && playing && !Input::cursorCaptured() && Input::GetMouseButtonDown(0))
        releasedByPlayer_ = false;
    const bool capture = capturePointer && playing && !releasedByPlayer_;
    if (capture != Input::cursorCaptured()) Input::SetCursorCaptured(capture);

    // Keys reach the suit and the HUD by their own bindings; the pad presses the buttons.
    if (!playing) return;
    for (const auto& [action, buttonName] : actionButtons) {
        const GamepadButton pad = InputActions::ButtonFor(action);
        if (pad == GamepadButton::None || !Gamepad::GetButtonDown(pad)) continue;
        if (GameObject* o = world().Find(buttonName))
            if (auto* button = o->GetComponent<ui::Button>(); button && button->IsInteractable())
                button->Press();
    }
}

void DesktopPlayController::FocusChanged(bool focused) {
    if (!focused) {
        // Playing is false whenever time is stopped, so the time scale alone decides. Returning
        // here keeps 0 from being saved as the scale to restore.
        if (!Playing() && Time::timeScale() <= 0) return;
        if (!onFocusLostPause.Empty()) {
            onFocusLostPause.Raise();
            return;
        }
        scaleBeforePause_ = Time::timeScale();
        Time::SetTimeScale(0);
        pausedByFocus_ = true;
        return;
    }
    // Undoes only a pause made above: a scale of 0.5 saved on focus loss comes back as 0.5, and a
    // pause handed to a listener is left alone.
    if (pausedByFocus_) {
        Time::SetTimeScale(scaleBeforePause_);
        pausedByFocus_ = false;
    }
}

}  // namespace bulwark
