#pragma once
// Sits on every UI button and reports it to the ButtonsController's events with the button's own scene
// object: a click as onButtonDown (or as onButtonPressed for a jump button), the pointer entering and
// leaving as onButtonPressed and onButtonUp (unless the button reports clicks only).

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/PointerEvents.h"

namespace bulwark {

class ButtonsController;

class ButtonTrigger : public Component, public ui::IPointerEnterHandler, public ui::IPointerExitHandler {
public:
    Ref<ButtonsController> buttonsController;
    // Designer: the button reports clicks only, no enter or leave.
    bool pressedButton = false;
    // Designer: a click is reported as a press instead of a click.
    bool jumpButton = false;

    void Start() override;
    void OnDestroy() override;
    void OnPointerEnter(const ui::PointerEventData& e) override;
    void OnPointerExit(const ui::PointerEventData& e) override;
    void ButtonPress();

private:
    Routine SetUp();
};

}  // namespace bulwark
