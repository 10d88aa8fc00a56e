#pragma once
// Mission layouts from data. Each file content/levels/GameLevel <n>.json is the template "GameLevel <n>"
// that the stage loader copies for mission n - 1: its scenery (materials and scene entries: blocks,
// covers, lights, removers, off-mesh links, the navigation mesh), where the suit starts, the war zones
// (marker, arrival point, spawn points with the waves they take part in), the waves, the pre-placed
// enemy groups and the go-to checkpoints in play order, cover arrows, go-back volumes, planes, allied
// squads and the camera brain that frames the cutscene's stand-in.
// Copying it builds all that and hands it to the controllers on "LevelController". Every reference is
// checked when the file loads (enemy names, wave numbers, enough checkpoints and groups for the
// mission's objectives), and a mistake names the file, the field and what was expected.

#include <string>
#include <vector>

#include "content/AllyDefs.h"
#include "content/SceneDef.h"
#include "shell/DataReader.h"
#include "shell/GameConfig.h"

namespace bulwark {

struct LayoutVolumeDef {
    Vec3 position{};
    Vec3 size = Vec3::One();
};

struct SpawnPointDef {
    Vec3 position{};
    std::vector<int32_t> waves;  // wave numbers counted from 1
};

struct WarZoneDef {
    Vec3 marker{};
    Vec3 arrival{};
    std::vector<SpawnPointDef> spawnPoints;
};

struct WaveEnemyDef {
    std::string enemy;  // an enemy template's name (enemies/enemies.json)
    int32_t level = 1;
    int32_t count = 1;
};

struct WaveDef {
    int32_t numberOfActiveEnemyPerWave = 3;
    float secondsBetweenEnemiesMin = 1;
    float secondsBetweenEnemiesMax = 2;
    std::vector<WaveEnemyDef> enemies;
};

struct PlacedEnemyDef {
    std::string enemy;
    Vec3 position{};
    float yaw = 0;
};

struct CheckpointDef {
    LayoutVolumeDef volume;
    bool objective = true;
    bool secondaryObjective = false;
    int32_t secondaryObjectiveIndex = 0;
};

struct CoverArrowDef {
    LayoutVolumeDef volume;
    bool nextStep = true;
    bool nextLevel = true;
};

struct GoBackTriggerDef {
    LayoutVolumeDef volume;
    bool tutorial = false;
};

// The transition cutscene: a volume that starts it, where the stand-in walks before it takes off, and
// its flight.
struct CutsceneDef {
    LayoutVolumeDef volume;
    // The volume starts the cutscene only from this objective on (0: from the start) and up to
    // untilObjective (-1: to the end), so a flight never clears a group that has come into play.
    int32_t fromObjective = 0;
    int32_t untilObjective = -1;
    // "Player Destination": the stand-in walks there and takes off in the "EnterSubway" volume around
    // it; without one it takes off where it stands. A walk longer than walkSeconds takes off anyway.
    bool walks = false;
    Vec3 walkTo{};
    Vec3 takeoffSize{2, 2, 2};
    float walkSpeed = 4;
    float walkSeconds = 8;
    float speed = 14;  // units per second
    float saturation = 0.55f;
    float contrast = 1.2f;
    Color tint{1.0f, 0.92f, 0.8f, 1};
};

struct PlaneDef {
    Vec3 position{};
    float yaw = 0;
    float speed = 10;
};

// The camera brain of the cutscene: while the stand-in walks and flies the main camera holds a virtual
// camera at `offset` from it (x right, y up, z forward), looking at `lookAt` on it.
struct CameraBrainDef {
    bool placed = false;
    Vec3 offset{0, 4, -9};
    Vec3 lookAt{0, 1.5f, 0};
};

struct LevelLayoutDef {
    std::string name;  // "GameLevel 1"
    SceneDef scenery;
    std::string markerMaterial;  // one of the layout's materials: what checkpoints and arrows look like
    Vec3 playerPosition{};
    float playerYaw = 0;
    int32_t prespawnedEnemiesLevel = 1;
    std::vector<WarZoneDef> warZones;
    std::vector<WaveDef> waves;
    std::vector<std::vector<PlacedEnemyDef>> deployedGroups;
    std::vector<CheckpointDef> checkpoints;           // go-to checkpoints, one per GoTo objective, in order
    std::vector<CheckpointDef> secondaryCheckpoints;  // anywhere, for go-to secondary objectives
    std::vector<CoverArrowDef> coverArrows;
    std::vector<GoBackTriggerDef> goBackTriggers;
    std::vector<PlaneDef> planes;
    std::vector<CutsceneDef> cutscenes;
    CameraBrainDef cameraBrain;
    std::vector<SquadPlacementDef> allies;  // allied squads standing in the layout from the start
};

// Reads one layout file; `mission` (when given) is the mission it lays out, whose objectives it is
// checked against. Throws ConfigError naming file, field and expectation.
LevelLayoutDef LoadLevelLayout(const std::string& file, const std::string& name,
                               const GameConfigData::Mission* mission);
// Copies a layout into `root`'s world and hands its pieces to the controllers on "LevelController".
void BuildLevelLayout(GameObject& root, const LevelLayoutDef& def);
// Registers a template per file content/levels/GameLevel <n>.json.
void RegisterLevelLayouts();

// Scene entries of the mission scene: "stageLoader" and "levelController".
SceneStep ReadStageLoaderEntry(const DataReader& r, const DataReader::Json& j, const std::string& path,
                               const std::vector<MaterialDef>& materials);
SceneStep ReadLevelControllerEntry(const DataReader& r, const DataReader::Json& j, const std::string& path,
                                   const std::vector<MaterialDef>& materials);

}  // namespace bulwark
