/*
 * Keeps typed values in one process-wide JSON object that is loaded on first access and written
 * out whole after each change. Getters go through Get, setters through Put, and both reach the
 * data through Values, which does the loading. A change lands in memory first, so when Persist
 * fails the new value still reads back and the failure is only logged and recorded. There is no
 * locking, and even a getter may load the file, so calls must not overlap between threads.
 */
#include "platform/storage/Preferences.h"

#include <filesystem>
#include <limits>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"

namespace bulwark {
namespace {

// The file is an object of entries, each an object: two levels, no more.
constexpr int kMaxDepth = 2;

// Loading resets values and keepFile only; the write error, the failure count and the name of the
// last copy outlive a Reload.
struct Store {
    bool loaded = false;
    nlohmann::json values = nlohmann::json::object();
    // A damaged file that could not be copied aside: the store does not write over it.
    bool keepFile = false;
    std::string writeError;
    uint64_t failedWrites = 0;
    std::string keptAside;
};
Store& TheStore() {
    static Store s;
    return s;
}

// Deeper nesting is damage, found before a parser builds it (a deep document costs a deep
// recursion to copy, print or free).
bool WithinDepth(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and a bracket after it is not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxDepth) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

// Exactly the two members are accepted; an entry with a third one is dropped.
bool ValidEntry(const nlohmann::json& v) {
    if (!v.is_object() || v.size() != 2 || !v.contains("type") || !v.contains("value")) return false;
    const nlohmann::json& type = v["type"];
    const nlohmann::json& value = v["value"];
    if (type == "int") {
        // Unsigned values are tested before any conversion: 18446744073709551615 read as int64_t
        // would turn into -1 and pass the range check below.
        if (value.is_number_unsigned())
            return value.get<uint64_t>() <= uint64_t{std::numeric_limits<int>::max()};
        if (!value.is_number_integer()) return false;
        const int64_t i = value.get<int64_t>();
        return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
    }
    // Whole numbers pass as well, since a float may appear in the file as 3.
    if (type == "float") return value.is_number();
    if (type == "string") return value.is_string();
    return false;
}

nlohmann::json& Values() {
    Store& s = TheStore();
    if (s.loaded) return s.values;
    // Set before reading, so a missing or damaged file is not tried again on each access.
    s.loaded = true;
    s.values = nlohmann::json::object();
    s.keepFile = false;
    const std::string path = Preferences::FilePath();
    // Runs on loading, which comes before any write, so no temporary of this store is in use.
    RemoveStaleTemporaries(path);
    std::error_code ec;
    // No file is the normal first start: an empty store, with no warning and no copy.
    if (!std::filesystem::exists(std::filesystem::status(path, ec))) return s.values;
    std::string text;
    std::string fault;
    if (!ReadFileBounded(path, Preferences::kMaxFileBytes, text, fault)) {
        fault = "cannot read it: " + fault;
    } else if (ParsePreferencesText(text, s.values, fault)) {
        return s.values;
    }
    s.values = nlohmann::json::object();
    Log::Warning("Preferences file is damaged (" + fault + "); starting with an empty store");
    try {
        s.keptAside = KeepCopyAside(path, "damaged", 3);
        Log::Warning("The damaged preferences file was kept as " + s.keptAside);
    } catch (const std::exception& e) {
        // From here each Persist fails without touching the file, until a Reload leads to a new
        // load that clears the flag.
        s.keepFile = true;
        Log::Error(std::string("The damaged preferences file could not be kept aside (") + e.what() +
                   "); it will not be written over");
    }
    return s.values;
}

void Persist() {
    Store& s = TheStore();
    const std::string text = PreferencesText(Values());
    try {
        if (s.keepFile) throw std::runtime_error("the damaged file could not be kept aside");
        // The same bound as for reading; a larger file would be taken for damaged at the next
        // load.
        if (text.size() > Preferences::kMaxFileBytes)
            throw std::runtime_error("the values would take more than " +
                                     std::to_string(Preferences::kMaxFileBytes) + " bytes");
        WriteFileAtomically(Preferences::FilePath(), text.data(), text.size());
        s.writeError.clear();
    } catch (const std::exception& e) {
        s.writeError = e.what();
        // Counts up for good, whereas writeError is cleared by the next success.
        ++s.failedWrites;
        Log::Error(std::string("Preferences could not be written: ") + e.what());
    }
}

void Put(std::string_view key, const char* type, nlohmann::json value) {
    // Replaces the whole entry, type included: after SetInt and then SetFloat on one key, GetInt
    // returns its fallback.
    Values()[std::string(key)] = {{"type", type}, {"value", std::move(value)}};
    Persist();
}

// Null means either a missing key or another type. The pointer leads into the store itself, so it
// must be used before the next change or reload.
const nlohmann::json* Get(std::string_view key, const char* type) {
    auto& v = Values();
    // Looked up by the view and compared in place: read every frame, it must not allocate.
    auto it = v.find(key);
    if (it == v.end() || !it->is_object()) return nullptr;
    const auto kind = it->find("type");
    if (kind == it->end() || !kind->is_string() || kind->get_ref<const std::string&>() != type)
        return nullptr;
    // Entries come only from ValidEntry or Put, so "value" is present.
    return &(*it)["value"];
}
}  // namespace

bool ParsePreferencesText(std::string_view text, nlohmann::json& values, std::string& fault) {
    values = nlohmann::json::object();
    if (text.size() > Preferences::kMaxFileBytes) {
        fault = "larger than " + std::to_string(Preferences::kMaxFileBytes) + " bytes";
        return false;
    }
    if (!WithinDepth(text)) {
        fault = "nested deeper than its entries";
        return false;
    }
    // The false argument turns off exceptions: bad text gives a discarded value, tested next.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        fault = "not JSON";
        return false;
    }
    if (!parsed.is_object()) {
        fault = "not an object of entries";
        return false;
    }
    // Each entry is {"type": "int"|"float"|"string", "value": ...}; anything else is dropped.
    for (auto& [k, v] : parsed.items())
        if (ValidEntry(v)) values[k] = std::move(v);
    // Dropped entries do not fail the file, but they disappear from disk at the next write.
    return true;
}

