#include "shell/GenericPopup.h"

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "shell/AssetsController.h"
#include "shell/ButtonsController.h"
#include "shell/GameController.h"
#include "shell/TweenController.h"

namespace bulwark {

const NamedOps* GenericPopup::GetNamedOps() const {
    static const NamedOps ops = NamedOps(Component::GetNamedOps())
                                    .Add("EnablePopup", &GenericPopup::EnablePopup)
                                    .Add("DisablePopup", &GenericPopup::DisablePopup)
                                    .Add("ClosePopup", &GenericPopup::ClosePopup)
                                    .Add("DestroyPopup", &GenericPopup::DestroyPopup);
    return &ops;
}

void GenericPopup::Awake() {
    // Inert until the slide-in has ended.
    if (!GetComponent<ui::CanvasGroup>()) gameObject().AddComponent<ui::CanvasGroup>();
    if (!isOnSceneStart) SetInteractable(false);
    StartCoroutine(PopupStartUp());
}

Routine GenericPopup::PopupStartUp() {
    // By the end of the frame the manager has parented the popup to the canvas.
    co_await Wait::EndOfFrame();
    if (GameController* gc = GameController::current.Get()) {
        tween = gc->GetTweenController();
        buttonsController = gc->GetButtonsController();
        assetsController = gc->GetAssetsController();
        if (ui::Canvas* main = gc->GetCanvas()) canvas = &main->rectTransform();
    }
    rectTransform = &ui::EnsureRectTransform(gameObject());
    transform().SetLocalScale(Vec3{1, 1, 1});
    if (canvas) {
        const ui::UiRect r = canvas->rect();
        SetSize(r.width, r.height);
    }
    if (isOnSceneStart) co_return;
    SetPositionOfPopup();
    if (tween)
        tween->MakeTween(MoveTween::MoveTo, &gameObject(), 0, 0, 0, timeForTween, EaseType::easeInOutCubic,
                         true, "EnablePopup", &gameObject(), 0, "");
}

float GenericPopup::CanvasHeight() const {
    return canvas ? canvas->rect().height : 0.0f;
}

void GenericPopup::SetSize(float width, float height) {
    ui::RectTransform* r = rectTransform.Get();
    if (!r) return;
    const ui::UiRect current = r->rect();
    const Vec2 d{width - current.width, height - current.height};
    const Vec2 pivot = r->pivot();
    const Vec2 min = r->offsetMin();
    const Vec2 max = r->offsetMax();
    r->SetOffsetMin(Vec2{min.x - d.x * pivot.x, min.y - d.y * pivot.y});
    r->SetOffsetMax(Vec2{max.x + d.x * (1 - pivot.x), max.y + d.y * (1 - pivot.y)});
}

void GenericPopup::UpdatePivot(float x, float y) {
    if (ui::RectTransform* r = rectTransform.Get()) r->SetPivot(Vec2{x, y});
}

void GenericPopup::SetPositionOfPopup() {
    transform().SetLocalPosition(Vec3{0, CanvasHeight(), 0});
}

void GenericPopup::SetInteractable(bool on) {
    if (auto* group = GetComponent<ui::CanvasGroup>()) group->interactable = on;
}

void GenericPopup::EnablePopup() {
    ButtonsController::onButtonDown.Remove(this, &GenericPopup::PerformClickActions);
    ButtonsController::onButtonDown.Add(this, &GenericPopup::PerformClickActions);
    SetInteractable(true);
}

void GenericPopup::DisablePopup() {
    ButtonsController::onButtonDown.Remove(this, &GenericPopup::PerformClickActions);
    SetInteractable(false);
}

void GenericPopup::ClosePopup() {
    // Inert from the start of the close.
    DisablePopup();
    GameObject* toMove = &gameObject();
    float targetX = 0;
    if (Transform* vignette = transform().Find("Vignette")) {
        if (auto* image = vignette->gameObject().GetComponent<ui::Image>())
            image->CrossFadeAlpha(0, timeForTween, true);
        if (auto* own = GetComponent<ui::Image>()) own->CrossFadeAlpha(0, timeForTween, true);
        if (Transform* second = transform().GetChild(1)) toMove = &second->gameObject();
        targetX = 1;
    }
    if (tween)
        tween->MakeTween(MoveTween::MoveTo, toMove, targetX, CanvasHeight(), 0, timeForTween,
                         EaseType::easeInCubic, true, "DestroyPopup", &gameObject(), 0, "");
    else
        DestroyPopup();
}

void GenericPopup::DestroyPopup() {
    world().Destroy(&gameObject());
}

void GenericPopup::OnDestroy() {
    // The click listener goes with the popup; through the virtual, so a popup's own DisablePopup steps
    // run too.
    DisablePopup();
}

}  // namespace bulwark
