#pragma once
// Internal: the depth-first walk over one canvas that drawing and hit-testing share, carrying the
// canvas-group effect and the rect-mask clip down the tree.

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

// The state at the top of a canvas (groups and masks above a nested canvas apply to it).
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

inline void ApplyObject(const GameObject& g, WalkState& s) {
    for (const auto& c : g.components()) {
        Component* comp = c.get();
        if (auto* cg = dynamic_cast<CanvasGroup*>(comp)) {
            if (!cg->enabled()) continue;
            if (cg->ignoreParentGroups) {
                s.alpha = cg->alpha;
                s.interactable = cg->interactable;
                s.blocksRaycasts = cg->blocksRaycasts;
            } else {
                s.alpha *= cg->alpha;
                s.interactable = s.interactable && cg->interactable;
                s.blocksRaycasts = s.blocksRaycasts && cg->blocksRaycasts;
            }
        } else if (auto* mask = dynamic_cast<RectMask2D*>(comp)) {
            if (!mask->enabled()) continue;
            auto* rt = g.GetComponent<RectTransform>();
            if (!rt) continue;
            UiRect r = rt->screenRect();
            s.clip = s.clipped ? UiRect::Intersect(s.clip, r) : r;
            s.clipped = true;
        }
    }
}

// Calls f(graphic, state) for every enabled graphic of the canvas's active tree, in drawing order.
// Canvases below that sort on their own are skipped (they are walked as canvases of their own).
template <class F>
void WalkObject(GameObject& g, WalkState s, bool isTop, F& f) {
    if (!g.activeInHierarchy()) return;
    if (!isTop)
        if (auto* c = g.GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return;
    ApplyObject(g, s);
    for (const auto& c : g.components())
        if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->enabled()) f(*gr, s);
    for (Transform* child : g.transform().children())
        WalkObject(child->gameObject(), s, false, f);
}

template <class F>
void WalkCanvas(Canvas& canvas, F&& f) {
    WalkState s = canvas.isRootCanvas() ? WalkState{} : StateAbove(canvas.gameObject());
    WalkObject(canvas.gameObject(), s, true, f);
}

}  // namespace bulwark::ui::detail
