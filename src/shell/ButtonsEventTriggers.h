#pragma once
// The special-weapon button of the in-game HUD: the pointer going down on it fires the special weapon.

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace bulwark {

class ButtonsEventTriggers : public Component, public ui::IPointerDownHandler {
public:
    // Designer reference to the HUD (InGameController); reached through its operation by name so the
    // shell does not depend on the mission folder.
    Ref<Component> inGameController;

    void OnPointerDown(const ui::PointerEventData& e) override;
};

}  // namespace bulwark
