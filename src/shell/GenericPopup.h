#pragma once
// Base of the popups: copied over the main canvas by AssetsController::LoadPopup, the popup covers the
// canvas, slides in from one screen above (real time, so it works while the game is paused) and only
// then takes clicks; ClosePopup slides it out and destroys it. A popup that can reset itself (CanReopen)
// is kept by the manager instead: closing deactivates it, and the next LoadPopup of its name reopens it
// as a fresh copy would show, so opening it again builds nothing.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/tween/Ease.h"

namespace bulwark {

class AssetsController;
class ButtonsController;
class GameObject;
class TweenController;
namespace ui {
class RectTransform;
}

class GenericPopup : public Component {
public:
    Ref<ButtonsController> buttonsController;
    Ref<AssetsController> assetsController;
    Ref<TweenController> tween;
    // The interface that opened the popup.
    Ref<GameObject> lastInterface;
    float timeForTween = 0.4f;
    Ref<ui::RectTransform> rectTransform;
    // The main canvas's rectangle.
    Ref<ui::RectTransform> canvas;
    // Designer: part of the scene from the start; does not slide in and adds no click listener.
    bool isOnSceneStart = false;

    // Popups enabled in any world (a closed popup kept for reuse does not count): none means a per-frame
    // popup search can stop.
    static int LiveCount() { return liveCount_; }
    void OnEnable() override { ++liveCount_; }
    void OnDisable() override { --liveCount_; }

    // The creation hook: starts the popup start-up routine.
    void Awake() override;
    // The first-frame hook; empty in the base.
    void Start() override {}
    void OnDestroy() override;
    const NamedOps* GetNamedOps() const override;

    virtual void SetPositionOfPopup();
    virtual void EnablePopup();
    virtual void DisablePopup();
    virtual void PerformClickActions(GameObject* button) {}
    virtual void ClosePopup();
    void DestroyPopup();

    // Grows or shrinks the rectangle to `width` x `height` around its pivot.
    void SetSize(float width, float height);
    void UpdatePivot(float x, float y);
    void SetLastInterf(GameObject* parent) { lastInterface = parent; }

    // True for popups whose ResetPopup restores every state a showing changes.
    virtual bool CanReopen() const { return false; }
    // Set by the manager on the copy it keeps for the next opening.
    void SetKeptWhenClosed(bool kept) { keptWhenClosed_ = kept; }
    bool keptWhenClosed() const { return keptWhenClosed_; }
    // Shows a kept, closed popup again: reset, slide-in, and the first-frame hook at the next frame.
    void Reopen();

protected:
    // Undoes what the last showing changed (position, fades, opacity, tweens, routines); derived
    // popups call it first and reset their own state.
    virtual void ResetPopup();
    Routine PopupStartUp();
    float CanvasHeight() const;

private:
    void SetInteractable(bool on);
    // The click listener: passes clicks on only while the popup takes them.
    void ReceiveClick(GameObject* button);
    void Slide(GameObject& object, const Vec3& to, EaseType ease, std::string_view then);
    Routine StartAgain();

    bool keptWhenClosed_ = false;
    bool listening_ = false;
    bool clickable_ = false;
    // Where the panel (the child that slides out) sits in the template.
    Vec3 panelHome_{};
    static inline int liveCount_ = 0;
};

}  // namespace bulwark
