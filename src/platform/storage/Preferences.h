#pragma once
// The preference store: int, float and string values by key, kept in "preferences.json" in the data
// folder and written atomically on every change. The file is untrusted on the way in: bounded in
// size and nesting; a damaged one is copied aside and the store starts empty.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace bulwark {

class Preferences {
public:
    // The largest file read or written.
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Forgets the in-memory copy so the next access reads the file (after the data folder changed).
    static void Reload();
    static std::string FilePath();

    // The last write's failure; empty once a write succeeds.
    static const std::string& WriteError();
    // Failed writes so far.
    static uint64_t FailedWrites();
    // Where the last damaged file was copied; empty when none was.
    static const std::string& KeptAside();
};

// Reads the text of a preference file into `values` (an object of {"type", "value"} entries; entries
// of another shape are dropped). False with `fault` set when the text is not such a file: too large,
// nested deeper than its entries, not JSON, not an object.
bool ParsePreferencesText(std::string_view text, nlohmann::json& values, std::string& fault);
// The file's text for `values`: one entry a line, only the entries it holds.
std::string PreferencesText(const nlohmann::json& values);

}  // namespace bulwark
