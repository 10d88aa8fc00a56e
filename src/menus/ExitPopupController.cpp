/*
 * Answers the exit question once per opening. Both answers set done_ first, so a second click does
 * nothing until ResetPopup clears it; "No" uncovers what was behind, while "Yes" banks the tallies
 * and then leaves or restarts.
 */
#include "menus/ExitPopupController.h"

#include "menus/MissionExit.h"
#include "mission/InGameController.h"
#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "shell/GameController.h"

namespace bulwark {

void ExitPopupController::ResetPopup() {
    GenericPopup::ResetPopup();
    done_ = false;
}

void ExitPopupController::PerformClickActions(GameObject* button) {
    GameController* gc = GameController::current.Get();
    if (!button || !gc || done_) return;
    const std::string& name = button->name();
    if (name == "NoButton_ExitPopup") {
        done_ = true;
        ClosePopup();
        if (GameObject* hud = world().Find("InGame"))
            if (auto* controller = hud->GetComponent<InGameController>()) controller->DeactivateInterface();
        // Either popup may be the one behind, so both are looked up and whichever exists is made
        // opaque again.
        for (const char* behind : {"PausePopup", "GameOverPopup"})
            if (GameObject* o = world().Find(behind))
                if (auto* group = o->GetComponent<ui::CanvasGroup>()) group->alpha = 1;
    } else if (name == "YesButton_ExitPopup") {
        done_ = true;
        DisablePopup();
        gc->GetGameStatus()->gameSaves.currentObjective = 0;
        // Banked before the branch below, so restarting and leaving both keep the mission's gains.
        MissionExit::BankTallies(*gc, 1, true);
        MissionExit::ShowInterstitial(*gc);
        if (InGameController::areYouSure)
            MissionExit::BackToMenus(*gc);
        else
            MissionExit::Restart(*gc);
    }
}

}  // namespace bulwark
