// bulwark-save: inspect and mend save files.
//   bulwark-save dump FILE            print every field of the save as JSON
//   bulwark-save dump --salvage FILE  print what can be recovered from a damaged save (a truncated
//                                     file, a bad record): lost fields show their defaults
//   bulwark-save write FILE < JSON    write a save from JSON (missing fields keep their defaults)
// Both refuse what the game itself would refuse: files and records beyond the save's limits.

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/storage/DataFolder.h"
#include "shell/SaveController.h"
#include "shell/SaveJson.h"
#include "shell/save/NrbfReader.h"
#include "shell/save/SaveLimits.h"

using namespace bulwark;

namespace {

// The JSON of the largest save within the limits is a few megabytes.
constexpr size_t kMaxJsonBytes = size_t{32} << 20;

int Usage() {
    std::cerr << "usage: bulwark-save dump [--salvage] FILE\n"
                 "       bulwark-save write FILE < JSON\n";
    return 2;
}

int Dump(const std::string& path, bool salvage) {
    std::string bytes;
    std::string error;
    if (!ReadFileBounded(path, nrbf::SaveLimits::kMaxFileBytes, bytes, error)) {
        std::cerr << "bulwark-save: cannot read " << path << ": " << error << "\n";
        return 1;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    try {
        std::optional<GameSaves> saves;
        if (salvage) {
            std::string fault;
            saves = nrbf::SalvageGameSaves({data, bytes.size()}, fault);
            if (saves && !fault.empty())
                std::cerr << "bulwark-save: " << path << " is damaged (" << fault
                          << "); fields read before the fault are shown, the rest have their defaults\n";
        } else {
            saves = SaveController::Deserialize({data, bytes.size()});
        }
        if (!saves) {
            std::cerr << "bulwark-save: " << path
                      << " is damaged: its root object is not a GameSaves record\n";
            return 1;
        }
        std::cout << SaveToJsonText(*saves) << "\n";
        return 0;
    } catch (const SaveFormatError& e) {
        std::cerr << "bulwark-save: " << path << " is damaged: " << e.what()
                  << (salvage ? "\n" : " (dump --salvage recovers what precedes the fault)\n");
        return 1;
    }
}

// Standard input up to the bound: a stream with no end (a device, a pipe that never closes) stops there.
bool ReadInput(std::string& text) {
    char chunk[65536];
    while (std::cin.read(chunk, sizeof chunk) || std::cin.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(std::cin.gcount()));
        if (text.size() > kMaxJsonBytes) return false;
    }
    return true;
}

int Write(const std::string& path) {
    std::string text;
    if (!ReadInput(text)) {
        std::cerr << "bulwark-save: refused: the JSON is larger than " << kMaxJsonBytes << " bytes\n";
        return 1;
    }
    GameSaves saves;
    try {
        saves = SaveFromJsonText(text);
    } catch (const SaveJsonError& e) {
        std::cerr << "bulwark-save: refused: " << e.what() << "\n";
        return 1;
    }
    if (const std::string fault = nrbf::CheckSaveLimits(saves); !fault.empty()) {
        std::cerr << "bulwark-save: refused: " << fault << "\n";
        return 1;
    }
    // Split the path the way the store joins it back.
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    try {
        SaveController().SaveData(saves, name, folder);
    } catch (const std::exception& e) {
        std::cerr << "bulwark-save: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "dump" && std::string(argv[2]) == "--salvage")
        return Dump(argv[3], true);
    if (argc != 3) return Usage();
    const std::string command = argv[1];
    if (command == "dump") return Dump(argv[2], false);
    if (command == "write") return Write(argv[2]);
    return Usage();
}
