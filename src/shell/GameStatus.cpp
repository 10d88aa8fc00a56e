#include "shell/GameStatus.h"

#include "shell/SaveController.h"

namespace bulwark {

void GameStatus::LoadGameStatus(GameSaves saves) {
    // Copied in, not moved: the arrays keep their storage where it is large enough, so an entry
    // reached before the load (a suit by its index) is the same entry after it.
    gameSaves = saves;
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
