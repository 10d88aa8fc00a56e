#include "shell/GameStatus.h"

#include <utility>

#include "shell/SaveController.h"

namespace bulwark {

void GameStatus::LoadGameStatus(GameSaves saves) {
    gameSaves = std::move(saves);
    if (SaveController* store = ProvideSaveController()) saveManager = store;
}

void GameStatus::SaveGameStatus() {
    // The store holds no state, so a status used before the controller exists
    // (tools, tests) can write through a private one.
    static SaveController fallback;
    SaveController* store = saveManager ? saveManager : &fallback;
    store->SaveData(gameSaves, SaveController::gamePropertiesFilename, SaveController::gameSavePath());
}

}  // namespace bulwark