// The outer object is put together by hand to get one entry a line. With no entries the result is
// "{", a line break and "}".
std::string PreferencesText(const nlohmann::json& values) {
    std::string text = "{";
    bool first = true;
    for (const auto& [k, v] : values.items()) {
        text += first ? "\n" : ",\n";
        first = false;
        // A string set from outside may hold bytes that are not UTF-8: replaced, never thrown.
        text += nlohmann::json(k).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        text += ": ";
        text += v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    text += "\n}\n";
    return text;
}

std::string Preferences::FilePath() {
    return DataFolder::Path() + "/preferences.json";
}

void Preferences::SetInt(std::string_view key, int value) {
    Put(key, "int", value);
}
void Preferences::SetFloat(std::string_view key, float value) {
    Put(key, "float", value);
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    Put(key, "string", std::string(value));
}

int Preferences::GetInt(std::string_view key, int fallback) {
    const auto* v = Get(key, "int");
    return v && v->is_number_integer() ? v->get<int>() : fallback;
}
float Preferences::GetFloat(std::string_view key, float fallback) {
    const auto* v = Get(key, "float");
    return v && v->is_number() ? v->get<float>() : fallback;
}
std::string Preferences::GetString(std::string_view key, std::string_view fallback) {
    const auto* v = Get(key, "string");
    return v && v->is_string() ? v->get<std::string>() : std::string(fallback);
}
bool Preferences::HasKey(std::string_view key) {
    // True for a key of any type, so a getter of another type may still return its fallback.
    return Values().contains(std::string(key));
}
void Preferences::DeleteKey(std::string_view key) {
    // Deleting an unknown key causes no write.
    if (Values().erase(std::string(key)) > 0) Persist();
}
void Preferences::DeleteAll() {
    // Going through Values loads the file first, so a damaged one is copied aside before Persist
    // replaces it.
    Values() = nlohmann::json::object();
    Persist();
}
void Preferences::Reload() {
    TheStore().loaded = false;
}

const std::string& Preferences::WriteError() {
    return TheStore().writeError;
}
uint64_t Preferences::FailedWrites() {
    return TheStore().failedWrites;
}
const std::string& Preferences::KeptAside() {
    return TheStore().keptAside;
}

}  // namespace bulwark
