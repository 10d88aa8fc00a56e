/*
 * Drives the pause when it is opened as a popup of its own. Start writes the score and the suit's
 * experience once, and PerformClickActions then handles each click by the button's name. It uses
 * the same button names, exit flag and settings and mute helpers as PausePopup, so a change to
 * those affects both.
 */
#include "menus/PausePopupController.h"

#include "menus/PausePopup.h"
#include "mission/InGameController.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/GameController.h"
#include "shell/SafeIndex.h"
#include "shell/SoundController.h"

namespace bulwark {

void PausePopupController::Start() {
    if (ui::Text* t = currentScore.Get()) t->SetText(GeneralNumber(InGameController::LevelScore()));
    if (GameController* gc = GameController::current.Get())
        if (ui::Text* t = totalXP.Get()) {
            const GameSaves& s = gc->GetGameStatus()->gameSaves;
            t->SetText(GeneralNumber(ValueAt(s.money, s.currentPlayer, 0.0f)));
        }
}

void PausePopupController::PerformClickActions(GameObject* button) {
    if (!button) return;
    GameController* gc = GameController::current.Get();
    // Played before the name is looked at, so a button with no action below still sounds.
    if (gc && gc->GetSoundController())
        gc->GetSoundController()->AddFxSound(GameController::soundHolder.Get(), "ButtonSound", false);
    GameObject* hudObject = world().Find("InGame");
    InGameController* hud = hudObject ? hudObject->GetComponent<InGameController>() : nullptr;
    const std::string& name = button->name();
    if (name == "ResumeButton_PausePopup") {
        ClosePopup();
        if (hud) hud->ActivateInterface();
        InGameController::ResumeMission();
    } else if (name == "RestartButton_PausePopup" || name == "MenuButton_PausePopup") {
        // The comparison gives true for menu and false for restart, and has to be stored before
        // the exit popup opens.
        InGameController::areYouSure = name == "MenuButton_PausePopup";
        if (hud) hud->ShowExitPopup();
    } else if (name == "SettingsButton_PausePopup") {
        OpenSettings(gameObject());
    } else if (name == "SoundButton_PausePopup") {
        ToggleListenerVolume(button->GetComponent<ui::Button>(), soundOn, soundOff);
    }
}

}  // namespace bulwark
