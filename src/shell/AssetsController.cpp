/*
 * Drives scene changes and interface swaps as a chain of one-shot listeners on the loading
 * screen's transition events. A request stores what to load in fields and starts the slide-in; its
 * end triggers the loading, and the end of the slide-out raises the completion event. Without auto
 * transition the chain halts in the middle, with the display covered, until
 * ContinueLevelTransition is called. The pending request lives in single fields, so a second
 * request made before the first ends overwrites it. Popups bypass the chain and open at once.
 */
#include "shell/AssetsController.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "shell/GameController.h"
#include "shell/GenericPopup.h"
#include "shell/LoadingAnimationManager.h"

namespace bulwark {

// Templates are built on demand from code and own no GPU or file resources between copies, so the
// "unload unused assets" step of the transitions has nothing to free here.

const NamedOps* AssetsController::GetNamedOps() const {
    // Built once and shared by every instance. It starts from the base table, so inherited names
    // still resolve.
    static const NamedOps ops =
        NamedOps(Component::GetNamedOps())
            .Add("FinishLoading", &AssetsController::FinishLoading)
            .Add("BeginLoadingLevelProcess", &AssetsController::BeginLoadingLevelProcess)
            .Add("ContinueLevelTransition", &AssetsController::ContinueLevelTransition);
    return &ops;
}

void AssetsController::Awake() {
    loadingAnimation = gameObject().AddComponent<LoadingAnimationManager>();
    world().sceneLoaded.Add(this, &AssetsController::OnSceneLoaded);
}

// The transition events are static and outlive this component, so its handlers must go with it,
// including those whose step has not run yet.
void AssetsController::OnDestroy() {
    world().sceneLoaded.Remove(this, &AssetsController::OnSceneLoaded);
    LoadingAnimationManager::onPositiveTransitionDone.RemoveAll(this);
    LoadingAnimationManager::onNegativeTransitionDone.RemoveAll(this);
}

std::string AssetsController::SceneNameOf(SceneNames scene) {
    return scene == SceneNames::Game ? "Stage1" : "1_MainMenu";
}

// ---------------------------------------------------------------- events

void AssetsController::TriggerInterfaceWasLoadedEvent(InterfacesName screen) {
    // With no listener the flag is left as it was, which is why the completion steps clear it
    // themselves before calling this.
    if (onInterfaceWasLoaded.Empty()) return;
    // Cleared before raising: a listener may start a new scene change, which sets the flag, and
    // clearing it afterwards would undo that.
    isLoading = false;
    onInterfaceWasLoaded.Raise(screen);
}

void AssetsController::TriggerPopupWasClosedEvent(GameObject* parent) {
    if (onPopupWasClosed.Empty()) return;
    isLoading = false;
    onPopupWasClosed.Raise(parent);
}

void AssetsController::TriggerMiddleTransitionReachedEvent() {
    if (!onMiddleTransitionReached.Empty()) onMiddleTransitionReached.Raise();
}

// ---------------------------------------------------------------- scene changes

void AssetsController::BeginSceneChange(std::string level, bool autoTransition) {
    isLoading = true;
    // The main canvas goes inert at once, so nothing on it can start a second change.
    if (GameController* gc = GameController::current.Get())
        if (ui::Canvas* canvas = gc->GetCanvas()) {
            // A group already on the canvas is reused, so its other settings stay as they are.
            auto* group = canvas->GetComponent<ui::CanvasGroup>();
            if (!group) group = canvas->gameObject().AddComponent<ui::CanvasGroup>();
            group->interactable = false;
        }
    if (loadingAnimation) loadingAnimation->StartInterfaceTransition();
    levelToLoad = std::move(level);
    continueTransition = autoTransition;
    LoadingAnimationManager::onPositiveTransitionDone.Add(this, &AssetsController::BeginLoadingLevelProcess);
}

void AssetsController::LoadNewScene(SceneNames scene, bool autoTransition) {
    BeginSceneChange(SceneNameOf(scene), autoTransition);
}

void AssetsController::LoadInterfaceInNewScene(SceneNames scene, InterfacesName screen, bool autotransition) {
    // Both fields wait through the scene load; ContinueLevelTransition reads them once the new
    // scene is there.
    interfaceToLoad = screen;
    loadInterface = true;
    BeginSceneChange(SceneNameOf(scene), autotransition);
}

void AssetsController::StartLoadingCoroutine(SceneNames scene, float waitTime, bool autoTransition) {
    StartCoroutine(LoadAfter(scene, waitTime));
}

Routine AssetsController::LoadAfter(SceneNames scene, float waitTime) {
    // Until the wait is over this call has neither set `isLoading` nor made the canvas inert;
    // BeginSceneChange does both afterwards.
    co_await Wait::Seconds(waitTime);
    LoadNewScene(scene, true);
}

void AssetsController::BeginLoadingLevelProcess() {
    // The time scale is global, so a change requested while the game is paused or slowed would
    // otherwise carry that into the new scene.
    Time::SetTimeScale(1);
    activityIndicatorShown = true;
    world().LoadScene(levelToLoad);
    // LoadNewInterface waits on the same event, so a handler left here would load the scene again
    // at the next interface swap.
    LoadingAnimationManager::onPositiveTransitionDone.Remove(this,
                                                             &AssetsController::BeginLoadingLevelProcess);
}

void AssetsController::OnSceneLoaded(const std::string&) {
    isLoading = false;
    activityIndicatorShown = false;
    // Runs before an interface is created or a listener is told, so both come after the
    // controller's per-scene setup.
    if (GameController* gc = GameController::current.Get()) gc->ReinitializeEveryScene();
    if (continueTransition)
        ContinueLevelTransition();
    else
        TriggerMiddleTransitionReachedEvent();
}

// Called directly after an automatic load, or from outside once the middle event has been raised.
// A pending interface is created first, still behind the loading screen.
void AssetsController::ContinueLevelTransition() {
    if (loadInterface) {
        // Used up here, so a later plain scene change does not create the interface again.
        loadInterface = false;
        BeginLoadingInterfaceProcess();
    } else if (loadingAnimation) {
        loadingAnimation->ContinueInterfaceTransition();
    }
    LoadingAnimationManager::onNegativeTransitionDone.Add(this, &AssetsController::LoadingLevelComplete);
}

void AssetsController::LoadingLevelComplete() {
    isLoading = false;
    LoadingAnimationManager::onNegativeTransitionDone.Remove(this, &AssetsController::LoadingLevelComplete);
    TriggerInterfaceWasLoadedEvent(interfaceToLoad);
}

// ---------------------------------------------------------------- interfaces and popups

void AssetsController::LoadNewInterface(InterfacesName screen, GameObject* toDestroy, bool autotransition) {
    Log::Info("1 LoadNewInterface" + EnumName(screen));
    if (loadingAnimation) loadingAnimation->StartInterfaceTransition();
    interfaceToLoad = screen;
    interfaceToDestroy = toDestroy;
    continueTransition = autotransition;
    LoadingAnimationManager::onPositiveTransitionDone.Add(this,
                                                          &AssetsController::BeginLoadingInterfaceProcess);
}

// Reached at the end of a slide-in, or straight from ContinueLevelTransition when a scene load has
// left the display covered.
void AssetsController::BeginLoadingInterfaceProcess() {
    LoadingAnimationManager::onPositiveTransitionDone.Remove(this,
                                                             &AssetsController::BeginLoadingInterfaceProcess);
    world().Destroy(interfaceToDestroy.Get());
    const std::string name = InterfaceResourceName(interfaceToLoad);
    GameObject* created = world().Instantiate("Screens/" + name);
    if (created) created->SetName(name);
    currentLoadingInterface = created;
    if (continueTransition) {
        if (loadingAnimation) loadingAnimation->ContinueInterfaceTransition();
        LoadingAnimationManager::onNegativeTransitionDone.Add(this,
                                                              &AssetsController::LoadingInterfaceComplete);
    } else {
        TriggerMiddleTransitionReachedEvent();
    }
}

void AssetsController::LoadingInterfaceComplete() {
    isLoading = false;
    Log::Info("5 LoadingInterfaceComplete");
    LoadingAnimationManager::onNegativeTransitionDone.Remove(this,
                                                             &AssetsController::LoadingInterfaceComplete);
    Log::Info("-----------------------------------------------------------------");
    TriggerInterfaceWasLoadedEvent(interfaceToLoad);
}

// Takes one of three paths: a closed kept copy is reopened, a first copy that can reopen is
// created and kept, and otherwise a copy is created that is not kept. `kept` reads as null once
// its object is destroyed, so the first opening in a new scene builds afresh.
GameObject* AssetsController::LoadPopup(PopupNames popUp, GameObject* lastInterface) {
    Ref<GameObject>& kept = keptPopups_.at(static_cast<size_t>(popUp));
    // A kept copy still showing is left alone; this opening gets a copy of its own.
    if (GameObject* closed = kept.Get(); closed && !closed->activeSelf()) {
        auto* generic = closed->GetComponent<GenericPopup>();
        // Puts it after popups added to the canvas since it was last shown.
        closed->transform().SetAsLastSibling();
        closed->SetActive(true);
        // The screen behind may differ at each opening, so a reused copy is told again.
        generic->SetLastInterf(lastInterface);
        generic->Reopen();
        return closed;
    }
    const std::string name = PopupResourceName(popUp);
    GameObject* popup = world().Instantiate("Popups/" + name);
    if (!popup) return nullptr;
    popup->SetName(name);
    if (auto* generic = popup->GetComponent<GenericPopup>()) {
        generic->SetLastInterf(lastInterface);
        // A second copy, made while the kept one is still showing, must not take its place.
        if (generic->CanReopen() && !kept) {
            generic->SetKeptWhenClosed(true);
            kept = popup;
        }
    }
    // Without a controller or canvas the popup is still returned, just not attached.
    if (GameController* gc = GameController::current.Get())
        if (ui::Canvas* canvas = gc->GetCanvas()) popup->transform().SetParent(&canvas->transform(), true);
    return popup;
}

void AssetsController::Loading() {
    if (loadingAnimation) loadingAnimation->StartInterfaceTransition();
    // Looked up by name: the string must match the entry in GetNamedOps, or the loading screen
    // would not be told to slide out.
    Invoke("FinishLoading", 1.0f);
}

void AssetsController::FinishLoading() {
    if (loadingAnimation) loadingAnimation->ContinueInterfaceTransition();
}

}  // namespace bulwark
