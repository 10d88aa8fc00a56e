/*
 * Closes the popup when its named close button is clicked; null and other buttons are ignored.
 */
#include "menus/SettingsPopupController.h"

#include "platform/core/GameObject.h"

namespace bulwark {

void SettingsPopupController::PerformClickActions(GameObject* button) {
    if (button && button->name() == "CloseButton_SettingsPopup") ClosePopup();
}

}  // namespace bulwark
