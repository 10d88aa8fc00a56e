#pragma once
// Base of the popups: copied over the main canvas by AssetsController::LoadPopup, the popup covers the
// canvas, slides in from one screen above (real time, so it works while the game is paused) and only
// then takes clicks; ClosePopup slides it out and destroys it.

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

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

    GenericPopup() { ++liveCount_; }
    ~GenericPopup() override { --liveCount_; }
    GenericPopup(const GenericPopup&) = delete;
    GenericPopup& operator=(const GenericPopup&) = delete;
    // Popups that exist in any world (active or not): none means a per-frame popup search can stop.
    static int LiveCount() { return liveCount_; }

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

protected:
    Routine PopupStartUp();
    float CanvasHeight() const;

private:
    void SetInteractable(bool on);
    static inline int liveCount_ = 0;
};

}  // namespace bulwark
