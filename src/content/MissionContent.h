#pragma once
// The mission loop's designer values (content/mission.json) into MissionTuning::Current().

#include <string>

#include "player/MissionTuning.h"
#include "shell/DataReader.h"

namespace bulwark {

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, MissionTuning& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                InventoryItemData& d);

// Reads the file (content/mission.json, or `path`); throws ConfigError naming file, field and expectation.
MissionTuning LoadMissionTuning(const std::string& path = {});
// Reads it and makes it the live tuning.
void RegisterMissionContent();

}  // namespace bulwark
