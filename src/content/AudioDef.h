#pragma once
// The game's mix (content/audio.json): how many voices the mixer plays at once and how far and how
// important the enemies' engine loops are, so a crowd of enemies costs a handful of voices.

#include <string>

#include "shell/DataReader.h"

namespace bulwark {

class World;

struct AudioDef {
    int maxVoices = 0;           // 0: no limit
    float enemyEngineRange = 0;  // 0: heard everywhere
    int enemyEnginePriority = 128;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, AudioDef& d);

// Reads "audio.json" from the content folder in use; throws ConfigError.
AudioDef LoadAudioDef();
// Reads the mix, keeps it for the builders and gives the world's mixer its voice limit.
void RegisterAudioContent(World& world);
// The mix read last by RegisterAudioContent (the defaults before).
const AudioDef& AudioContent();

}  // namespace bulwark
