/*
 * Closes itself `showSeconds` after Awake through a coroutine that waits in real time.
 */
#include "menus/StartPopupController.h"

#include "platform/core/GameObject.h"

namespace bulwark {

void StartPopupController::Awake() {
    GenericPopup::Awake();
    StartCoroutine(CloseLater());
}

Routine StartPopupController::CloseLater() {
    co_await Wait::RealSeconds(showSeconds);
    ClosePopup();
}

}  // namespace bulwark
