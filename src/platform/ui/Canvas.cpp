/*
 * Fits root canvases to the screen and works out how canvas groups combine along a hierarchy. A
 * canvas places itself on Awake and on OnEnable, when it also joins the world's event system,
 * whose layout pass calls FitToScreen again. EffectOn keeps no state and climbs from the object
 * upwards on each call.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

namespace bulwark::ui {

UiRect Canvas::pixelRect() const {
    return UiRect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

bool Canvas::isRootCanvas() const {
    // A disabled ancestor canvas does not count, so disabling the outer canvas makes the one
    // inside it a root.
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (auto* c = p->gameObject().GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

RectTransform& Canvas::rectTransform() const {
    return rect_ ? *rect_ : EnsureRectTransform(gameObject());
}

void Canvas::Awake() {
    RectTransform::InvalidateCaches();
    rect_ = &EnsureRectTransform(gameObject());
    EventSystem::Of(world());
    FitToScreen();
}

void Canvas::OnEnable() {
    EventSystem::Of(world()).AddCanvas(this);
    FitToScreen();
}

void Canvas::FitToScreen() {
    if (renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
    RectTransform& r = rectTransform();
    UiRect px = pixelRect();
    // With both anchors on one point, the size delta is the full size. A 1920 by 1080 screen puts
    // the centre at (960, 540).
    RectTransform::Assign(r.anchorMin_, {0, 0});
    RectTransform::Assign(r.anchorMax_, {0, 0});
    RectTransform::Assign(r.pivot_, {0.5f, 0.5f});
    RectTransform::Assign(r.sizeDelta_, {px.width, px.height});
    Vec3 centre{px.width * 0.5f, px.height * 0.5f, 0};
    const bool moved = !(transform().position() == centre) || !(transform().rotation() == Quat{});
    if (moved || r.lastParent_ != transform().parent() || !r.placed_) RectTransform::TouchLayout();
    if (!(transform().position() == centre)) transform().SetPosition(centre);
    if (!(transform().rotation() == Quat{})) transform().SetRotation(Quat{});
    r.lastParent_ = transform().parent();
    r.placed_ = true;
}

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object) {
    Effect e;
    // Returns whether the climb ends here. A disabled group neither counts nor stops it. Two
    // groups with alpha 0.5 combine to 0.25.
    auto apply = [&](const CanvasGroup& g) {
        if (!g.enabled()) return false;
        e.alpha *= g.alpha;
        e.interactable = e.interactable && g.interactable;
        e.blocksRaycasts = e.blocksRaycasts && g.blocksRaycasts;
        return g.ignoreParentGroups;
    };
    const Transform* t = &object.transform();
    // Up the UI rectangles by their cached parts, then any objects above them by type lookups.
    for (const RectTransform* rt = object.GetComponent<RectTransform>(); rt; rt = rt->parentRectTransform()) {
        if (const CanvasGroup* g = rt->parts().group; g && apply(*g)) return e;
        t = rt->transform().parent();
    }
    for (; t; t = t->parent()) {
        // All groups on this object count before the climb ends, which is why apply is called
        // first in the expression below.
        bool stop = false;
        for (const auto& c : t->gameObject().components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) stop = apply(*g) || stop;
        if (stop) break;
    }
    return e;
}

}  // namespace bulwark::ui
