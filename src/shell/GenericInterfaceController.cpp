/*
 * Runs the shared life of a full-screen interface: it starts inert, finds its controllers, listens
 * for events and passes load requests on. Each enabling starts a routine that waits for both
 * controllers before it registers the three listeners. The end of a load, or the closing of a
 * popup this interface opened, then turns the buttons on. Opening a popup or destroying the
 * interface turns them off, and destruction also removes the listeners.
 */
#include "shell/GenericInterfaceController.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "shell/AssetsController.h"
#include "shell/ButtonsController.h"
#include "shell/GameController.h"

namespace bulwark {

void GenericInterfaceController::Awake() {
    // Inert until the transition that brought it ends.
    viewIsEnabled = false;
    // The group must exist before the next call, since SetInteractable does nothing without one.
    if (!GetComponent<ui::CanvasGroup>()) gameObject().AddComponent<ui::CanvasGroup>();
    SetInteractable(false);
}

void GenericInterfaceController::OnEnable() {
    StartCoroutine(InitializeGenericInterfaceController());
}

Routine GenericInterfaceController::InitializeGenericInterfaceController() {
    co_await Wait::EndOfFrame();
    auto fetch = [this] {
        if (GameController* gc = GameController::current.Get()) {
            buttonsController = gc->GetButtonsController();
            assetsController = gc->GetAssetsController();
        }
    };
    // When both controllers are already there, this first try skips the loop and the listeners go
    // on in the same frame; otherwise the loop tries once a frame.
    fetch();
    while (!buttonsController || !assetsController) {
        fetch();
        co_await Wait::NextFrame();
    }
    // Re-enabling must not add a second click listener.
    ButtonsController::onButtonDown.Remove(this, &GenericInterfaceController::PerformClickActions);
    ButtonsController::onButtonDown.Add(this, &GenericInterfaceController::PerformClickActions);
    // Removing first also covers a re-enabling before any load has ended, when the earlier
    // listener is still registered.
    AssetsController::onInterfaceWasLoaded.Remove(this, &GenericInterfaceController::AllWasLoaded);
    AssetsController::onInterfaceWasLoaded.Add(this, &GenericInterfaceController::AllWasLoaded);
    AssetsController::onPopupWasClosed.Remove(this, &GenericInterfaceController::EnableInterface);
    AssetsController::onPopupWasClosed.Add(this, &GenericInterfaceController::EnableInterface);
    AssetsController::currentInterface = this;
}

void GenericInterfaceController::AllWasLoaded(InterfacesName) {
    // One load end is enough: later loads no longer reach this interface until the start-up
    // routine registers it again.
    AssetsController::onInterfaceWasLoaded.Remove(this, &GenericInterfaceController::AllWasLoaded);
    EnableButtons();
}

void GenericInterfaceController::SetInteractable(bool on) {
    if (auto* group = GetComponent<ui::CanvasGroup>()) group->interactable = on;
}

void GenericInterfaceController::EnableButtons() {
    // viewIsEnabled mirrors the group's state, so a repeated call changes nothing; the flag and
    // the group must change together.
    if (viewIsEnabled) return;
    SetInteractable(true);
    viewIsEnabled = true;
}

void GenericInterfaceController::DisableButtons() {
    if (!viewIsEnabled) return;
    SetInteractable(false);
    viewIsEnabled = false;
}

void GenericInterfaceController::RemoveListeners() {
    ButtonsController::onButtonDown.Remove(this, &GenericInterfaceController::PerformClickActions);
    AssetsController::onInterfaceWasLoaded.Remove(this, &GenericInterfaceController::AllWasLoaded);
    AssetsController::onPopupWasClosed.Remove(this, &GenericInterfaceController::EnableInterface);
}

void GenericInterfaceController::OnDestroy() {
    DisableButtons();
    RemoveListeners();
}

void GenericInterfaceController::Enable() {
    // Passing its own object makes the comparison in EnableInterface succeed, so this call turns
    // the buttons on directly.
    EnableInterface(&gameObject());
}

void GenericInterfaceController::EnableInterface(GameObject* lastInterface) {
    Log::Info((lastInterface ? lastInterface->name() : std::string("null")) + " " + gameObject().name());
    // Every listening interface hears each popup close, and only the one whose object is passed
    // reacts; a null matches none.
    if (lastInterface == &gameObject()) EnableButtons();
}

void GenericInterfaceController::Disable() {
    DisableButtons();
}
void GenericInterfaceController::DisableInterface() {
    DisableButtons();
}

void GenericInterfaceController::LoadNewInterface(InterfacesName screen, GameObject* interfaceToDestroy,
                                                  bool autotransition) {
    // Before the start-up routine has found the controller, the request is dropped, not queued;
    // the two scene loads below do the same.
    if (assetsController) assetsController->LoadNewInterface(screen, interfaceToDestroy, autotransition);
}

void GenericInterfaceController::LoadNewScene(SceneNames scene, bool autotransition) {
    if (assetsController) assetsController->LoadNewScene(scene, autotransition);
}

void GenericInterfaceController::LoadInterfaceInNewScene(SceneNames scene, InterfacesName screen,
                                                         bool autotransition) {
    if (assetsController) assetsController->LoadInterfaceInNewScene(scene, screen, autotransition);
}

void GenericInterfaceController::LoadPopup(PopupNames popUp) {
    // Buttons go off before the popup is requested, so no further click lands on this interface
    // while it opens.
    DisableButtons();
    if (!assetsController) return;
    Log::Info(assetsController->gameObject().name());
    // Handing over this object as the opener is what lets EnableInterface recognise the popup's
    // closing.
    if (!IsDestroyed()) assetsController->LoadPopup(popUp, &gameObject());
}

}  // namespace bulwark
