/*
 * Turns JSON into quality levels and scene environments, checks their values, and writes the two
 * together into a world's renderer settings. The readers fill a def over the values it already
 * holds, so an absent optional field keeps its default, and a bad value is reported with its field
 * path. Parsing happens when the scene file is read; the scene step it returns picks the look for
 * the current mission and applies it when it runs. The quality levels sit in one cache, which a
 * reload replaces as a whole.
 */
#include "content/GraphicsDef.h"

#include <algorithm>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Preferences.h"
#include "shell/ContentFolder.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"

namespace bulwark {

using Json = DataReader::Json;

// The match is exact, and the first of two equal names wins. The pointer aims into levels, so it
// dies when that vector changes.
const QualityLevelDef* GraphicsDef::Find(const std::string& name) const {
    for (const QualityLevelDef& l : levels)
        if (l.name == name) return &l;
    return nullptr;
}

// Tries the stored preference, then the software or default level, then the first level in the
// list, and last a built-in one. The fallback is static because the result is returned by
// reference.
const QualityLevelDef& GraphicsDef::Chosen(bool softwareRenderer) const {
    static const QualityLevelDef fallback{};
    const std::string stored = Preferences::GetString(kQualityPreference);
    if (const QualityLevelDef* l = Find(stored)) return *l;
    if (!stored.empty())
        Log::Warning("Unknown graphics quality \"" + stored + "\": the default level is used");
    // ReadFields has checked both names, so the last line serves a def that was filled some other
    // way.
    if (const QualityLevelDef* l = Find(softwareRenderer ? softwareLevel : defaultLevel)) return *l;
    return levels.empty() ? fallback : levels.front();
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, QualityLevelDef& d) {
    r.Only(j, path,
           {"name", "shadows", "shadowMapSize", "shadowFilterTaps", "shadowRedrawInterval",
            "shadowSmoothEdges", "surfaceDetail", "lodScale", "lodRadii", "minScreenRadius", "particleScale",
            "vertexFog", "smoothUpscale", "skyPerVertex"});
    r.Get(j, path, "name", d.name);
    r.Optional(j, path, "shadows", d.shadows);
    r.Optional(j, path, "shadowMapSize", d.shadowMapSize);
    r.Optional(j, path, "shadowFilterTaps", d.shadowFilterTaps);
    r.Optional(j, path, "shadowRedrawInterval", d.shadowRedrawInterval);
    // Ranges are tested on d after the read, so a value that d held beforehand is checked as well
    // when the key is absent.
    r.Range(DataReader::Join(path, "shadowRedrawInterval"), static_cast<float>(d.shadowRedrawInterval), 1, 4);
    r.Optional(j, path, "surfaceDetail", d.surfaceDetail);
    r.Optional(j, path, "lodScale", d.lodScale);
    if (r.Optional(j, path, "lodRadii", d.lodRadii)) {
        const std::string at = DataReader::Join(path, "lodRadii");
        // The count comes from the engine's own settings, so the data must follow when the engine
        // gains or loses a mesh step.
        const size_t steps = RenderSettings{}.lodRadii.size();
        if (d.lodRadii.size() != steps)
            r.Fail(at, "expected " + std::to_string(steps) + " radii, one per step to a coarser mesh");
        // Radii may repeat but not grow: 40, 20, 20 passes, while 40, 20, 30 fails at index 2. The
        // loop indexes the list by steps, so the size check has to come first.
        for (size_t i = 0; i < steps; ++i)
            if (d.lodRadii[i] < 0 || (i > 0 && d.lodRadii[i] > d.lodRadii[i - 1]))
                r.Fail(DataReader::Index(at, i), "expected a radius >= 0 and no larger than the one before");
    }
    r.Optional(j, path, "minScreenRadius", d.minScreenRadius);
    r.Optional(j, path, "particleScale", d.particleScale);
    r.Range(DataReader::Join(path, "particleScale"), d.particleScale, 0.1f, 4.0f);
    r.Optional(j, path, "vertexFog", d.vertexFog);
    r.Optional(j, path, "shadowSmoothEdges", d.shadowSmoothEdges);
    r.Optional(j, path, "smoothUpscale", d.smoothUpscale);
    r.Optional(j, path, "skyPerVertex", d.skyPerVertex);
    // A power of two shares no bit with the number below it: 1024 & 1023 is 0, but 1000 & 999 is
    // 992. Zero would pass that test, so the lower bound is needed too.
    if (d.shadowMapSize < 64 || d.shadowMapSize > 8192 || (d.shadowMapSize & (d.shadowMapSize - 1)) != 0)
        r.Fail(DataReader::Join(path, "shadowMapSize"), "expected a power of two from 64 to 8192");
    if (d.shadowFilterTaps != 1 && d.shadowFilterTaps != 4)
        r.Fail(DataReader::Join(path, "shadowFilterTaps"), "expected 1 or 4");
    if (d.lodScale <= 0) r.Fail(DataReader::Join(path, "lodScale"), "expected a value > 0");
    if (d.minScreenRadius < 0) r.Fail(DataReader::Join(path, "minScreenRadius"), "expected a value >= 0");
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, GraphicsDef& d) {
    r.Only(j, path, {"defaultLevel", "softwareLevel", "levels"});
    // The levels are read before the two names, because the loop below looks each name up among
    // them.
    r.Get(j, path, "levels", d.levels);
    if (d.levels.empty()) r.Fail(DataReader::Join(path, "levels"), "expected at least one level");
    r.Get(j, path, "defaultLevel", d.defaultLevel);
    r.Get(j, path, "softwareLevel", d.softwareLevel);
    for (const char* key : {"defaultLevel", "softwareLevel"}) {
        const std::string& name = std::string(key) == "defaultLevel" ? d.defaultLevel : d.softwareLevel;
        if (!d.Find(name))
            r.Fail(DataReader::Join(path, key),
                   "expected the name of one of the levels, got \"" + name + "\"");
    }
}

namespace {

void ReadSky(const DataReader& r, const Json& j, const std::string& path, SkySettings& d) {
    r.Only(j, path, {"zenith", "horizon", "ground", "sunColor", "sunSize", "sunGlow"});
    // Naming the block switches the sky on, even as an empty object. Nothing here switches it off,
    // so a mission's look can change the entry's sky but not remove it.
    d.enabled = true;
    r.Optional(j, path, "zenith", d.zenith);
    r.Optional(j, path, "horizon", d.horizon);
    r.Optional(j, path, "ground", d.ground);
    r.Optional(j, path, "sunColor", d.sunColor);
    r.Optional(j, path, "sunSize", d.sunSize);
    r.Optional(j, path, "sunGlow", d.sunGlow);
    if (d.sunSize < 0 || d.sunSize > 45)
        r.Fail(DataReader::Join(path, "sunSize"), "expected 0 to 45 degrees");
}

void ReadFog(const DataReader& r, const Json& j, const std::string& path, FogSettings& d) {
    r.Only(j, path, {"start", "density", "maxOpacity"});
    d.enabled = true;
    r.Optional(j, path, "start", d.start);
    r.Optional(j, path, "density", d.density);
    r.Optional(j, path, "maxOpacity", d.maxOpacity);
    // For a mission's look these tests see the merged fog, the entry's values with the mission's
    // over them.
    if (d.density < 0) r.Fail(DataReader::Join(path, "density"), "expected a value >= 0");
    if (d.maxOpacity < 0 || d.maxOpacity > 1)
        r.Fail(DataReader::Join(path, "maxOpacity"), "expected a value from 0 to 1");
}

void ReadShadows(const DataReader& r, const Json& j, const std::string& path, EnvironmentDef& d) {
    r.Only(j, path, {"distance", "depthBias", "strength", "firstSun"});
    d.shadows = true;
    r.Optional(j, path, "firstSun", d.firstSunCasts);
    r.Optional(j, path, "distance", d.shadowDistance);
    r.Optional(j, path, "depthBias", d.shadowBias);
    r.Optional(j, path, "strength", d.shadowStrength);
    if (d.shadowDistance <= 0) r.Fail(DataReader::Join(path, "distance"), "expected a value > 0");
    if (d.shadowStrength < 0 || d.shadowStrength > 1)
        r.Fail(DataReader::Join(path, "strength"), "expected a value from 0 to 1");
}

// The look's fields over what `d` holds already (a mission's look over the entry's).
void ReadLook(const DataReader& r, const Json& j, const std::string& path, EnvironmentDef& d) {
    r.Optional(j, path, "ambientSky", d.ambientSky);
    // Giving a ground colour is what turns on the two-colour ambient; without one, hemisphere
    // keeps the value d came with.
    if (r.Optional(j, path, "ambientGround", d.ambientGround)) d.hemisphere = true;
    if (auto it = j.find("sky"); it != j.end()) ReadSky(r, *it, DataReader::Join(path, "sky"), d.sky);
    if (auto it = j.find("fog"); it != j.end()) ReadFog(r, *it, DataReader::Join(path, "fog"), d.fog);
    if (auto it = j.find("shadows"); it != j.end()) ReadShadows(r, *it, DataReader::Join(path, "shadows"), d);
}

}  // namespace

// Mission 0 stands for no mission: the reader accepts numbers from 1, so 0 matches no look and
// yields the entry itself.
const EnvironmentDef& EnvironmentDef::ForMission(int number) const {
    for (const EnvironmentDef& look : missions)
        if (look.mission == number) return look;
    return *this;
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, EnvironmentDef& d) {
    r.Only(j, path, {"kind", "ambientSky", "ambientGround", "sky", "fog", "shadows", "missions"});
    ReadLook(r, j, path, d);
    // Cleared before base is copied, so the looks carry no nested lists and a second read into the
    // same def does not append.
    d.missions.clear();
    auto it = j.find("missions");
    if (it == j.end()) return;
    const std::string listPath = DataReader::Join(path, "missions");
    if (!it->is_array()) r.Fail(listPath, "expected an array of mission looks");
    // Each mission starts from this copy, not from the mission before it. With an entry density of
    // 0.012 and mission 2 at 0.02, a mission 3 without fog gets 0.012.
    const EnvironmentDef base = d;
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& m = (*it)[i];
        const std::string at = DataReader::Index(listPath, i);
        if (!m.is_object()) r.Fail(at, "expected an object");
        r.Only(m, at, {"mission", "ambientSky", "ambientGround", "sky", "fog", "shadows"});
        int mission = 0;
        r.Get(m, at, "mission", mission);
        if (mission < 1) r.Fail(DataReader::Join(at, "mission"), "expected a mission number from 1");
        // ForMission returns the first match, so a second look for the same mission would go
        // unused; it is rejected here instead.
        for (const EnvironmentDef& earlier : d.missions)
            if (earlier.mission == mission)
                r.Fail(DataReader::Join(at, "mission"),
                       "mission " + std::to_string(mission) + " is listed twice");
        EnvironmentDef look = base;
        look.mission = mission;
        ReadLook(r, m, at, look);
        d.missions.push_back(std::move(look));
    }
}

