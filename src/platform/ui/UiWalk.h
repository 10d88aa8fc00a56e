#pragma once
// Internal: the depth-first walk over one canvas that drawing and hit-testing share, carrying the
// canvas-group effect and the rect-mask clip down the tree. It follows the rect transforms' cached
// parts and children, so a frame's walk makes no type lookups.

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace bulwark::ui::detail {

struct WalkState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;
    UiRect clip;
};

inline void ApplyGroup(const CanvasGroup& cg, WalkState& s) {
    if (!cg.enabled()) return;
    if (cg.ignoreParentGroups) {
        s.alpha = cg.alpha;
        s.interactable = cg.interactable;
        s.blocksRaycasts = cg.blocksRaycasts;
    } else {
        s.alpha *= cg.alpha;
        s.interactable = s.interactable && cg.interactable;
        s.blocksRaycasts = s.blocksRaycasts && cg.blocksRaycasts;
    }
}

inline void ApplyMask(const RectTransform& rt, WalkState& s) {
    UiRect r = rt.screenRect();
    s.clip = s.clipped ? UiRect::Intersect(s.clip, r) : r;
    s.clipped = true;
}

// The state at the top of a canvas (groups above a nested canvas apply to it).
inline WalkState StateAbove(const GameObject& object) {
    WalkState s;
    if (const Transform* p = object.transform().parent()) {
        CanvasGroup::Effect e = CanvasGroup::EffectOn(p->gameObject());
        s.alpha = e.alpha;
        s.interactable = e.interactable;
        s.blocksRaycasts = e.blocksRaycasts;
    }
    return s;
}

template <class F>
void WalkObject(GameObject& g, WalkState s, bool isTop, F& f);

template <class F>
void WalkRect(RectTransform& rt, WalkState s, bool isTop, F& f) {
    GameObject& g = rt.gameObject();
    if (!g.activeInHierarchy()) return;
    const RectTransform::Parts& parts = rt.parts();
    // Canvases below that sort on their own are walked as canvases of their own.
    if (!isTop && parts.canvas && parts.canvas->enabled() && parts.canvas->overrideSorting) return;
    if (parts.group) ApplyGroup(*parts.group, s);
    if (parts.mask && parts.mask->enabled()) ApplyMask(rt, s);
    for (Graphic* gr : parts.graphics)
        if (gr->enabled()) f(*gr, s);
    const std::vector<RectTransform*>& kids = rt.childRects();
    const std::vector<Transform*>& transforms = rt.transform().children();
    for (size_t i = 0; i < kids.size(); ++i) {
        if (kids[i])
            WalkRect(*kids[i], s, false, f);
        else
            WalkObject(transforms[i]->gameObject(), s, false, f);
    }
}

// Objects without a rectangle inside a canvas (rare): found by type lookups.
template <class F>
void WalkObject(GameObject& g, WalkState s, bool isTop, F& f) {
    if (!g.activeInHierarchy()) return;
    if (auto* rt = g.GetComponent<RectTransform>()) {
        WalkRect(*rt, s, isTop, f);
        return;
    }
    for (const auto& c : g.components())
        if (auto* cg = dynamic_cast<CanvasGroup*>(c.get())) ApplyGroup(*cg, s);
    for (const auto& c : g.components())
        if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->enabled()) f(*gr, s);
    for (Transform* child : g.transform().children())
        WalkObject(child->gameObject(), s, false, f);
}

template <class F>
void WalkCanvas(Canvas& canvas, F&& f) {
    WalkState s = canvas.isRootCanvas() ? WalkState{} : StateAbove(canvas.gameObject());
    WalkRect(canvas.rectTransform(), s, true, f);
}

}  // namespace bulwark::ui::detail
