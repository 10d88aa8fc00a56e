#pragma once
// The save record as JSON, for the save tool (dump and mend a save) and the script runner's
// "dump save". Fields appear in declaration order; a Level is {"level": n}; floats that JSON cannot
// hold are the strings "NaN", "Infinity" and "-Infinity".

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/GameSaves.h"

namespace bulwark {

// JSON that does not describe a save record; the message starts with the field path
// (e.g. "playerProperties[2].armorLevel.level: expected a 32-bit integer").
class SaveJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

nlohmann::ordered_json SaveToJson(const GameSaves& saves);
std::string SaveToJsonText(const GameSaves& saves, int indent = 2);

// Writes the fields present in `json` over `saves`; missing fields keep their values, an array
// replaces the whole array (its length included) and a suit entry starts from a new suit's
// defaults. Unknown fields and wrong types throw SaveJsonError and leave `saves` unchanged.
void ApplySaveJson(const nlohmann::json& json, GameSaves& saves);
// A new record with the JSON applied; text that is not JSON throws SaveJsonError too.
GameSaves SaveFromJsonText(std::string_view text);

}  // namespace bulwark
