/*
 * Runs the tutorial as a chain of steps whose number the HUD holds. Start hides coverArrow and
 * arrow and goes no further if the tutorial has been seen; otherwise it subscribes to button
 * clicks and opens the first step. NextTutorialStep has the HUD advance, then applies what belongs
 * to the step now showing. The shoulder button's pulse is a coroutine that outlives its step, so a
 * later step has to stop it.
 */
#include "mission/TutorialController.h"

#include "mission/InGameController.h"
#include "mission/ItemInventory.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/TouchPad.h"
#include "platform/ui/Image.h"
#include "player/PlayerControllerNew.h"
#include "shell/ButtonsController.h"
#include "shell/GameController.h"

namespace bulwark {

void TutorialController::Start() {
    for (const Ref<GameObject>& o : {coverArrow, arrow})
        if (GameObject* g = o.Get()) g->SetActive(false);
    GameController* gc = GameController::current.Get();
    if (!gc || gc->GetGameStatus()->gameSaves.tutorialSeen) return;
    if (GameObject* player = world().FindWithTag("Player")) playerTransform = &player->transform();
    // Hidden until step 4 switches it on again.
    if (GameObject* b = secondaryButton.Get()) b->SetActive(false);
    ButtonsController::onButtonDown.Add(this, &TutorialController::HandleClick);
    NextTutorialStep();
    Log::Info("INITIALIZE TUTORIAL");
}

void TutorialController::OnDestroy() {
    ButtonsController::onButtonDown.RemoveAll(this);
}

void TutorialController::HandleClick(GameObject* button) {
    if (!button) return;
    // The panel buttons are told apart by object name, so renaming one in the content cuts it off
    // from the tutorial.
    if (button->name() == "NextButton_Tutorial")
        NextTutorialStep();
    else if (button->name() == "CloseButton_Tutorial")
        if (InGameController* hud = inGameController.Get()) hud->CloseTutorial();
}

void TutorialController::Whiten(GameObject* object) {
    // White is the picture's own colour: the tint goes back to neutral at once.
    if (auto* image = object ? object->GetComponent<ui::Image>() : nullptr)
        image->CrossFadeColor(Color::White(), 0, true);
}

void TutorialController::CheckForIndicators() {
    if (GameObject* player = world().FindWithTag("Player"))
        if (auto* inventory = player->GetComponent<ItemInventory>()) inventory->CheckForIndicators();
}

void TutorialController::NextTutorialStep() {
    InGameController* hud = inGameController.Get();
    if (!hud) return;
    // Must come before the switch, which acts on the step number the HUD holds after this call.
    hud->ShowTutorialNextStep();
    switch (hud->tutorialStep) {
        case 2:
            if (TouchPad* pad = touchpadControl.Get()) pad->activated = true;
            break;
        case 4:
            if (GameObject* b = secondaryButton.Get()) b->SetActive(true);
            break;
        case 5:
            // This pulse has no end of its own; it runs until the StopAllCoroutines of step 6.
            HighlightButton(secondaryButton.Get(), pulseFrom, pulseTo);
            break;
        case 6:
            // Stopped before the whitening, or the pulse would tint the button again. Stopping
            // alone is not enough, since the button would keep the tint it had reached.
            StopAllCoroutines();
            Whiten(secondaryButton.Get());
            if (GameObject* a = flyArrow.Get()) a->SetActive(true);
            CheckForIndicators();
            break;
        case 7:
            StopAllCoroutines();
            // The panel is two parents above the image container; if a link is missing, nothing is
            // whitened.
            if (Transform* strip = hud->inventoryImageContainer.Get())
                if (Transform* window = strip->parent())
                    if (Transform* panel = window->parent()) Whiten(&panel->gameObject());
            break;
        case 9:
            StopAllCoroutines();
            CheckForIndicators();
            break;
        default:
            break;
    }
}

void TutorialController::HighlightButton(GameObject* object, Color startColor, Color endColor) {
    if (object) StartCoroutine(Pulse(object, startColor, endColor, true, false));
}

void TutorialController::HighlightButtonOnce(GameObject* object, Color startColor, Color endColor) {
    if (object) StartCoroutine(Pulse(object, startColor, endColor, true, true));
}

// Takes a Ref rather than a pointer because the object may be destroyed during a wait; it is
// fetched anew on each pass, and the routine ends once it is gone.
Routine TutorialController::Pulse(Ref<GameObject> object, Color startColor, Color endColor, bool isHighlited,
                                  bool once) {
    for (;;) {
        GameObject* o = object.Get();
        if (!o) co_return;
        // The pulse tints the picture, so its own colour comes back when it ends.
        if (auto* image = o->GetComponent<ui::Image>())
            image->CrossFadeColor(isHighlited ? endColor : startColor, pulseSeconds, true);
        co_await Wait::RealSeconds(pulseSeconds);
        if (once) co_return;
        // The target colour alternates, so with pulseSeconds at 0.5 a full cycle to endColor and
        // back to startColor takes one second.
        isHighlited = !isHighlited;
    }
}

}  // namespace bulwark
