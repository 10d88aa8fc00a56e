#pragma once
// The save store: the single GameSaves record in the file "GameSaves" of the data folder, as one
// MS-NRBF message (see shell/save/). Holds no state of its own; the game controller owns one.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/GameSaves.h"

namespace bulwark {

// A save message that cannot be read (damaged, truncated, foreign or hostile bytes).
class SaveFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SaveController {
public:
    // The save file's name, without an extension.
    static inline const std::string gamePropertiesFilename = "GameSaves";
    // The data folder followed by "/". Read on every call so a changed data folder (--data-dir,
    // tests) is honoured.
    static std::string gameSavePath();

    // Serializes the record and replaces `customFilePath` + `fileName` atomically (temporary file,
    // flush, rename), padded with zero bytes like the in-memory buffer it was built in. A failed
    // write throws std::runtime_error and leaves the previous file untouched.
    void SaveData(const GameSaves& dataToSave, const std::string& fileName,
                  const std::string& customFilePath);
    // The stored record; a new default record when there is no readable file (logged).
    GameSaves LoadData(const std::string& fileName, const std::string& customFilePath);
    // The file's bytes; when the file does not exist a default record is written there and nothing
    // is returned.
    std::optional<std::vector<uint8_t>> ReadFromFile(const std::string& fileName,
                                                     const std::string& customFilePath);

    // The MS-NRBF message (without padding).
    static std::vector<uint8_t> Serialize(const GameSaves& data);
    // Reads a message. nullopt when its root is a record of another type; SaveFormatError when the
    // bytes are not a valid message of this game's records.
    static std::optional<GameSaves> Deserialize(std::span<const uint8_t> bytes);

    // Deletes every key of the preference store (the save file stays).
    void ClearAllData();
};

// Where GameStatus::LoadGameStatus fetches the store from. The game controller installs a provider
// returning its GetSaveController(); until then (tools, tests) LoadGameStatus keeps the store it has.
using SaveControllerProvider = std::function<SaveController*()>;
void SetSaveControllerProvider(SaveControllerProvider provider);
SaveController* ProvideSaveController();

}  // namespace bulwark
