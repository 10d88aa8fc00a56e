#pragma once
// The persistent data folder: `--data-dir`, else $BULWARK_DATA_DIR, else $XDG_DATA_HOME/bulwark,
// else ~/.local/share/bulwark. Created on first use.

#include <string>

namespace bulwark {

class DataFolder {
public:
    // Overrides the folder (the --data-dir flag, tests).
    static void Set(std::string path);
    // The folder, without a trailing slash.
    static const std::string& Path();
    static void Reset();
};

// Writes `bytes` to `path` through a temporary file in the same folder, flushed and renamed into place,
// so a crash or a full disk never leaves a half-written file. Throws std::runtime_error on failure
// (the previous file is then untouched).
void WriteFileAtomically(const std::string& path, const void* data, size_t size);
// Reads a whole file; false when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace bulwark
