#include "menus/SlidingPanel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

namespace bulwark {

const NamedOps* SlidingPanel::GetNamedOps() const {
    static const NamedOps ops = NamedOps(Component::GetNamedOps())
                                    .Add("ActivatePanel", &SlidingPanel::ActivatePanel)
                                    .Add("DeactivatePanel", &SlidingPanel::DeactivatePanel);
    return &ops;
}

void SlidingPanel::Awake() {
    const Vec3 p = transform().localPosition();
    home_ = axis == 0 ? p.x : p.y;
    in_ = !startsOut;
    if (startsOut) {
        Vec3 out = p;
        (axis == 0 ? out.x : out.y) = home_ + outOffset;
        transform().SetLocalPosition(out);
        gameObject().SetActive(false);
    }
}

void SlidingPanel::SlideTo(float value) {
    Tween::Stop(gameObject());
    const char* key = axis == 0 ? "x" : "y";
    if (in_)
        Tween::MoveTo(gameObject(), TweenArgs::Hash(key, value, "time", timeForTween, "islocal", true,
                                                    "easetype", EaseType::linear));
    else
        Tween::MoveTo(gameObject(), TweenArgs::Hash(key, value, "time", timeForTween, "islocal", true,
                                                    "easetype", EaseType::linear, "oncomplete",
                                                    "DeactivatePanel", "oncompletetarget", &gameObject()));
}

void SlidingPanel::SlideIn() {
    in_ = true;
    ActivatePanel();
    SlideTo(home_);
}

void SlidingPanel::SlideOut() {
    in_ = false;
    if (!gameObject().activeSelf()) return;
    SlideTo(home_ + outOffset);
}

void SlidingPanel::ActivatePanel() {
    gameObject().SetActive(true);
}

void SlidingPanel::DeactivatePanel() {
    // A slide in that began after this slide out keeps the panel.
    if (!in_) gameObject().SetActive(false);
}

}  // namespace bulwark
