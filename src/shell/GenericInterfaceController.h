#pragma once
// Base of the full-screen interfaces. Buttons stay inert from creation until the transition that brought
// the interface has ended (onInterfaceWasLoaded); clicks arrive through ButtonsController::onButtonDown
// and each screen's PerformClickActions tells its buttons apart by their scene-object names.

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "shell/GameEnums.h"

namespace bulwark {

class AssetsController;
class ButtonsController;
class GameObject;

class GenericInterfaceController : public Component {
public:
    Ref<AssetsController> assetsController;
    Ref<ButtonsController> buttonsController;
    // The interface's buttons are interactive.
    bool viewIsEnabled = false;

    void Awake() override;
    void OnEnable() override;
    // The first-frame hook; empty in the base.
    void Start() override {}
    // The start-up routine, started each time the interface is enabled.
    virtual Routine InitializeGenericInterfaceController();
    virtual void AllWasLoaded(InterfacesName screen);
    virtual void EnableButtons();
    virtual void DisableButtons();
    // The destruction hook: buttons off, listeners gone.
    void OnDestroy() override;
    virtual void PerformClickActions(GameObject* button) {}
    virtual void LoadNewInterface(InterfacesName screen, GameObject* interfaceToDestroy, bool autotransition);
    virtual void LoadNewScene(SceneNames scene, bool autotransition);
    virtual void LoadInterfaceInNewScene(SceneNames scene, InterfacesName screen, bool autotransition);
    virtual void LoadPopup(PopupNames popUp);

    void Enable();
    // Enables the buttons when `lastInterface` is this interface's own object (a popup it opened closed).
    void EnableInterface(GameObject* lastInterface);
    void Disable();
    void DisableInterface();

private:
    void SetInteractable(bool on);
    void RemoveListeners();
};

}  // namespace bulwark
