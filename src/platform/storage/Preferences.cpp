#include "platform/storage/Preferences.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"

namespace bulwark {
namespace {
struct Store {
    bool loaded = false;
    nlohmann::json values = nlohmann::json::object();
};
Store& TheStore() {
    static Store s;
    return s;
}

nlohmann::json& Values() {
    Store& s = TheStore();
    if (!s.loaded) {
        s.loaded = true;
        s.values = nlohmann::json::object();
        std::string text;
        if (ReadWholeFile(Preferences::FilePath(), text)) {
            auto parsed = nlohmann::json::parse(text, nullptr, false);
            if (parsed.is_object()) {
                // Each entry is {"type": "int"|"float"|"string", "value": ...}; anything else is dropped.
                for (auto& [k, v] : parsed.items()) {
                    if (v.is_object() && v.contains("type") && v.contains("value")) s.values[k] = v;
                }
            } else {
                Log::Warning("Preferences file is damaged; starting with an empty store");
            }
        }
    }
    return s.values;
}

void Persist() {
    std::string text = Values().dump(2);
    try {
        WriteFileAtomically(Preferences::FilePath(), text.data(), text.size());
    } catch (const std::exception& e) {
        Log::Error(std::string("Preferences could not be written: ") + e.what());
    }
}

void Put(std::string_view key, const char* type, nlohmann::json value) {
    Values()[std::string(key)] = {{"type", type}, {"value", std::move(value)}};
    Persist();
}

const nlohmann::json* Get(std::string_view key, const char* type) {
    auto& v = Values();
    auto it = v.find(std::string(key));
    if (it == v.end() || (*it)["type"] != type) return nullptr;
    return &(*it)["value"];
}
}  // namespace

std::string Preferences::FilePath() { return DataFolder::Path() + "/preferences.json"; }

void Preferences::SetInt(std::string_view key, int value) { Put(key, "int", value); }
void Preferences::SetFloat(std::string_view key, float value) { Put(key, "float", value); }
void Preferences::SetString(std::string_view key, std::string_view value) { Put(key, "string", std::string(value)); }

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
bool Preferences::HasKey(std::string_view key) { return Values().contains(std::string(key)); }
void Preferences::DeleteKey(std::string_view key) {
    if (Values().erase(std::string(key)) > 0) Persist();
}
void Preferences::DeleteAll() {
    Values() = nlohmann::json::object();
    Persist();
}
void Preferences::Reload() { TheStore().loaded = false; }

}  // namespace bulwark
