/*
 * Reads the mix settings and keeps the latest ones in a single value shared by the whole process.
 * RegisterAudioContent replaces that value and hands the voice limit to the given world's mixer.
 * AudioContent returns a reference to the same value, so a later registration also changes what
 * earlier callers see through it.
 */
#include "content/AudioDef.h"

#include "platform/audio/AudioSystem.h"
#include "shell/ContentFolder.h"

namespace bulwark {

namespace {
AudioDef& Current() {
    static AudioDef def;
    return def;
}
}  // namespace

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, AudioDef& d) {
    r.Only(j, path, {"maxVoices", "enemyEngineRange", "enemyEnginePriority"});
    r.Optional(j, path, "maxVoices", d.maxVoices);
    r.Optional(j, path, "enemyEngineRange", d.enemyEngineRange);
    r.Optional(j, path, "enemyEnginePriority", d.enemyEnginePriority);
    if (d.maxVoices < 0) r.Fail("maxVoices", "expected 0 (no limit) or more voices");
    if (d.enemyEngineRange < 0) r.Fail("enemyEngineRange", "expected 0 (heard everywhere) or a distance");
    r.Range("enemyEnginePriority", static_cast<float>(d.enemyEnginePriority), 0, 255);
}

AudioDef LoadAudioDef() {
    const std::string file = ContentFolder::File("audio.json");
    AudioDef def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

void RegisterAudioContent(World& world) {
    // Loading completes before the assignment, so when it throws the previous mix stays in place.
    Current() = LoadAudioDef();
    AudioSystem::Of(world).mixer().SetMaxVoices(Current().maxVoices);
}

const AudioDef& AudioContent() {
    return Current();
}

}  // namespace bulwark
