#pragma once
// The look of the game as data. content/graphics.json names the quality levels (what a frame may cost:
// shadow map, filtering, surface detail, levels of detail, per-vertex fog) and which one a new player gets; a
// scene's "environment" entry sets its sky, fog, ambient light and shadow reach:
//
//   {"kind": "environment", "ambientSky": [0.42, 0.47, 0.56], "ambientGround": [0.24, 0.22, 0.2],
//    "sky": {"zenith": [0.2, 0.38, 0.68], "horizon": [0.72, 0.78, 0.84], "sunSize": 1.6},
//    "fog": {"start": 12, "density": 0.012}, "shadows": {"distance": 45, "strength": 0.75}}
//
// "missions" lists looks for single missions of the mission scene, each over the entry's own fields:
// [{"mission": 2, "sky": {"zenith": [...]}, "fog": {"density": 0.02}}] (missions count from 1). The
// shadows' "firstSun": true lets the scene's first directional light cast when no light says it does.
//
// The level in use is the preference "GraphicsQuality" when it names a level, else the default one (the
// software one when the renderer draws without a GPU).

#include <string>
#include <vector>

#include "content/SceneDef.h"
#include "platform/render/RenderSettings.h"

namespace bulwark {

class World;

struct QualityLevelDef {
    std::string name;
    bool shadows = true;
    int shadowMapSize = 1024;
    int shadowFilterTaps = 1;       // 1 or 4
    int shadowRedrawInterval = 1;   // frames between redraws of the shadow map (1 to 4)
    bool shadowSmoothEdges = true;  // false: nearest lookups, hard edges
    bool smoothUpscale = true;      // false: the frame scaled to the window by nearest pixels
    bool surfaceDetail = true;
    float lodScale = 1.0f;
    // Screen radii at or below which round primitives step to each coarser mesh; empty: the engine's.
    std::vector<float> lodRadii;
    float minScreenRadius = 0;
    float particleScale = 1.0f;  // particle counts times this
    bool vertexFog = false;      // the fog per vertex (cheaper)
    bool skyPerVertex = false;   // the sky's gradient per vertex of a grid (cheaper)
};

struct GraphicsDef {
    std::string defaultLevel;
    std::string softwareLevel;  // when the renderer has no GPU
    std::vector<QualityLevelDef> levels;

    const QualityLevelDef* Find(const std::string& name) const;
    // The level in use, as the header says.
    const QualityLevelDef& Chosen(bool softwareRenderer) const;
};

struct EnvironmentDef {
    Color ambientSky{0.32f, 0.34f, 0.40f, 1};
    bool hemisphere = false;
    Color ambientGround{0.3f, 0.3f, 0.3f, 1};
    SkySettings sky{};
    FogSettings fog{};
    bool shadows = false;
    float shadowDistance = 40;
    float shadowBias = 0.0015f;
    float shadowStrength = 1;
    bool firstSunCasts = false;
    // Looks of single missions, each complete: the entry's fields with the mission's over them.
    std::vector<EnvironmentDef> missions;
    int mission = 0;  // of a look in `missions` (from 1)

    // The look for a mission (from 1): its own when listed, else this one.
    const EnvironmentDef& ForMission(int number) const;
};

// The preference that holds the chosen level's name.
inline constexpr const char* kQualityPreference = "GraphicsQuality";

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, QualityLevelDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, GraphicsDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, EnvironmentDef& d);

// "graphics.json" of the content folder in use, read on first use, when the folder changed or when
// `reload` asks (each boot reads it again with its scenes); throws ConfigError.
const GraphicsDef& LoadGraphicsDef(bool reload = false);

// Sets the world's renderer from a scene's environment and the quality level in use.
void ApplyEnvironment(World& world, const EnvironmentDef& environment);

// The scene entry "environment".
SceneStep ReadEnvironmentEntry(const DataReader& r, const DataReader::Json& entry, const std::string& path,
                               const std::vector<MaterialDef>& materials);

}  // namespace bulwark
