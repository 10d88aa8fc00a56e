/*
 * Listens to the button on its own object from Awake to OnDestroy and passes itself on with each
 * click, so listeners can read its index and material.
 */
#include "menus/SkinProperties.h"

#include "menus/SkinController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace bulwark {

void SkinProperties::Awake() {
    if (auto* button = GetComponent<ui::Button>()) button->onClick.AddListener(this, &SkinProperties::Click);
}

void SkinProperties::OnDestroy() {
    if (auto* button = GetComponent<ui::Button>()) button->onClick.RemoveListenersOf(this);
}

void SkinProperties::Click() {
    SkinController::TriggerSkinSelectEvent(this);
}

}  // namespace bulwark
