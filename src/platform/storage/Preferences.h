#pragma once
// The preference store: int, float and string values by key, kept in "preferences.json" in the data
// folder and written atomically on every change.

#include <string>
#include <string_view>

namespace bulwark {

class Preferences {
public:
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
};

}  // namespace bulwark
