#include "platform/ui/Canvas.h"

#include "platform/core/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

namespace bulwark::ui {

UiRect Canvas::pixelRect() const {
    return UiRect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (auto* c = p->gameObject().GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

RectTransform& Canvas::rectTransform() const {
    return rect_ ? *rect_ : EnsureRectTransform(gameObject());
}

void Canvas::Awake() {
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
    r.anchorMin_ = {0, 0};
    r.anchorMax_ = {0, 0};
    r.pivot_ = {0.5f, 0.5f};
    r.sizeDelta_ = {px.width, px.height};
    Vec3 centre{px.width * 0.5f, px.height * 0.5f, 0};
    if (!(transform().position() == centre)) transform().SetPosition(centre);
    if (!(transform().rotation() == Quat{})) transform().SetRotation(Quat{});
    r.lastParent_ = transform().parent();
    r.placed_ = true;
}

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object) {
    Effect e;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject().components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->enabled() || g->IsDestroyed()) continue;
            e.alpha *= g->alpha;
            e.interactable = e.interactable && g->interactable;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return e;
}

}  // namespace bulwark::ui
