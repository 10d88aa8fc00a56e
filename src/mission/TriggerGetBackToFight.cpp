/*
 * Turns trigger contacts of the player's suit into a class-wide event that shows or hides the
 * panel; other bodies are ignored.
 */
#include "mission/TriggerGetBackToFight.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "player/PlayerControllerNew.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"

namespace bulwark {

void TriggerGetBackToFight::Start() {
    if (!isTutorialTrigger) return;
    GameController* gc = GameController::current.Get();
    // Without a game controller a tutorial trigger stays active.
    if (gc && gc->GetGameStatus()->gameSaves.tutorialSeen) gameObject().SetActive(false);
}

void TriggerGetBackToFight::OnTriggerEnter(Collider& other) {
    // The collider that enters may belong to a child of the tagged suit.
    if (PlayerControllerNew::FindParentWithTag(&other.gameObject(), "Player"))
        TriggerShowPanelGetBackToFightEvent(true);
}

void TriggerGetBackToFight::OnTriggerExit(Collider& other) {
    if (PlayerControllerNew::FindParentWithTag(&other.gameObject(), "Player"))
        TriggerShowPanelGetBackToFightEvent(false);
}

}  // namespace bulwark
