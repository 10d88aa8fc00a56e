#include "shell/LoadingAnimationManager.h"

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "shell/GameController.h"
#include "shell/TweenController.h"

namespace bulwark {
namespace {
constexpr const char* kLoadingScreen = "Loading/LoadingInterface";
}  // namespace

const NamedOps* LoadingAnimationManager::GetNamedOps() const {
    static const NamedOps ops =
        NamedOps(Component::GetNamedOps())
            .Add("MakePositiveTransition", &LoadingAnimationManager::MakePositiveTransition)
            .Add("MakeNegativeTransition", &LoadingAnimationManager::MakeNegativeTransition)
            .Add("GetFinalPositionTween", &LoadingAnimationManager::GetFinalPositionTween);
    return &ops;
}

void LoadingAnimationManager::LoadPrefab() {
    GameController* gc = GameController::current.Get();
    tween = gc ? gc->GetTweenController() : nullptr;
    ui::Canvas* loadingCanvas = gc ? gc->GetLoadingCanvas() : nullptr;
    // One loading screen at a time: a transition asked for while the last screen is still showing
    // replaces it, else the older screen, no longer tracked, would cover the display for good.
    if (GameObject* previous = loadingPrefab.Get()) world().DestroyImmediate(previous);
    GameObject* screen = world().Instantiate(kLoadingScreen);
    loadingPrefab = screen;
    if (!screen) return;
    if (loadingCanvas) screen->transform().SetParent(&loadingCanvas->transform(), false);

    // The main canvas's pixel size; the screen's when there is no canvas.
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    if (ui::Canvas* main = gc ? gc->GetCanvas() : nullptr) {
        ui::UiRect r = main->pixelRect();
        w = r.width;
        h = r.height;
    }
    screen->transform().SetLocalPosition(Vec3{0, h, 0});
    textureDimensionX = w * 0.5f;
    textureDimensionY = h * 0.5f;
    if (tween)
        tween->MakeTween(MoveTween::MoveTo, screen, textureDimensionX, textureDimensionY, 0, timeForTween,
                         easeAppearing, false, "MakePositiveTransition", &gameObject(), 0, "");
}

void LoadingAnimationManager::ContinueInterfaceTransition() {
    Invoke("GetFinalPositionTween", 0.1f);
}

void LoadingAnimationManager::GetFinalPositionTween() {
    GameObject* screen = loadingPrefab.Get();
    if (!screen) return;
    if (!tween && GameController::current) tween = GameController::current->GetTweenController();
    if (tween)
        tween->MakeTween(MoveTween::MoveTo, screen, textureDimensionX, -textureDimensionY, 0, timeForTween,
                         easeDisappearing, false, "MakeNegativeTransition", &gameObject(), 0, "");
}

void LoadingAnimationManager::MakePositiveTransition() {
    TriggerPositiveTransitionDone();
}

void LoadingAnimationManager::MakeNegativeTransition() {
    // The screen that slid out; a listener may already have started the next transition.
    Ref<GameObject> slidOut = loadingPrefab;
    TriggerNegativeTransitionDone();
    world().Destroy(slidOut.Get());
}

}  // namespace bulwark
