/*
 * Points DataFolder at a directory of its own for the life of an object, and builds, searches and
 * patches raw save bytes so that a test can craft exact messages. Le32 and Str encode single
 * values and Cat joins them; Find, Replace and Poke32 then work on bytes such as those from
 * Serialize. The folder is set through static calls, so TempDataFolder objects must not overlap:
 * the first destructor resets it for both.
 */
#pragma once
// Helpers shared by the save tests: a temporary data folder and byte surgery on save messages.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "shell/SaveController.h"

namespace bulwark::testing {

using Bytes = std::vector<uint8_t>;

// A fresh data folder for one test, removed afterwards.
class TempDataFolder {
public:
    TempDataFolder() {
        static int counter = 0;
        // The process id separates test programs running side by side, and the counter separates
        // folders within one program.
        path_ = std::filesystem::temp_directory_path() /
                ("bulwark-save-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        DataFolder::Set(path_.string());
        Preferences::Reload();
    }
    ~TempDataFolder() {
        DataFolder::Reset();
        Preferences::Reload();
        // The error_code overload reports a failed removal instead of throwing, which would end
        // the program from inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string SaveFile() const { return (path_ / SaveController::gamePropertiesFilename).string(); }

private:
    std::filesystem::path path_;
};

inline Bytes ReadBytes(const std::string& path) {
    std::string s;
    EXPECT_TRUE(ReadWholeFile(path, s)) << path;
    return Bytes(s.begin(), s.end());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    WriteFileAtomically(path, bytes.data(), bytes.size());
}

// Low byte first, whatever the host's byte order: -2 becomes FE FF FF FF.
inline Bytes Le32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Prefixes the text with its length in groups of seven bits, lowest first, the high bit marking
// that more follow. A length of 300 gives AC 02, and an empty string still gets one zero byte.
inline Bytes Str(std::string_view s) {
    Bytes out;
    auto n = static_cast<uint32_t>(s.size());
    do {
        uint8_t b = n & 0x7f;
        n >>= 7;
        if (n) b |= 0x80;
        out.push_back(b);
    } while (n);
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

// Offset of the first occurrence of `pattern`; fails the test when absent.
inline size_t Find(const Bytes& hay, const Bytes& pattern, size_t from = 0) {
    auto it = std::search(hay.begin() + static_cast<std::ptrdiff_t>(from), hay.end(), pattern.begin(),
                          pattern.end());
    // This check does not stop the caller, so an absent pattern returns hay.size().
    EXPECT_NE(it, hay.end()) << "pattern not found";
    return static_cast<size_t>(it - hay.begin());
}

// Replaces the first occurrence of `from` with `to`.
inline Bytes Replace(Bytes bytes, const Bytes& from, const Bytes& to) {
    const size_t at = Find(bytes, from);
    // Find has already recorded the failure; returning here keeps erase from running past the end.
    if (at >= bytes.size()) return bytes;
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + from.size()));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), to.begin(), to.end());
    return bytes;
}

// Overwrites four bytes in place, so at + 4 must not exceed the size.
inline void Poke32(Bytes& bytes, size_t at, int32_t v) {
    const Bytes b = Le32(v);
    std::copy(b.begin(), b.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

inline Bytes Serialize(const GameSaves& s) {
    return SaveController::Serialize(s);
}

}  // namespace bulwark::testing
