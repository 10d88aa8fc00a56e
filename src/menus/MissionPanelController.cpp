/*
 * Passes a click on its own button up to the overlay that holds the line.
 */
#include "menus/MissionPanelController.h"

#include "menus/OverlayPanelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"

namespace bulwark {

void MissionPanelController::Awake() {
    if (auto* button = GetComponent<ui::Button>())
        button->onClick.AddListener(this, &MissionPanelController::SelectMission);
}

void MissionPanelController::OnDestroy() {
    // The listener was added with `this`, so it is taken off before the object goes.
    if (auto* button = GetComponent<ui::Button>()) button->onClick.RemoveListenersOf(this);
}

void MissionPanelController::SelectMission() {
    // The search climbs from the parent, so the line may sit at any depth below the overlay;
    // without one the click does nothing.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* overlay = t->gameObject().GetComponent<OverlayPanelController>()) {
            overlay->SelectMission(id, true);
            return;
        }
}

}  // namespace bulwark
