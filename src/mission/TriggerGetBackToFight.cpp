#include "mission/TriggerGetBackToFight.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"

namespace bulwark {

namespace {

// The collider belongs to the suit: its object or one above it is tagged "Player".
bool IsSuit(const Collider& other) {
    for (const Transform* t = &other.transform(); t; t = t->parent())
        if (t->gameObject().CompareTag("Player")) return true;
    return false;
}

}  // namespace

void TriggerGetBackToFight::Start() {
    if (!isTutorialTrigger) return;
    GameController* gc = GameController::current.Get();
    if (gc && gc->GetGameStatus()->gameSaves.tutorialSeen) gameObject().SetActive(false);
}

// The suit has more than one collider: the panel shows as the first enters and hides as the last leaves.
void TriggerGetBackToFight::OnTriggerEnter(Collider& other) {
    if (IsSuit(other) && ++suitColliders_ == 1) TriggerShowPanelGetBackToFightEvent(true);
}

void TriggerGetBackToFight::OnTriggerExit(Collider& other) {
    if (IsSuit(other) && suitColliders_ > 0 && --suitColliders_ == 0)
        TriggerShowPanelGetBackToFightEvent(false);
}

}  // namespace bulwark
