#pragma once
// Where the designer data is read from: the folder given with --content-dir, else
// $BULWARK_CONTENT_DIR, else the content folder the build was configured with. Tests and designers
// point the game at a copy to try changes without a rebuild.

#include <string>

namespace bulwark {

class ContentFolder {
public:
    // The folder in use.
    static std::string Path();
    // A file in it ("game_config.json", "scenes/arena.json").
    static std::string File(const std::string& name);
    // Chooses the folder (the command line's choice); an empty text goes back to the fallbacks.
    static void Set(const std::string& folder);
    static void Reset() { Set(""); }
};

}  // namespace bulwark
