/*
 * Sorts a click on the revive popup by the button's object name into restart, menu or revive. The
 * first choice sets `done_`, and later clicks are ignored until ResetPopup clears it. Restart and
 * menu share one path and differ in the last call.
 */
#include "menus/RevivePopupController.h"

#include "menus/MissionExit.h"
#include "mission/InGameController.h"
#include "platform/core/World.h"
#include "player/MissionLevel.h"
#include "shell/GameController.h"
#include "shell/SoundController.h"

namespace bulwark {

void RevivePopupController::ResetPopup() {
    GenericPopup::ResetPopup();
    done_ = false;
}

void RevivePopupController::PerformClickActions(GameObject* button) {
    GameController* gc = GameController::current.Get();
    if (!button || !gc || done_) return;
    const std::string& name = button->name();
    if (name == "RestartButton_GameOverPopup" || name == "MenuButton_GameOverPopup") {
        done_ = true;
        DisablePopup();
        gc->GetGameStatus()->gameSaves.currentObjective = 0;
        // Banked once here, ahead of both exits, because either one leaves the mission whose
        // tallies are being counted.
        MissionExit::BankTallies(*gc, 1, true);
        if (name == "MenuButton_GameOverPopup")
            MissionExit::BackToMenus(*gc);
        else
            MissionExit::Restart(*gc);
    } else if (name == "ReviveButton_GameOverPopup") {
        done_ = true;
        if (SoundController* sound = gc->GetSoundController()) sound->FadeOutLoop();
        InGameController::ResumeMission();
        world().Destroy(&gameObject());
        InGameController::ReviveMission();
    }
}

}  // namespace bulwark