// A reload or a changed folder destroys the old def, so callers must not keep the reference, or a
// level taken from it, across such a call.
const GraphicsDef& LoadGraphicsDef(bool reload) {
    static std::string loadedFrom;
    static std::unique_ptr<GraphicsDef> def;
    const std::string file = ContentFolder::File("graphics.json");
    if (!def || loadedFrom != file || reload) {
        // Read into a fresh object first: if the file is bad, the exception leaves the previous
        // def and its path in place.
        auto fresh = std::make_unique<GraphicsDef>();
        DataReader(file).Read(DataReader::LoadFile(file), "", *fresh);
        def = std::move(fresh);
        loadedFrom = file;
    }
    return *def;
}

void ApplyEnvironment(World& world, const EnvironmentDef& env) {
    Renderer& renderer = Renderer::Of(world);
    const QualityLevelDef& level = LoadGraphicsDef().Chosen(renderer.backend().softwareRasterizer());
    RenderSettings& s = renderer.settings;
    renderer.ambientLight = env.ambientSky;
    s.hemisphereAmbient = env.hemisphere;
    s.groundAmbient = env.ambientGround;
    s.sky = env.sky;
    s.fog = env.fog;
    // Must follow the copy of env.fog, which would overwrite it; the same holds for sky.perVertex
    // below.
    s.fog.colorPerVertex = level.vertexFog;
    // Both must agree: a low quality level can drop the shadows a scene asks for, but cannot add
    // them to a scene without any.
    s.shadows.enabled = env.shadows && level.shadows;
    s.shadows.distance = env.shadowDistance;
    s.shadows.depthBias = env.shadowBias;
    s.shadows.strength = env.shadowStrength;
    s.shadows.firstSunCasts = env.firstSunCasts;
    s.shadows.mapSize = level.shadowMapSize;
    s.shadows.filterTaps = level.shadowFilterTaps;
    s.shadows.redrawInterval = level.shadowRedrawInterval;
    s.shadows.smoothEdges = level.shadowSmoothEdges;
    s.smoothUpscale = level.smoothUpscale;
    s.sky.perVertex = level.skyPerVertex;
    s.surfaceDetail = level.surfaceDetail;
    s.lodScale = level.lodScale;
    // Reset to the engine's radii first, so a level with an empty list does not inherit those of
    // the level applied before.
    s.lodRadii = RenderSettings{}.lodRadii;
    std::copy_n(level.lodRadii.begin(), std::min(level.lodRadii.size(), s.lodRadii.size()),
                s.lodRadii.begin());
    s.minScreenRadius = level.minScreenRadius;
    s.particleScale = level.particleScale;
}

SceneStep ReadEnvironmentEntry(const DataReader& r, const Json& j, const std::string& path,
                               const std::vector<MaterialDef>&) {
    EnvironmentDef d;
    ReadFields(r, j, path, d);
    // The quality levels are read and checked with the scene, not first at its load.
    LoadGraphicsDef(true);
    // The def is captured by value because d is gone when the step runs. The mission is looked up
    // inside the step, so it is the one current at that moment.
    return [d](SceneContext& c) {
        // The mission scene dresses each mission in its own light and air.
        GameController* gc = GameController::current.Get();
        GameStatus* status = gc ? gc->GetGameStatus() : nullptr;
        // The save counts missions from 0 and the data from 1: a currentMission of 1 picks the
        // look with "mission": 2.
        const int mission = status ? status->gameSaves.currentMission + 1 : 0;
        ApplyEnvironment(c.world, d.ForMission(mission));
    };
}

}  // namespace bulwark
