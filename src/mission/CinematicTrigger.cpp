/*
 * Checks the objective window first, then whether the collider belongs to the suit. With the
 * default bounds the saved objective is not consulted at all.
 */
#include "mission/CinematicTrigger.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"

namespace bulwark {

void CinematicTrigger::OnTriggerEnter(Collider& other) {
    if (fromObjective > 0 || untilObjective >= 0) {
        GameController* gc = GameController::current.Get();
        GameStatus* status = gc ? gc->GetGameStatus() : nullptr;
        if (!status) return;
        const int objective = status->gameSaves.currentObjective;
        if (objective < fromObjective || (untilObjective >= 0 && objective > untilObjective)) return;
    }
    // The collider may sit on a child of the suit, so the tag is looked for up the whole parent
    // chain.
    for (const Transform* t = &other.transform(); t; t = t->parent())
        if (t->gameObject().CompareTag("Player")) {
            if (GameObject* c = cinematic.Get()) c->SetActive(true);
            gameObject().SetActive(false);
            return;
        }
}

}  // namespace bulwark
