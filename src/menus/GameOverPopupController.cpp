/*
 * Shows the mission's result and sees to it that its tallies are banked once per opening. Start
 * fills in the labels and starts the score count; PerformClickActions then either calls Leave at
 * once or starts a rewarded video that reports to CompleteMethod. Leave and CompleteMethod both
 * check banked_ and set it before banking, so whichever comes first shuts out the other. While a
 * video is pending, waitingForReward_ keeps the buttons from acting.
 */
#include "menus/GameOverPopupController.h"

#include <cmath>

#include "menus/MissionExit.h"
#include "menus/PausePopup.h"
#include "mission/InGameController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/PlatformServices.h"
#include "platform/tween/QuickTween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/MissionLevel.h"
#include "shell/GameController.h"
#include "shell/SoundController.h"

namespace bulwark {

const NamedOps* GameOverPopupController::GetNamedOps() const {
    // The score tween in Start calls UpdateScore by this name, so the two strings must match.
    static const NamedOps ops =
        NamedOps(GenericPopup::GetNamedOps()).Add("UpdateScore", &GameOverPopupController::UpdateScore);
    return &ops;
}

void GameOverPopupController::Awake() {
    GenericPopup::Awake();
}

void GameOverPopupController::ResetPopup() {
    GenericPopup::ResetPopup();
    // Both guards have to be cleared for a new opening, or the buttons would stay dead after the
    // first use.
    banked_ = false;
    waitingForReward_ = false;
    UpdateScore(0);
}

void GameOverPopupController::Start() {
    GameController* gc = GameController::current.Get();
    if (!gc) return;
    if (ui::Text* t = abilityPointsText.Get()) t->SetText(std::to_string(gc->currentUpgradePoints));
    if (ui::Text* t = partsText.Get()) t->SetText(std::to_string(gc->currentParts));
    ShowSuitExperience(*gc->GetGameStatus(), levelText.Get(), levelFormat, xpSlider.Get());
    if (SoundController* sound = gc->GetSoundController()) {
        sound->SetMusicVolume(0);
        sound->SetFxVolume(0);
    }
    const bool won = MissionLevel::gameWon;
    if (ui::Text* t = gameOverText.Get()) {
        t->SetText(won ? winText : lossText);
        t->SetColor(won ? winColor : lossColor);
    }
    // A win changes only the button's look; a click leads to Leave(false) after a win and a loss
    // alike.
    if (ui::Button* restart = restartButton.Get()) {
        if (Transform* image = restart->transform().Find("Icon"))
            if (auto* i = image->gameObject().GetComponent<ui::Image>())
                if (auto sprite = won ? continueSprite : restartSprite) i->SetSprite(sprite);
        if (Transform* label = restart->transform().Find("Label"))
            if (auto* t = label->gameObject().GetComponent<ui::Text>())
                t->SetText(won ? continueLabel : restartLabel);
    }
    const float score = InGameController::LevelScore();
    // By name, so a reopened popup builds no function object for it.
    QuickTween::Value(gameObject(), 0, score, timeToAnimate, {})
        .SetIgnoreTimeScale(true)
        .SetOnUpdateCall(gameObject(), "UpdateScore");
}

void GameOverPopupController::UpdateScore(float value) {
    // The tween passes fractions on its way up, so they are rounded first: 1234.6 is shown as
    // 1235.
    if (ui::Text* t = scoreText.Get()) t->SetText(GeneralNumber(std::round(value)));
}

void GameOverPopupController::Leave(bool toMenus) {
    GameController* gc = GameController::current.Get();
    // Without a controller nothing is marked as banked, so a later click can still try.
    if (!gc || banked_) return;
    banked_ = true;
    DisablePopup();
    gc->GetGameStatus()->gameSaves.currentObjective = 0;
    // Comes before BankTallies both here and in CompleteMethod; keep that order in the two places.
    MissionExit::KeepMissionInRange(*gc);
    MissionExit::BankTallies(*gc, 1, true);
    if (toMenus)
        MissionExit::BackToMenus(*gc);
    else
        MissionExit::Restart(*gc);
    MissionExit::ShowInterstitial(*gc);
}

void GameOverPopupController::PerformClickActions(GameObject* button) {
    if (!button || banked_ || waitingForReward_) return;
    const std::string& name = button->name();
    if (name == "RestartButton_GameOverPopup") {
        Leave(false);
    } else if (name == "MenuButton_GameOverPopup") {
        Leave(true);
    } else if (name == "RewardedButton_GameOverPopup") {
        GameController* gc = GameController::current.Get();
        if (!gc) return;
        Ref<GameOverPopupController> self = this;
        // The completion is dropped when this popup is gone by then (the player left another way).
        const bool shown = PlatformServices::Of(world()).ads().ShowRewardedVideo(
            [self](const RewardedResult& r) {
                if (self) self->CompleteMethod(r.watched, r.network);
            },
            &gameObject());
        // Returning before the waiting flag is set keeps the restart and menu buttons usable when
        // there is no video.
        if (!shown) {
            Log::Info("No rewarded video to show");
            return;
        }
        // CompleteMethod accepts a result only while this is set, and clicks are ignored until it
        // has answered.
        waitingForReward_ = true;
        DisablePopup();
        if (SoundController* sound = gc->GetSoundController()) sound->FadeOutLoop();
    }
}

void GameOverPopupController::CompleteMethod(bool completed, const std::string& advertiser) {
    Log::Info("Closed rewarded from: " + advertiser + " -> Completed " + (completed ? "True" : "False"));
    GameController* gc = GameController::current.Get();
    // Drops a completion that nobody is waiting for, or one that comes after the tallies were
    // banked.
    if (!gc || banked_ || !waitingForReward_) return;
    waitingForReward_ = false;
    banked_ = true;
    MissionExit::KeepMissionInRange(*gc);
    // A video watched to the end passes 2 as the factor; one closed early passes 1, the same as
    // leaving without a video.
    MissionExit::BankTallies(*gc, completed ? 2 : 1, true);
    Log::Info("receive multiply reward");
    ClosePopup();
    // Both outcomes go back to the menus; the video offers no way to restart the mission.
    MissionExit::BackToMenus(*gc);
}

void GameOverPopupController::InterstitialClosed(const std::string& advertiser) {
    Log::Info("Interstitial closed from: " + advertiser + " -> Resume Game ");
}

}  // namespace bulwark
