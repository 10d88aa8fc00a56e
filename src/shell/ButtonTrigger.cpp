/*
 * Turns a button's clicks and pointer moves into ButtonsController events. Clicks need a listener,
 * which SetUp adds once a ButtonsController can be reached; the pointer handlers raise their
 * events directly. The raises are static calls, so the buttonsController field serves as the sign
 * that set-up may go on, not as the target of those calls.
 */
#include "shell/ButtonTrigger.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "shell/ButtonsController.h"
#include "shell/GameController.h"

namespace bulwark {
namespace {
// Null while there is no game controller; the loop in SetUp relies on that to know it must wait.
ButtonsController* FetchButtonsController() {
    return GameController::current ? GameController::current->GetButtonsController() : nullptr;
}
}  // namespace

void ButtonTrigger::Start() {
    StartCoroutine(SetUp());
}

Routine ButtonTrigger::SetUp() {
    buttonsController = FetchButtonsController();
    // A button that exists before the game controller waits for it, reporting nothing meanwhile.
    while (!buttonsController) {
        buttonsController = FetchButtonsController();
        Log::Info("INPUT MANAGER Not Found");
        co_await Wait::NextFrame();
    }
    if (auto* button = GetComponent<ui::Button>())
        button->onClick.AddListener(this, &ButtonTrigger::ButtonPress);
}

void ButtonTrigger::OnDestroy() {
    if (auto* button = GetComponent<ui::Button>()) button->onClick.RemoveAllListeners();
}

void ButtonTrigger::ButtonPress() {
    if (jumpButton)
        ButtonsController::TriggerButtonPressed(&gameObject());
    else
        ButtonsController::TriggerButtonDown(&gameObject());
}

void ButtonTrigger::OnPointerEnter(const ui::PointerEventData&) {
    if (!pressedButton) ButtonsController::TriggerButtonPressed(&gameObject());
}

void ButtonTrigger::OnPointerExit(const ui::PointerEventData&) {
    if (!pressedButton) ButtonsController::TriggerButtonUp(&gameObject());
}

}  // namespace bulwark
