#pragma once
// The run-time holder of the live save record, created once by the game controller and never saved.
// Every part of the game changes `gameSaves` in place; a load replaces its contents, so references
// to it stay valid. Entries of its arrays are reached by index within a call (see SafeIndex.h), never
// kept across frames: an array that grows moves.

#include "shell/GameSaves.h"

namespace bulwark {

class SaveController;

class GameStatus {
public:
    GameSaves gameSaves;
    // The store that writes it; fetched from the game controller by LoadGameStatus, or set directly.
    SaveController* saveManager = nullptr;

    // Takes the record as the live one and fetches the store (see SetSaveControllerProvider).
    void LoadGameStatus(GameSaves saves);
    // Writes the live record to the save file. A failed write throws std::runtime_error, so the
    // operation that asked for the save stops there.
    void SaveGameStatus();
    void SetSaveController(SaveController* store) { saveManager = store; }
};

}  // namespace bulwark
