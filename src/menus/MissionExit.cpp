/*
 * Carries out the steps that end a mission, working on the game controller's tallies and its live
 * save record. Banking changes the record in memory, and only Save writes it out, so a caller that
 * passes `save` as false has to call Save later.
 */
#include "menus/MissionExit.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/PlatformServices.h"
#include "shell/AssetsController.h"
#include "shell/GameConfig.h"
#include "shell/GameController.h"
#include "shell/SafeIndex.h"
#include "shell/SoundController.h"

namespace bulwark::MissionExit {

namespace {
constexpr const char* kMenuMusic = "MainSounds/Main Menu/VRX - Main Menu";
}

void BankTallies(GameController& gc, int multiplier, bool save) {
    GameSaves& s = gc.GetGameStatus()->gameSaves;
    // With 40 parts and a multiplier of 2 the save gains 80.
    s.parts += multiplier * gc.currentParts;
    // A current suit without a points entry is skipped, though its tally is cleared below all the
    // same.
    if (int32_t* points = At(s.levelPoints, s.currentPlayer)) *points += multiplier * gc.currentUpgradePoints;
    gc.currentParts = 0;
    gc.currentUpgradePoints = 0;
    if (save) Save(gc);
}

void Save(GameController& gc) {
    try {
        gc.GetGameStatus()->SaveGameStatus();
    } catch (const std::exception& e) {
        Log::Error(std::string("The save file could not be written: ") + e.what());
    }
}

void Restart(GameController& gc) {
    gc.GetAssetsController()->LoadNewScene(SceneNames::Game, true);
}

void BackToMenus(GameController& gc) {
    SoundController* sound = gc.GetSoundController();
    sound->FadeOutLoop();
    gc.GetAssetsController()->LoadNewScene(SceneNames::Upgrade, true);
    sound->AddLoopSound(GameController::soundHolder.Get(), kMenuMusic, true, true);
}

void KeepMissionInRange(GameController& gc) {
    GameSaves& s = gc.GetGameStatus()->gameSaves;
    const auto count = static_cast<int32_t>(gc.GetGameConfig()->missions.size());
    // With 10 missions a current mission of 10 becomes 9. The count is tested first because
    // std::clamp needs a lower bound no greater than the upper one.
    if (count > 0) s.currentMission = std::clamp(s.currentMission, 0, count - 1);
}

void ShowInterstitial(GameController& gc) {
    if (!gc.GetAssetsController()) return;
    PlatformServices::Of(gc.world()).ads().ShowInterstitial();
}

}  // namespace bulwark::MissionExit
