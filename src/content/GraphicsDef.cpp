#include "content/GraphicsDef.h"

#include <algorithm>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Preferences.h"
#include "shell/ContentFolder.h"

namespace bulwark {

using Json = DataReader::Json;

const QualityLevelDef* GraphicsDef::Find(const std::string& name) const {
    for (const QualityLevelDef& l : levels)
        if (l.name == name) return &l;
    return nullptr;
}

const QualityLevelDef& GraphicsDef::Chosen(bool softwareRenderer) const {
    static const QualityLevelDef fallback{};
    const std::string stored = Preferences::GetString(kQualityPreference);
    if (const QualityLevelDef* l = Find(stored)) return *l;
    if (!stored.empty())
        Log::Warning("Unknown graphics quality \"" + stored + "\": the default level is used");
    if (const QualityLevelDef* l = Find(softwareRenderer ? softwareLevel : defaultLevel)) return *l;
    return levels.empty() ? fallback : levels.front();
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, QualityLevelDef& d) {
    r.Only(j, path,
           {"name", "shadows", "shadowMapSize", "shadowFilterTaps", "surfaceDetail", "lodScale",
            "minScreenRadius", "particleScale"});
    r.Get(j, path, "name", d.name);
    r.Optional(j, path, "shadows", d.shadows);
    r.Optional(j, path, "shadowMapSize", d.shadowMapSize);
    r.Optional(j, path, "shadowFilterTaps", d.shadowFilterTaps);
    r.Optional(j, path, "surfaceDetail", d.surfaceDetail);
    r.Optional(j, path, "lodScale", d.lodScale);
    r.Optional(j, path, "minScreenRadius", d.minScreenRadius);
    r.Optional(j, path, "particleScale", d.particleScale);
    r.Range(DataReader::Join(path, "particleScale"), d.particleScale, 0.1f, 4.0f);
    if (d.shadowMapSize < 64 || d.shadowMapSize > 8192 || (d.shadowMapSize & (d.shadowMapSize - 1)) != 0)
        r.Fail(DataReader::Join(path, "shadowMapSize"), "expected a power of two from 64 to 8192");
    if (d.shadowFilterTaps != 1 && d.shadowFilterTaps != 4)
        r.Fail(DataReader::Join(path, "shadowFilterTaps"), "expected 1 or 4");
    if (d.lodScale <= 0) r.Fail(DataReader::Join(path, "lodScale"), "expected a value > 0");
    if (d.minScreenRadius < 0) r.Fail(DataReader::Join(path, "minScreenRadius"), "expected a value >= 0");
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, GraphicsDef& d) {
    r.Only(j, path, {"defaultLevel", "softwareLevel", "levels"});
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
    if (d.density < 0) r.Fail(DataReader::Join(path, "density"), "expected a value >= 0");
    if (d.maxOpacity < 0 || d.maxOpacity > 1)
        r.Fail(DataReader::Join(path, "maxOpacity"), "expected a value from 0 to 1");
}

void ReadShadows(const DataReader& r, const Json& j, const std::string& path, EnvironmentDef& d) {
    r.Only(j, path, {"distance", "depthBias", "strength"});
    d.shadows = true;
    r.Optional(j, path, "distance", d.shadowDistance);
    r.Optional(j, path, "depthBias", d.shadowBias);
    r.Optional(j, path, "strength", d.shadowStrength);
    if (d.shadowDistance <= 0) r.Fail(DataReader::Join(path, "distance"), "expected a value > 0");
    if (d.shadowStrength < 0 || d.shadowStrength > 1)
        r.Fail(DataReader::Join(path, "strength"), "expected a value from 0 to 1");
}

}  // namespace

void ReadFields(const DataReader& r, const Json& j, const std::string& path, EnvironmentDef& d) {
    r.Only(j, path, {"kind", "ambientSky", "ambientGround", "sky", "fog", "shadows"});
    r.Optional(j, path, "ambientSky", d.ambientSky);
    d.hemisphere = r.Optional(j, path, "ambientGround", d.ambientGround);
    if (auto it = j.find("sky"); it != j.end()) ReadSky(r, *it, DataReader::Join(path, "sky"), d.sky);
    if (auto it = j.find("fog"); it != j.end()) ReadFog(r, *it, DataReader::Join(path, "fog"), d.fog);
    if (auto it = j.find("shadows"); it != j.end()) ReadShadows(r, *it, DataReader::Join(path, "shadows"), d);
}

const GraphicsDef& LoadGraphicsDef(bool reload) {
    static std::string loadedFrom;
    static std::unique_ptr<GraphicsDef> def;
    const std::string file = ContentFolder::File("graphics.json");
    if (!def || loadedFrom != file || reload) {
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
    s.shadows.enabled = env.shadows && level.shadows;
    s.shadows.distance = env.shadowDistance;
    s.shadows.depthBias = env.shadowBias;
    s.shadows.strength = env.shadowStrength;
    s.shadows.mapSize = level.shadowMapSize;
    s.shadows.filterTaps = level.shadowFilterTaps;
    s.surfaceDetail = level.surfaceDetail;
    s.lodScale = level.lodScale;
    s.minScreenRadius = level.minScreenRadius;
    s.particleScale = level.particleScale;
}

SceneStep ReadEnvironmentEntry(const DataReader& r, const Json& j, const std::string& path,
                               const std::vector<MaterialDef>&) {
    EnvironmentDef d;
    ReadFields(r, j, path, d);
    // The quality levels are read and checked with the scene, not first at its load.
    LoadGraphicsDef(true);
    return [d](SceneContext& c) { ApplyEnvironment(c.world, d); };
}

}  // namespace bulwark
