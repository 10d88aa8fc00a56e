#include "shell/SaveController.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "shell/save/NrbfReader.h"
#include "shell/save/NrbfWriter.h"

namespace bulwark {
namespace {

// A save is a few kilobytes; anything far larger is not one, and is not read into memory.
constexpr uintmax_t kMaxSaveFileSize = uintmax_t{16} << 20;

SaveControllerProvider& Provider() {
    static SaveControllerProvider provider;
    return provider;
}

}  // namespace

std::string SaveController::gameSavePath() {
    return DataFolder::Path() + "/";
}

void SaveController::SaveData(const GameSaves& dataToSave, const std::string& fileName,
                              const std::string& customFilePath) {
    nrbf::MemoryStreamBuffer buffer;
    nrbf::WriteGameSaves(dataToSave, buffer);
    // The whole backing store goes to disk, zero padding included, as the format has always been
    // written. The replacement is atomic so a failed write keeps the previous save.
    const auto bytes = buffer.Backing();
    WriteFileAtomically(customFilePath + fileName, bytes.data(), bytes.size());
}

std::optional<std::vector<uint8_t>> SaveController::ReadFromFile(const std::string& fileName,
                                                                 const std::string& customFilePath) {
    const std::string path = customFilePath + fileName;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Log::Info(path + " does not exist-> set default value");
        SaveData(GameSaves(), fileName, customFilePath);
        return std::nullopt;
    }
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw SaveFormatError("cannot read the file: " + ec.message());
    if (size > kMaxSaveFileSize)
        throw SaveFormatError("the file is " + std::to_string(size) + " bytes, too large for a save");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SaveFormatError("cannot open the file");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw SaveFormatError("cannot read the file");
    return bytes;
}

GameSaves SaveController::LoadData(const std::string& fileName, const std::string& customFilePath) {
    try {
        std::optional<std::vector<uint8_t>> bytes = ReadFromFile(fileName, customFilePath);
        if (!bytes) return GameSaves();
        std::optional<GameSaves> saves = Deserialize(*bytes);
        // A message whose root is some other record gives defaults too.
        if (!saves) return GameSaves();
        return std::move(*saves);
    } catch (const std::exception& e) {
        Log::Warning("Error reading file " + fileName + ": " + e.what() + ". Returning default values.");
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

void SetSaveControllerProvider(SaveControllerProvider provider) {
    Provider() = std::move(provider);
}

SaveController* ProvideSaveController() {
    return Provider() ? Provider()() : nullptr;
}

}  // namespace bulwark
