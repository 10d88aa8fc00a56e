/*
 * Copies the layout of the save's current mission into the world as the component wakes; without a
 * game controller or status it falls back to mission 0, "GameLevel 1".
 */
#include "mission/StageController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/storage/Resources.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"

namespace bulwark {

std::string StageController::LayoutPath(int mission) {
    return "GameLevel " + std::to_string(mission + 1);
}

void StageController::Awake() {
    GameController* gc = GameController::current.Get();
    gameStatus = gc ? gc->GetGameStatus() : nullptr;
    const int mission = gameStatus ? gameStatus->gameSaves.currentMission : 0;
    const std::string path = LayoutPath(mission);
    // Checked before copying: an index with no template is logged and the scene stays without a
    // layout.
    if (!Resources::HasTemplate(path)) {
        Log::Error("StageController: there is no layout \"" + path + "\"");
        return;
    }
    world().Instantiate(path);
}

}  // namespace bulwark
