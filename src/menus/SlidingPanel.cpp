/*
 * Moves a panel along one axis between its laid-out place and an offset, stepping in Update. `in_`
 * holds the direction last asked for, and a finished slide hides the panel only if that is still
 * out.
 */
#include "menus/SlidingPanel.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace bulwark {

const NamedOps* SlidingPanel::GetNamedOps() const {
    static const NamedOps ops = NamedOps(Component::GetNamedOps())
                                    .Add("ActivatePanel", &SlidingPanel::ActivatePanel)
                                    .Add("DeactivatePanel", &SlidingPanel::DeactivatePanel);
    return &ops;
}

void SlidingPanel::Awake() {
    const Vec3 p = transform().localPosition();
    // Taken before the panel is moved out, as both ends of every slide are measured from it.
    home_ = axis == 0 ? p.x : p.y;
    in_ = !startsOut;
    if (startsOut) {
        Vec3 out = p;
        (axis == 0 ? out.x : out.y) = home_ + outOffset;
        transform().SetLocalPosition(out);
        gameObject().SetActive(false);
    }
}

void SlidingPanel::Place(float value) {
    Vec3 p = transform().localPosition();
    (axis == 0 ? p.x : p.y) = value;
    transform().SetLocalPosition(p);
}

void SlidingPanel::SlideTo(float value) {
    const Vec3 p = transform().localPosition();
    // Starts from the present place, so reversing halfway doesn't jump.
    from_ = axis == 0 ? p.x : p.y;
    to_ = value;
    elapsed_ = 0;
    sliding_ = true;
    // Without a duration the slide finishes within this call.
    if (timeForTween <= 0) Update();
}

void SlidingPanel::Update() {
    if (!sliding_) return;
    elapsed_ += world().time().unscaledDeltaTime;
    const float t = timeForTween > 0 ? std::min(elapsed_ / timeForTween, 1.0f) : 1.0f;
    // From 960 to 0 in 0.2 seconds, 0.05 seconds in: t = 0.25, placed at 720.
    Place(from_ + (to_ - from_) * t);
    if (t < 1) return;
    sliding_ = false;
    if (!in_) DeactivatePanel();
}

void SlidingPanel::SlideIn() {
    in_ = true;
    ActivatePanel();
    SlideTo(home_);
}

void SlidingPanel::SlideOut() {
    in_ = false;
    // A hidden panel has nothing to slide.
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
