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

// What became of the save file at start-up and of the writes since, for the log, the headless report
// and the window's notice.
struct SaveStatus {
    enum class Load : uint8_t {
        NotLoaded,
        Loaded,
        Created,       // there was no file; a default record was written
        CreateFailed,  // there was no file, and none could be written
        Damaged,       // the file did not load; defaults, the file kept aside
        Newer          // written by a newer build; what this build knows, the file kept before a write
    };
    Load load = Load::NotLoaded;
    // Why the file did not load or could not be created.
    std::string reason;
    // Where the damaged file (or the newer build's file) was copied.
    std::string keptAside;
    // The last write's failure; empty once a write succeeds.
    std::string writeError;
    // Failed writes so far, so a notice can tell a new failure from one already shown.
    uint64_t failedWrites = 0;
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
    // write throws std::runtime_error and leaves the previous file untouched; so does a record beyond
    // the save's limits (shell/save/SaveLimits.h). A file from a newer build is copied aside before
    // the first write over it; a damaged file that could not be copied aside is never written over.
    void SaveData(const GameSaves& dataToSave, const std::string& fileName,
                  const std::string& customFilePath);
    // The stored record; a new default record when there is no readable file (logged, and the file
    // copied aside as "GameSaves.damaged-<time>"). Removes temporaries a killed write left behind.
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

    // Saves are serialized on the caller's thread and written, flushed and renamed on a worker
    // (see BackgroundFileWriter) when this is on; the game switches it on, tools and tests write at
    // once. A failure then reaches the log and the status at the next PollWrites.
    static void SetWriteInBackground(bool on);
    static bool WriteInBackground();
    // Takes the outcomes of finished background writes into the status (logging each failure).
    static void PollWrites();
    // Waits for every queued write, then polls.
    static void FinishWrites();
    static const SaveStatus& Status();
    static void ResetStatus();

    // How many damaged or newer files are kept beside the save.
    static constexpr size_t kKeptCopies = 3;
};

// Where GameStatus::LoadGameStatus fetches the store from. The game controller installs a provider
// returning its GetSaveController(); until then (tools, tests) LoadGameStatus keeps the store it has.
using SaveControllerProvider = std::function<SaveController*()>;
void SetSaveControllerProvider(SaveControllerProvider provider);
SaveController* ProvideSaveController();

}  // namespace bulwark
