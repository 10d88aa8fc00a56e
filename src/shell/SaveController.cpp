/*
 * Writes the GameSaves record to disk and reads it back, around one shared state that remembers
 * the outcome and which file needs protecting. Loading sets that protection: a file with unknown
 * members is marked for a copy before the next write, and a damaged one that cannot be copied is
 * barred from writing. Saving checks both marks before it touches the disk, so a load has to come
 * before the first save. Background writes report only when polled, which saving, loading and
 * resetting do first.
 */
#include "shell/SaveController.h"

#include <filesystem>
#include <utility>

#include "platform/core/Log.h"
#include "platform/storage/BackgroundFileWriter.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "shell/save/NrbfReader.h"
#include "shell/save/NrbfWriter.h"
#include "shell/save/SaveLimits.h"

namespace bulwark {
namespace {

SaveControllerProvider& Provider() {
    static SaveControllerProvider provider;
    return provider;
}

struct StoreState {
    SaveStatus status;
    bool background = false;
    // A newer build's file, copied aside before the first write over it.
    std::string backupBeforeWrite;
    // A damaged file that could not be copied aside: never written over.
    std::string neverOverwrite;
};

// Shared by all SaveController instances and its static methods, and built on first use.
StoreState& State() {
    static StoreState state;
    return state;
}

// The text goes away with the next successful write, while the count stays until ResetStatus.
void NoteWriteFailure(const std::string& reason) {
    SaveStatus& status = State().status;
    status.writeError = reason;
    ++status.failedWrites;
}

// The path as the store joins it, so the guards below match whichever caller names the file.
std::string Normal(const std::string& path) {
    // Works on the text alone, without touching the disk or resolving links: "a/./b" and
    // "a/x/../b" both become "a/b".
    return std::filesystem::path(path).lexically_normal().string();
}

}  // namespace

std::string SaveController::gameSavePath() {
    return DataFolder::Path() + "/";
}

void SaveController::SaveData(const GameSaves& dataToSave, const std::string& fileName,
                              const std::string& customFilePath) {
    PollWrites();
    StoreState& state = State();
    const std::string path = customFilePath + fileName;
    const std::string normal = Normal(path);
    try {
        // Checked before anything is copied or written, so a record that is too large leaves the
        // files and the marks as they were.
        if (const std::string fault = nrbf::CheckSaveLimits(dataToSave); !fault.empty())
            throw std::runtime_error("the record is beyond what a save holds: " + fault);
        if (!state.neverOverwrite.empty() && state.neverOverwrite == normal)
            throw std::runtime_error("the damaged save at " + path +
                                     " could not be kept aside, so it is not written over");
        // Happens once per mark. If the copy throws, the mark stays, nothing is written, and the
        // next save tries the copy again.
        if (!state.backupBeforeWrite.empty() && state.backupBeforeWrite == normal) {
            state.status.keptAside = KeepCopyAside(path, "newer", kKeptCopies);
            state.backupBeforeWrite.clear();
            Log::Info("The save from a newer build was kept as " + state.status.keptAside);
        }
        nrbf::MemoryStreamBuffer buffer;
        nrbf::WriteGameSaves(dataToSave, buffer);
        // The whole backing store goes to disk, zero padding included, as the format has always been
        // written. The replacement is atomic so a failed write keeps the previous save.
        const auto bytes = buffer.Backing();
        // The result is not known yet here, so writeError keeps its value until PollWrites takes
        // the outcome.
        if (state.background) {
            BackgroundFileWriter::Instance().Write(path, {bytes.begin(), bytes.end()});
            return;
        }
        WriteFileAtomically(path, bytes.data(), bytes.size());
        state.status.writeError.clear();
    } catch (const std::exception& e) {
        NoteWriteFailure(e.what());
        throw;
    }
}

std::optional<std::vector<uint8_t>> SaveController::ReadFromFile(const std::string& fileName,
                                                                 const std::string& customFilePath) {
    const std::string path = customFilePath + fileName;
    std::error_code ec;
    // Only a definite "not found" counts as absent. A status error, such as a folder that denies
    // access, goes on to the bounded read, so defaults are not written over a file that may exist.
    const auto type = std::filesystem::status(path, ec).type();
    if (type == std::filesystem::file_type::not_found) {
        Log::Info(path + " does not exist-> set default value");
        SaveStatus& status = State().status;
        // Written at once, even when saves go to the worker: start-up must know whether it worked.
        const bool background = State().background;
        // SaveData goes by this flag; it is put back after success and failure alike, so the
        // chosen mode survives a throw.
        State().background = false;
        try {
            SaveData(GameSaves(), fileName, customFilePath);
            State().background = background;
            status.load = SaveStatus::Load::Created;
        } catch (const std::exception& e) {
            State().background = background;
            status.load = SaveStatus::Load::CreateFailed;
            status.reason = e.what();
            Log::Error(std::string("Could not write the save: ") + e.what());
        }
        return std::nullopt;
    }
    std::string bytes;
    std::string error;
    if (!ReadFileBounded(path, nrbf::SaveLimits::kMaxFileBytes, bytes, error))
        throw SaveFormatError("cannot read the file: " + error);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

GameSaves SaveController::LoadData(const std::string& fileName, const std::string& customFilePath) {
    // Whatever is still being written lands first, and what a killed run left half-written goes.
    FinishWrites();
    const std::string path = customFilePath + fileName;
    // Has to follow FinishWrites, as the temporary of a write still in progress could be taken for
    // a stale one.
    RemoveStaleTemporaries(path);
    StoreState& state = State();
    // Only the load results are reset; writeError and failedWrites describe writes and carry over.
    state.status.load = SaveStatus::Load::NotLoaded;
    state.status.reason.clear();
    state.status.keptAside.clear();
    try {
        std::optional<std::vector<uint8_t>> bytes = ReadFromFile(fileName, customFilePath);
        // ReadFromFile has already set Created or CreateFailed, so the status is left alone.
        if (!bytes) return GameSaves();
        nrbf::ReadInfo info;
        std::optional<GameSaves> saves = nrbf::ReadGameSaves(*bytes, {}, &info);
        // A message whose root is some other record gives defaults too.
        if (!saves) throw SaveFormatError("its root object is not a GameSaves record");
        if (info.unknownMembers) {
            state.status.load = SaveStatus::Load::Newer;
            // Only the path is noted here. The copy waits for SaveData, so a run that does not
            // save makes none.
            state.backupBeforeWrite = Normal(path);
            Log::Warning(path +
                         " was written by a newer build: its fields that this build knows are loaded, "
                         "and the file is kept aside before the first save");
        } else {
            state.status.load = SaveStatus::Load::Loaded;
        }
        return std::move(*saves);
    } catch (const std::exception& e) {
        Log::Warning("Error reading file " + fileName + ": " + e.what() + ". Returning default values.");
        state.status.load = SaveStatus::Load::Damaged;
        state.status.reason = e.what();
        // The player's progress may still be recovered from it (bulwark-save dump --salvage).
        try {
            // Once the copy exists the path is not barred, and the next save may replace the
            // damaged file.
            state.status.keptAside = KeepCopyAside(path, "damaged", kKeptCopies);
            Log::Warning("The damaged save was kept as " + state.status.keptAside);
        } catch (const std::exception& copy) {
            state.neverOverwrite = Normal(path);
            Log::Error(std::string("The damaged save could not be kept aside (") + copy.what() +
                       "); it will not be written over");
        }
        return GameSaves();
    }
}

std::vector<uint8_t> SaveController::Serialize(const GameSaves& data) {
    nrbf::MemoryStreamBuffer buffer;
    nrbf::WriteGameSaves(data, buffer);
    const auto message = buffer.Message();
    return {message.begin(), message.end()};
}

std::optional<GameSaves> SaveController::Deserialize(std::span<const uint8_t> bytes) {
    return nrbf::ReadGameSaves(bytes);
}

void SaveController::ClearAllData() {
    Preferences::DeleteAll();
}

void SaveController::SetWriteInBackground(bool on) {
    // Queued writes land before the switch, so an older one cannot overtake a later immediate
    // write.
    if (!on) FinishWrites();
    State().background = on;
}

bool SaveController::WriteInBackground() {
    return State().background;
}

// Outcomes are applied in turn, so writeError follows the last one while failedWrites counts each
// failure: a failure and then a success leave no text but a count raised by one.
void SaveController::PollWrites() {
    for (const BackgroundFileWriter::Outcome& outcome : BackgroundFileWriter::Instance().TakeOutcomes()) {
        if (outcome.error.empty()) {
            State().status.writeError.clear();
            continue;
        }
        NoteWriteFailure(outcome.error);
        Log::Error("The save file could not be written: " + outcome.error);
    }
}

void SaveController::FinishWrites() {
    // Waiting comes first, as a poll made earlier would miss writes still under way.
    BackgroundFileWriter::Instance().WaitIdle();
    PollWrites();
}

const SaveStatus& SaveController::Status() {
    return State().status;
}

void SaveController::ResetStatus() {
    // Drained first, else an old write's outcome could land in the fresh state. The reset also
    // drops both file marks and turns background writing off.
    FinishWrites();
    State() = StoreState{};
}

void SetSaveControllerProvider(SaveControllerProvider provider) {
    Provider() = std::move(provider);
}

SaveController* ProvideSaveController() {
    // Calling an empty std::function would throw, so having no provider gives nullptr instead.
    return Provider() ? Provider()() : nullptr;
}

}  // namespace bulwark
