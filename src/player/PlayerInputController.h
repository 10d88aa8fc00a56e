#pragma once
// The six logical inputs of the suit (UserInput), fed by the HUD's on-screen buttons (through the
// button events, by the name of the button's object) and by the keyboard (arrows, Space, Left Control).
// The button view switches on at the first interface-loaded event after the component is first enabled.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "player/UserInput.h"
#include "shell/GameEnums.h"

namespace bulwark {

class AssetsController;
class ButtonsController;
class GameObject;

class PlayerInputController : public Component {
public:
    UserInput input;
    bool playerInputViewIsActive = false;
    Ref<ButtonsController> buttonsController;
    Ref<AssetsController> asstesController;

    UserInput GetInput() const { return input; }
    void ButtonPressedActions(Keys key);
    void ButtonReleasedActions(Keys key);
    void PerformButtonPressedActions(GameObject* button);
    void PerformButtonUpActions(GameObject* button);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

    // Whether the component still waits for the interface-loaded event.
    bool waitingForInterface() const { return waitingForInterface_; }

private:
    void OnInterfaceWasLoaded(InterfacesName screen);
    void WaitForInterface();
    void StopWaitingForInterface();
    void EnableView();
    void DisableView();
    bool waitingForInterface_ = false;
    bool resumeWaiting_ = false;
    bool enabledOnce_ = false;
};

}  // namespace bulwark
