// bulwark-save: inspect and mend save files.
//   bulwark-save dump FILE           print every field of the save as JSON
//   bulwark-save write FILE < JSON   write a save from JSON (missing fields keep their defaults)

#include <cstdio>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/storage/DataFolder.h"
#include "shell/SaveController.h"
#include "shell/SaveJson.h"

using namespace bulwark;

namespace {

int Usage() {
    std::cerr << "usage: bulwark-save dump FILE\n"
                 "       bulwark-save write FILE < JSON\n";
    return 2;
}

int Dump(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        std::cerr << "bulwark-save: cannot read " << path << "\n";
        return 1;
    }
    try {
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        std::optional<GameSaves> saves = SaveController::Deserialize({data, bytes.size()});
        if (!saves) {
            std::cerr << "bulwark-save: " << path
                      << " is damaged: its root object is not a GameSaves record\n";
            return 1;
        }
        std::cout << SaveToJsonText(*saves) << "\n";
        return 0;
    } catch (const SaveFormatError& e) {
        std::cerr << "bulwark-save: " << path << " is damaged: " << e.what() << "\n";
        return 1;
    }
}

int Write(const std::string& path) {
    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    GameSaves saves;
    try {
        saves = SaveFromJsonText(text);
    } catch (const SaveJsonError& e) {
        std::cerr << "bulwark-save: refused: " << e.what() << "\n";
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
    if (argc != 3) return Usage();
    const std::string command = argv[1];
    if (command == "dump") return Dump(argv[2]);
    if (command == "write") return Write(argv[2]);
    return Usage();
}
