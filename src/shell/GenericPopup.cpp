#include "shell/GenericPopup.h"

#include "platform/core/World.h"
#include "platform/tween/QuickTween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "shell/AssetsController.h"
#include "shell/ButtonsController.h"
#include "shell/GameController.h"
#include "shell/TweenController.h"

namespace bulwark {

namespace {

// With a vignette, the panel (second child) slides out while the vignette fades; without, the root moves.
Transform* SlidingPanel(Transform& root) {
    return root.Find("Vignette") ? root.GetChild(1) : nullptr;
}

}  // namespace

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
    if (Transform* panel = SlidingPanel(transform())) panelHome_ = panel->localPosition();
    StartCoroutine(PopupStartUp());
}

void GenericPopup::Reopen() {
    ResetPopup();
    // A popup closed before its first frame still has its first-frame hook ahead of it.
    if (HasStarted()) StartCoroutine(StartAgain());
}

Routine GenericPopup::StartAgain() {
    co_await Wait::NextFrame();
    Start();
}

void GenericPopup::ResetPopup() {
    StopAllCoroutines();
    QuickTween::Cancel(gameObject());
    if (auto* own = GetComponent<ui::Image>()) own->CrossFadeAlpha(1, 0, true);
    if (Transform* panel = SlidingPanel(transform())) {
        QuickTween::Cancel(panel->gameObject());
        panel->SetLocalPosition(panelHome_);
        if (auto* image = transform().Find("Vignette")->gameObject().GetComponent<ui::Image>())
            image->CrossFadeAlpha(1, 0, true);
    }
    // The exit confirmation hides the popups behind it.
    if (auto* group = GetComponent<ui::CanvasGroup>()) group->alpha = 1;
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
    if (tween) Slide(gameObject(), Vec3{0, 0, 0}, EaseType::easeInOutCubic, "EnablePopup");
}

void GenericPopup::Slide(GameObject& object, const Vec3& to, EaseType ease, std::string_view then) {
    // The typed tween with a completion by name: a popup shown again and again allocates nothing here.
    QuickTween::MoveLocal(object, to, timeForTween)
        .SetEase(ease)
        .SetIgnoreTimeScale(true)
        .SetOnCompleteCall(gameObject(), then);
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
    if (!listening_) ButtonsController::onButtonDown.Add(this, &GenericPopup::ReceiveClick);
    listening_ = true;
    clickable_ = true;
    SetInteractable(true);
}

void GenericPopup::DisablePopup() {
    clickable_ = false;
    // A kept popup stays on the list for its next showing (changing the list copies it); the gate in
    // ReceiveClick keeps it deaf meanwhile.
    if (listening_ && !keptWhenClosed_) {
        ButtonsController::onButtonDown.Remove(this, &GenericPopup::ReceiveClick);
        listening_ = false;
    }
    SetInteractable(false);
}

void GenericPopup::ReceiveClick(GameObject* button) {
    if (clickable_) PerformClickActions(button);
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
        if (Transform* second = SlidingPanel(transform())) toMove = &second->gameObject();
        targetX = 1;
    }
    if (tween)
        Slide(*toMove, Vec3{targetX, CanvasHeight(), 0}, EaseType::easeInCubic, "DestroyPopup");
    else
        DestroyPopup();
}

void GenericPopup::DestroyPopup() {
    if (keptWhenClosed_)
        gameObject().SetActive(false);
    else
        world().Destroy(&gameObject());
}

void GenericPopup::OnDestroy() {
    // The click listener goes with the popup; through the virtual, so a popup's own DisablePopup steps
    // run too.
    keptWhenClosed_ = false;
    DisablePopup();
}

}  // namespace bulwark
