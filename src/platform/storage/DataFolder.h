#pragma once
// The persistent data folder: `--data-dir`, else $BULWARK_DATA_DIR, else $XDG_DATA_HOME/bulwark,
// else ~/.local/share/bulwark. Created on first use.

#include <cstddef>
#include <string>
#include <string_view>

namespace bulwark {

class DataFolder {
public:
    // Overrides the folder (the --data-dir flag, tests).
    static void Set(std::string path);
    // The folder, without a trailing slash.
    static const std::string& Path();
    static void Reset();
};

// Every file the game reads is small; a read whose caller names no bound of its own stops here.
inline constexpr size_t kDefaultMaxReadBytes = size_t{64} << 20;

// Writes `bytes` to `path` through a temporary file in the same folder, flushed, renamed into place
// and the folder flushed after it, so a crash, a power cut or a full disk never leaves a half-written
// file. A symlink at `path` is followed: its target is replaced, the link stays. Throws
// std::runtime_error on failure (the previous file is then untouched).
void WriteFileAtomically(const std::string& path, const void* data, size_t size);
// Removes the temporary files WriteFileAtomically leaves beside `path` when the process dies
// mid-write. Call before the first write of a run. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);
// Copies `path` to `path` + "." + tag + "-<UTC time>" and keeps only the newest `keep` copies with
// that tag. Returns the copy's path; throws std::runtime_error when the copy cannot be made.
std::string KeepCopyAside(const std::string& path, std::string_view tag, size_t keep);

// Reads a regular file of at most `maxBytes`. False with `error` set when it cannot be opened, is not
// a regular file (a folder, a device, a pipe) or is larger than the bound; `error` reads after
// "cannot read FILE: ".
bool ReadFileBounded(const std::string& path, size_t maxBytes, std::string& out, std::string& error);
// Reads a whole file, bounded by kDefaultMaxReadBytes; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace bulwark
