#pragma once
// Desktop play in a mission scene: the pointer is captured for mouse look while the mission plays and
// released in popups, over service cards, while paused and when the player presses Escape (a click
// in the game takes it again); the gamepad's buttons press the HUD's action buttons they are bound
// to; and the mission pauses when the window loses the focus.
//
// A pause on focus loss goes to whoever listens to onFocusLostPause (the HUD opens its pause popup);
// with no listener the controller stops game time itself and starts it again when the focus returns.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace bulwark {

class GenericPopup;

class DesktopPlayController : public Component {
public:
    static inline Event<> onFocusLostPause;

    // Designer values: the HUD button (object name) each action's gamepad button presses.
    std::vector<std::pair<std::string, std::string>> actionButtons;
    bool capturePointer = true;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Whether the mission is being played right now: game time runs and nothing is in front of it.
    bool Playing() const;
    bool pausedByFocusLoss() const { return pausedByFocus_; }

private:
    void FocusChanged(bool focused);
    // Some popup is open (active and not being destroyed).
    bool PopupShown() const;
    // The popup found open last time: while it stays open the scene is not walked again.
    mutable Ref<GenericPopup> shownPopup_;
    bool releasedByPlayer_ = false;
    bool pausedByFocus_ = false;
    float scaleBeforePause_ = 1;
};

}  // namespace bulwark
