/*
 * Turns layout JSON into checked data, and that data into game objects. The ReadFields overloads
 * each fill one struct, LoadLevelLayout gathers them and then checks what can only be judged
 * across the whole file, such as enemy names, wave numbers and the needs of the mission.
 * RegisterLevelLayouts does this once per layout file and keeps the result inside a template, so a
 * bad file fails at registration and not when a level starts. Running the template calls
 * BuildLevelLayout, which creates the objects first and hands them to the LevelController and
 * WavesController at the end. That hand-over needs a "LevelController" object already in the
 * world, which the step from ReadLevelControllerEntry creates.
 */
#include "content/LevelLayout.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "content/AllyContent.h"
#include "content/EnemyContent.h"
#include "enemies/GenericEnemy.h"
#include "mission/AirplaneController.h"
#include "mission/ChangeCinematicState.h"
#include "mission/CinematicTrigger.h"
#include "mission/CutsceneCharacterController.h"
#include "mission/LevelController.h"
#include "mission/SpawnPoint.h"
#include "mission/StageController.h"
#include "mission/TriggerGetBackToFight.h"
#include "mission/WavesController.h"
#include "platform/character/CameraBrain.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Resources.h"
#include "player/CheckpointController.h"
#include "player/SuitResources.h"
#include "shell/ContentFolder.h"

namespace bulwark {

using Json = DataReader::Json;

// The readers here share one pattern: Only names the keys an entry may have, Get reads what must
// be there, and Optional leaves the struct's default in place when the key is absent. A new field
// therefore needs both its key in the Only list and a line that reads it.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, LayoutVolumeDef& d) {
    r.Only(j, path, {"position", "size"});
    r.Get(j, path, "position", d.position);
    r.Optional(j, path, "size", d.size);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, SpawnPointDef& d) {
    r.Only(j, path, {"position", "waves"});
    r.Get(j, path, "position", d.position);
    r.Get(j, path, "waves", d.waves);
}

// All three keys have to be given. A zone without spawn points states an empty list, and
// BuildLevelLayout still makes a holder for it.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, WarZoneDef& d) {
    r.Only(j, path, {"marker", "arrival", "spawnPoints"});
    r.Get(j, path, "marker", d.marker);
    r.Get(j, path, "arrival", d.arrival);
    r.Get(j, path, "spawnPoints", d.spawnPoints);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, WaveEnemyDef& d) {
    r.Only(j, path, {"enemy", "level", "count"});
    r.Get(j, path, "enemy", d.enemy);
    r.Optional(j, path, "level", d.level);
    r.Optional(j, path, "count", d.count);
    // The ranges are checked after both reads, on whatever value the struct then holds, so the
    // defaults have to lie within them too. The count is bounded because BuildLevelLayout expands
    // it into that many entries of the wave.
    r.Range(DataReader::Join(path, "level"), static_cast<float>(d.level), 1, 6);
    r.Range(DataReader::Join(path, "count"), static_cast<float>(d.count), 1, 500);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, WaveDef& d) {
    r.Only(j, path,
           {"numberOfActiveEnemyPerWave", "secondsBetweenEnemiesMin", "secondsBetweenEnemiesMax", "enemies"});
    r.Optional(j, path, "numberOfActiveEnemyPerWave", d.numberOfActiveEnemyPerWave);
    r.Optional(j, path, "secondsBetweenEnemiesMin", d.secondsBetweenEnemiesMin);
    r.Optional(j, path, "secondsBetweenEnemiesMax", d.secondsBetweenEnemiesMax);
    r.Get(j, path, "enemies", d.enemies);
    r.Range(DataReader::Join(path, "numberOfActiveEnemyPerWave"),
            static_cast<float>(d.numberOfActiveEnemyPerWave), 1, 500);
    r.Range(DataReader::Join(path, "secondsBetweenEnemiesMin"), d.secondsBetweenEnemiesMin, 0, 600);
    // The minimum just read is the lower bound of the maximum, so it must be read and checked
    // first. A file that sets only secondsBetweenEnemiesMin to 3 fails here, because the maximum
    // is still its default of 2; raising the one past the other means stating both.
    r.Range(DataReader::Join(path, "secondsBetweenEnemiesMax"), d.secondsBetweenEnemiesMax,
            d.secondsBetweenEnemiesMin, 600);
    if (d.enemies.empty()) r.Fail(DataReader::Join(path, "enemies"), "expected at least one enemy");
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, PlacedEnemyDef& d) {
    r.Only(j, path, {"enemy", "position", "yaw"});
    r.Get(j, path, "enemy", d.enemy);
    r.Get(j, path, "position", d.position);
    r.Optional(j, path, "yaw", d.yaw);
}

// Position and size stand directly in the entry although the struct keeps them in a nested volume,
// so they are read field by field instead of through the LayoutVolumeDef overload. Cover arrows,
// go-back triggers and cutscenes do the same.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, CheckpointDef& d) {
    r.Only(j, path, {"position", "size", "objective", "secondaryObjective", "secondaryObjectiveIndex"});
    r.Get(j, path, "position", d.volume.position);
    r.Optional(j, path, "size", d.volume.size);
    r.Optional(j, path, "objective", d.objective);
    r.Optional(j, path, "secondaryObjective", d.secondaryObjective);
    r.Optional(j, path, "secondaryObjectiveIndex", d.secondaryObjectiveIndex);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, CoverArrowDef& d) {
    r.Only(j, path, {"position", "size", "nextStep", "nextLevel"});
    r.Get(j, path, "position", d.volume.position);
    r.Optional(j, path, "size", d.volume.size);
    r.Optional(j, path, "nextStep", d.nextStep);
    r.Optional(j, path, "nextLevel", d.nextLevel);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, GoBackTriggerDef& d) {
    r.Only(j, path, {"position", "size", "tutorial"});
    r.Get(j, path, "position", d.volume.position);
    r.Optional(j, path, "size", d.volume.size);
    r.Optional(j, path, "tutorial", d.tutorial);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, CutsceneDef& d) {
    r.Only(j, path,
           {"position", "size", "fromObjective", "untilObjective", "walkTo", "takeoffSize", "walkSpeed",
            "walkSeconds", "speed", "saturation", "contrast", "tint"});
    r.Get(j, path, "position", d.volume.position);
    r.Optional(j, path, "size", d.volume.size);
    r.Optional(j, path, "fromObjective", d.fromObjective);
    r.Range(DataReader::Join(path, "fromObjective"), static_cast<float>(d.fromObjective), 0, 100);
    // Checked only when the file states it, since the default of -1 (to the end) lies outside the
    // range. To get that meaning a file leaves the key out; a written -1 is refused. fromObjective
    // has to be read before this, as it is the lower bound.
    if (r.Optional(j, path, "untilObjective", d.untilObjective))
        r.Range(DataReader::Join(path, "untilObjective"), static_cast<float>(d.untilObjective),
                static_cast<float>(d.fromObjective), 100);
    d.walks = r.Optional(j, path, "walkTo", d.walkTo);
    r.Optional(j, path, "takeoffSize", d.takeoffSize);
    r.Optional(j, path, "walkSpeed", d.walkSpeed);
    r.Range(DataReader::Join(path, "walkSpeed"), d.walkSpeed, 0.1f, 50);
    r.Optional(j, path, "walkSeconds", d.walkSeconds);
    r.Range(DataReader::Join(path, "walkSeconds"), d.walkSeconds, 0, 120);
    r.Optional(j, path, "speed", d.speed);
    r.Range(DataReader::Join(path, "speed"), d.speed, 0.1f, 200);
    r.Optional(j, path, "saturation", d.saturation);
    r.Optional(j, path, "contrast", d.contrast);
    r.Optional(j, path, "tint", d.tint);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, CameraBrainDef& d) {
    r.Only(j, path, {"offset", "lookAt"});
    // The presence of the object is the switch, so an empty one places the camera brain with its
    // default offset and lookAt.
    d.placed = true;
    r.Optional(j, path, "offset", d.offset);
    r.Optional(j, path, "lookAt", d.lookAt);
    // The difference becomes the viewing direction in BuildLevelLayout, and a rotation can't be
    // made from a vector of no length. The limit is on the squared length, so the points must be
    // at least 0.01 apart. The defaults give (0, -2.5, 9), whose square is 87.25. This runs after
    // both reads because either key may be left at its default.
    if ((d.lookAt - d.offset).SqrLength() < 1e-4f)
        r.Fail(DataReader::Join(path, "lookAt"), "expected a point apart from the offset");
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, PlaneDef& d) {
    r.Only(j, path, {"position", "yaw", "speed"});
    r.Get(j, path, "position", d.position);
    r.Optional(j, path, "yaw", d.yaw);
    r.Optional(j, path, "speed", d.speed);
}

namespace {

// Looks the name up among the enemy templates, so the enemy content has to be available before a
// layout is loaded. On a miss the known names are joined into the message, to let the author of
// the file pick the right one.
void CheckEnemy(const DataReader& r, const std::string& path, const std::string& name) {
    if (EnemyContent().FindByName(name)) return;
    std::string names;
    for (const EnemyDefinition& d : EnemyContent().enemies)
        names += (names.empty() ? "" : ", ") + d.name;
    r.Fail(path, "expected the name of an enemy template (" + names + "), got \"" + name + "\"");
}

void CheckMaterialName(const DataReader& r, const std::string& path, const std::string& name,
                       const std::vector<MaterialDef>& materials) {
    for (const MaterialDef& m : materials)
        if (m.name == name) return;
    r.Fail(path, "expected the name of one of the layout's materials, got \"" + name + "\"");
}

// What the mission's objectives need of the layout: a checkpoint per GoTo objective, a group per
// objective that turns one on, waves for those that start the spawner.
void CheckAgainstMission(const DataReader& r, const LevelLayoutDef& d, const GameConfigData::Mission& m) {
    size_t goTo = 0, groups = 0;
    bool spawns = false;
    // Objectives of type GoTo need a checkpoint and nothing else. Of the rest, deployedAndWave
    // counts on both sides: it needs a group and also starts the waves. Example: a GoTo, one with
    // neither flag, one with spawnWave and one with deployedAndWave ask for 1 checkpoint, 2 groups
    // and at least one wave.
    for (const GameConfigData::Objective& o : m.objectives) {
        if (o.objectiveType == ObjectiveType::GoTo) {
            ++goTo;
            continue;
        }
        if (o.deployedAndWave || !o.spawnWave) ++groups;
        if (o.deployedAndWave || o.spawnWave) spawns = true;
    }
    const std::string of = " (one per objective of mission \"" + m.name + "\" in game_config.json)";
    // Only too few is a mistake; surplus checkpoints or groups are accepted. The same holds for
    // the groups below.
    if (d.checkpoints.size() < goTo)
        r.Fail("checkpoints", "expected at least " + std::to_string(goTo) + " go-to checkpoints" + of +
                                  ", got " + std::to_string(d.checkpoints.size()));
    if (d.deployedGroups.size() < groups)
        r.Fail("deployedGroups", "expected at least " + std::to_string(groups) + " enemy groups" + of +
                                     ", got " + std::to_string(d.deployedGroups.size()));
    if (spawns && d.waves.empty())
        r.Fail("waves",
               "expected at least one wave: an objective of mission \"" + m.name + "\" starts the waves");
    // Objective indices count from 0, so with 4 objectives 3 is the last one accepted. The size is
    // cast to a signed type on purpose: compared as unsigned, an untilObjective of -1 would turn
    // into a huge number and fail, while here it passes as "to the end".
    for (size_t c = 0; c < d.cutscenes.size(); ++c)
        for (const auto& [field, value] :
             {std::pair<const char*, int32_t>{"fromObjective", d.cutscenes[c].fromObjective},
              {"untilObjective", d.cutscenes[c].untilObjective}})
            if (value >= static_cast<int32_t>(m.objectives.size()))
                r.Fail(DataReader::Index("cutscenes", c) + "." + field,
                       "expected an objective index below " + std::to_string(m.objectives.size()) +
                           " (the objectives of mission \"" + m.name + "\"), got " + std::to_string(value));
    for (const GameConfigData::Objective& o : m.objectives)
        for (size_t i = 0; i < o.secondaryObjectives.size(); ++i) {
            const GameConfigData::SecondaryObjective& s = o.secondaryObjectives[i];
            if (s.objectiveType != ObjectiveType::GoTo) continue;
            // Secondary checkpoints are matched by their index and not by their place in the list,
            // so their order is free. The secondaryObjective flag must be set as well; it defaults
            // to false, and a checkpoint with the right index but without the flag doesn't count.
            const bool found = std::any_of(
                d.secondaryCheckpoints.begin(), d.secondaryCheckpoints.end(), [&](const CheckpointDef& c) {
                    return c.secondaryObjective && c.secondaryObjectiveIndex == s.typeIndex;
                });
            if (!found)
                r.Fail("secondaryCheckpoints",
                       "expected a checkpoint with secondaryObjectiveIndex " + std::to_string(s.typeIndex) +
                           " for the secondary objective \"" + s.name + "\" of mission \"" + m.name + "\"");
        }
}

// A trigger volume on the trigger layer, with a box of the marker material showing it when there is one.
GameObject& MakeVolume(Transform& parent, const std::string& name, const std::string& tag,
                       const LayoutVolumeDef& v, const std::string& material) {
    GameObject& o = parent.gameObject().CreateChild(name);
    // An empty tag leaves the object's tag as it was created. Go-back triggers and cinematic
    // triggers are made this way and are known by their component instead.
    if (!tag.empty()) o.SetTag(tag);
    o.SetLayer(LayerMask::NameToLayer("Trigger"));
    o.transform().SetPosition(v.position);
    auto* box = o.AddComponent<BoxCollider>();
    box->SetSize(v.size);
    box->SetIsTrigger(true);
    if (!material.empty()) {
        // The visible box is a child, so its scale doesn't touch the object that carries the
        // collider, whose extent is already given by SetSize.
        GameObject& look = o.CreateChild("Marker");
        look.transform().SetLocalScale(v.size);
        look.AddComponent<MeshRenderer>(PrimitiveType::Box, FindMaterial(material));
    }
    return o;
}

void AddCheckpointFlags(GameObject& o, const CheckpointDef& c) {
    auto* flags = o.AddComponent<CheckpointController>();
    flags->objective = c.objective;
    flags->secondaryObjective = c.secondaryObjective;
    flags->secondaryObjectiveIndex = c.secondaryObjectiveIndex;
}

}  // namespace

// Reads everything first and checks references afterwards, so a wave number can be held against
// the full list of waves wherever it stands in the file. The returned layout keeps nothing of
// `mission`, which only has to live for the length of the call.
LevelLayoutDef LoadLevelLayout(const std::string& file, const std::string& name,
                               const GameConfigData::Mission* mission) {
    const DataReader r(file);
    const Json j = DataReader::LoadFile(file);
    // "materials" and "entries" are listed although no line below reads them by name: they belong
    // to ReadSceneEntries, which works on the same top-level object.
    r.Only(j, "",
           {"materials", "entries", "markerMaterial", "initialPlayerPosition", "prespawnedEnemiesLevel",
            "warZones", "waves", "deployedGroups", "checkpoints", "secondaryCheckpoints", "coverArrows",
            "goBackTriggers", "planes", "cutscenes", "cameraBrain", "allies"});
    LevelLayoutDef d;
    d.name = name;
    d.scenery.name = name;
    // Has to come before the marker material, whose name is looked up among the scenery's
    // materials.
    ReadSceneEntries(r, j, d.scenery);
    if (r.Optional(j, "", "markerMaterial", d.markerMaterial))
        CheckMaterialName(r, "markerMaterial", d.markerMaterial, d.scenery.materials);
    const Json& start = r.Field(j, "", "initialPlayerPosition");
    r.Only(start, "initialPlayerPosition", {"position", "yaw"});
    r.Get(start, "initialPlayerPosition", "position", d.playerPosition);
    r.Optional(start, "initialPlayerPosition", "yaw", d.playerYaw);
    r.Optional(j, "", "prespawnedEnemiesLevel", d.prespawnedEnemiesLevel);
    // This level has its own range, up to 5, while the enemies of a wave may go up to 6.
    r.Range("prespawnedEnemiesLevel", static_cast<float>(d.prespawnedEnemiesLevel), 1, 5);
    r.Get(j, "", "warZones", d.warZones);
    if (d.warZones.empty()) r.Fail("warZones", "expected at least one war zone");
    r.Optional(j, "", "waves", d.waves);
    r.Optional(j, "", "deployedGroups", d.deployedGroups);
    r.Optional(j, "", "checkpoints", d.checkpoints);
    r.Optional(j, "", "secondaryCheckpoints", d.secondaryCheckpoints);
    r.Optional(j, "", "coverArrows", d.coverArrows);
    r.Optional(j, "", "goBackTriggers", d.goBackTriggers);
    r.Optional(j, "", "planes", d.planes);
    r.Optional(j, "", "cutscenes", d.cutscenes);
    r.Optional(j, "", "cameraBrain", d.cameraBrain);
    r.Optional(j, "", "allies", d.allies);
    if (!d.cutscenes.empty() && d.warZones.size() < 2)
        r.Fail("cutscenes", "expected at least two war zones for a cutscene to fly between");
    // References: enemies by template name, spawn points by wave number.
    for (size_t w = 0; w < d.waves.size(); ++w)
        for (size_t e = 0; e < d.waves[w].enemies.size(); ++e)
            CheckEnemy(
                r,
                DataReader::Join(DataReader::Index(DataReader::Index("waves", w) + ".enemies", e), "enemy"),
                d.waves[w].enemies[e].enemy);
    for (size_t g = 0; g < d.deployedGroups.size(); ++g)
        for (size_t e = 0; e < d.deployedGroups[g].size(); ++e)
            CheckEnemy(
                r, DataReader::Join(DataReader::Index(DataReader::Index("deployedGroups", g), e), "enemy"),
                d.deployedGroups[g][e].enemy);
    // Spawn points name waves by numbers from 1, not by index. With 3 waves, 1 to 3 pass while 0
    // and 4 fail; with no waves at all, any number fails and the lists must be empty.
    for (size_t z = 0; z < d.warZones.size(); ++z)
        for (size_t p = 0; p < d.warZones[z].spawnPoints.size(); ++p) {
            const std::string path =
                DataReader::Index(DataReader::Index("warZones", z) + ".spawnPoints", p) + ".waves";
            for (size_t k = 0; k < d.warZones[z].spawnPoints[p].waves.size(); ++k) {
                const int32_t n = d.warZones[z].spawnPoints[p].waves[k];
                if (n < 1 || n > static_cast<int32_t>(d.waves.size()))
                    r.Fail(DataReader::Index(path, k), "expected a wave number from 1 to " +
                                                           std::to_string(d.waves.size()) + ", got " +
                                                           std::to_string(n));
            }
        }
    // A null mission skips these checks, and the layout is then judged on its own contents alone.
    if (mission) CheckAgainstMission(r, d, *mission);
    return d;
}

// Most pieces become children of `root`, but the scenery and the allied squads go straight into
// the world. Positions in the data are world positions, so each parent is placed before its
// children: moving it later would carry them along.
void BuildLevelLayout(GameObject& root, const LevelLayoutDef& d) {
    World& world = root.world();
    // The marker material is one of the scenery's materials, so the scenery goes first and the
    // FindMaterial calls for markers and bodies follow.
    BuildScene(world, d.scenery);
    Transform& top = root.transform();

    GameObject& start = root.CreateChild("InitialPlayerPosition");
    start.transform().SetPosition(d.playerPosition);
    start.transform().SetEulerAngles({0, d.playerYaw, 0});

    // War zones: a marker each with its arrival point; the next zone's arrival is where a move lands.
    GameObject& zones = root.CreateChild("WarZones");
    std::vector<Ref<Transform>> zoneMarkers;
    GameObject& spawnHolders = root.CreateChild("SpawnPoints");
    std::vector<Ref<Transform>> holders;
    for (size_t z = 0; z < d.warZones.size(); ++z) {
        const WarZoneDef& zone = d.warZones[z];
        GameObject& marker = zones.CreateChild("WarZone " + std::to_string(z + 1));
        marker.transform().SetPosition(zone.marker);
        GameObject& arrival = marker.CreateChild("Arrival");
        arrival.transform().SetPosition(zone.arrival);
        // Just the second zone's arrival carries this tag. LoadLevelLayout demands two war zones
        // as soon as there is a cutscene, so a loaded layout that has a flight also has this
        // destination.
        if (z == 1) arrival.SetTag("SubwayDestination");
        zoneMarkers.emplace_back(&marker.transform());
        // One holder per zone, even for a zone without spawn points, keeps `holders` and
        // `zoneMarkers` in step: the same index means the same zone in both controllers.
        GameObject& holder = spawnHolders.CreateChild("Zone " + std::to_string(z + 1));
        for (size_t p = 0; p < zone.spawnPoints.size(); ++p) {
            GameObject& point = holder.CreateChild("SpawnPoint " + std::to_string(p + 1));
            point.transform().SetPosition(zone.spawnPoints[p].position);
            GameObject& particles = point.CreateChild("Particles");
            particles.SetActive(false);
            // Two units from the spawn point along negative z in world space, whatever way
            // anything faces: a point at (10, 0, 5) gets its target at (10, 0, 3).
            point.CreateChild("Target").transform().SetPosition(zone.spawnPoints[p].position +
                                                                Vec3{0, 0, -2});
            // The numbers are passed on as they stand in the file, still counted from 1.
            point.AddComponent<SpawnPointController>()->wavesActive = zone.spawnPoints[p].waves;
        }
        holders.emplace_back(&holder.transform());
    }

    // The pre-placed groups, in play order; the level controller turns them on one by one.
    GameObject& deployed = root.CreateChild("DeployedEnemies");
    for (size_t g = 0; g < d.deployedGroups.size(); ++g) {
        // An empty list still makes its group, so the children of "DeployedEnemies" keep the
        // numbering and order of the file.
        GameObject& group = deployed.CreateChild("Group " + std::to_string(g + 1));
        for (const PlacedEnemyDef& e : d.deployedGroups[g]) {
            GameObject* enemy = world.Instantiate(EnemyResourcePath(e.enemy), &group.transform());
            // A template that gives no object is skipped, and the rest of the group is still
            // placed. The preSpawned mark below likewise goes only to enemies that have a
            // GenericEnemy component.
            if (!enemy) continue;
            enemy->transform().SetPosition(e.position);
            enemy->transform().SetEulerAngles({0, e.yaw, 0});
            if (GenericEnemy* g2 = enemy->GetComponent<GenericEnemy>()) g2->preSpawned = true;
        }
    }

    GameObject& checkpoints = root.CreateChild("GoToCheckpoints");
    // These sit under a holder of their own because LevelController receives that holder. The
    // secondary checkpoints are placed directly under the root, so they don't mix with the ordered
    // go-to checkpoints.
    for (size_t i = 0; i < d.checkpoints.size(); ++i)
        AddCheckpointFlags(MakeVolume(checkpoints.transform(), "Checkpoint " + std::to_string(i + 1),
                                      "CheckPoint", d.checkpoints[i].volume, d.markerMaterial),
                           d.checkpoints[i]);
    for (size_t i = 0; i < d.secondaryCheckpoints.size(); ++i)
        AddCheckpointFlags(MakeVolume(top, "SecondaryCheckpoint " + std::to_string(i + 1), "CheckPoint",
                                      d.secondaryCheckpoints[i].volume, d.markerMaterial),
                           d.secondaryCheckpoints[i]);
    for (size_t i = 0; i < d.coverArrows.size(); ++i) {
        GameObject& arrow = MakeVolume(top, "CoverArrow " + std::to_string(i + 1), "CoverArrow",
                                       d.coverArrows[i].volume, d.markerMaterial);
        // Cover arrows share the component with checkpoints but set only nextStep and nextLevel;
        // the objective flags stay at the component's own defaults.
        auto* flags = arrow.AddComponent<CheckpointController>();
        flags->nextStep = d.coverArrows[i].nextStep;
        flags->nextLevel = d.coverArrows[i].nextLevel;
    }
    for (const GoBackTriggerDef& t : d.goBackTriggers)
        MakeVolume(top, "TriggerGetBackToFight", "", t.volume, "")
            .AddComponent<TriggerGetBackToFight>()
            ->isTutorialTrigger = t.tutorial;
    for (size_t i = 0; i < d.planes.size(); ++i) {
        GameObject& plane = root.CreateChild("Plane " + std::to_string(i + 1));
        plane.transform().SetPosition(d.planes[i].position);
        plane.transform().SetEulerAngles({0, d.planes[i].yaw, 0});
        plane.AddComponent<AirplaneController>()->speed = d.planes[i].speed;
        // The plane flies with or without a material; the material only decides whether a box 6
        // wide, 1 high and 10 long along z shows it.
        if (!d.markerMaterial.empty()) {
            GameObject& body = plane.CreateChild("Body");
            body.transform().SetLocalScale({6, 1, 10});
            body.AddComponent<MeshRenderer>(PrimitiveType::Box, FindMaterial(d.markerMaterial));
        }
    }

    // The camera brain waits switched off; a cutscene switches it on to frame its stand-in.
    GameObject* brain = nullptr;
    if (d.cameraBrain.placed) {
        brain = &root.CreateChild("CameraRigBrain");
        brain->AddComponent<CameraBrain>();
        brain->SetActive(false);
    }
    for (size_t i = 0; i < d.cutscenes.size(); ++i) {
        const CutsceneDef& c = d.cutscenes[i];
        GameObject& cinematic = root.CreateChild("Cinematic " + std::to_string(i + 1));
        auto* state = cinematic.AddComponent<ChangeCinematicState>();
        state->lutLv2.saturation = c.saturation;
        state->lutLv2.contrast = c.contrast;
        state->lutLv2.tint = c.tint;
        state->cameraRigBrain = brain;
        if (c.walks) {
            // Where the stand-in walks, and the volume around it where it takes off.
            GameObject& destination = cinematic.CreateChild("Player Destination");
            destination.transform().SetPosition(c.walkTo);
            state->playerDestination = &destination.transform();
            MakeVolume(cinematic.transform(), "EnterSubway", "EnterSubway", {c.walkTo, c.takeoffSize}, "");
        }
        state->playerCutscene.push_back(Template{
            "CutsceneSuit", [material = d.markerMaterial, c, camera = d.cameraBrain](GameObject& suit) {
                auto* body = suit.AddComponent<Rigidbody>();
                // Kinematic, so that gravity and collisions don't move the body while the agent
                // and the cutscene controller drive it.
                body->SetIsKinematic(true);
                // The volume that meets "EnterSubway" on the walk.
                auto* volume = suit.AddComponent<SphereCollider>();
                volume->SetIsTrigger(true);
                volume->SetCenter({0, 1, 0});
                auto* agent = suit.AddComponent<NavMeshAgent>();
                agent->speed = c.walkSpeed;
                agent->updateRotation = true;
                auto* controller = suit.AddComponent<CutsceneCharacterController>();
                controller->transitionSpeed = c.speed;
                controller->walkSeconds = c.walkSeconds;
                if (camera.placed) {
                    GameObject& view = suit.CreateChild("CutsceneCamera");
                    view.transform().SetLocalPosition(camera.offset);
                    view.transform().SetLocalRotation(Quat::LookRotation(camera.lookAt - camera.offset));
                }
                if (material.empty()) return;
                GameObject& look = suit.CreateChild("Body");
                // Raised by half its height of 2, the box reaches from 0 to 2 and stands on the
                // object's origin. The trigger sphere is centred at the same height.
                look.transform().SetLocalPosition({0, 1, 0});
                look.transform().SetLocalScale({1, 2, 1});
                look.AddComponent<MeshRenderer>(PrimitiveType::Box, FindMaterial(material));
            }});
        // Switched off only after it is fully set up. The trigger below hangs under the root and
        // not under the cinematic, since as a child of an inactive object it could never fire to
        // start it.
        cinematic.SetActive(false);
        auto* trigger = MakeVolume(top, "CinematicTrigger " + std::to_string(i + 1), "", c.volume, "")
                            .AddComponent<CinematicTrigger>();
        trigger->cinematic = &cinematic;
        trigger->fromObjective = c.fromObjective;
        trigger->untilObjective = c.untilObjective;
    }
    for (const SquadPlacementDef& squad : d.allies)
        PlaceSquad(world, squad);

    // The controllers take the layout's pieces before they are created.
    GameObject* lc = world.Find("LevelController");
    // Without the controller object the pieces stay in the world but nothing is handed over. Each
    // controller below is also optional by itself.
    if (!lc) return;
    if (auto* level = lc->GetComponent<LevelController>()) {
        level->initialPlayerPosition = &start.transform();
        level->warZoneTransforms = zoneMarkers;
        level->deployedEnemiesWavesHolder = &deployed.transform();
        level->goToCheckpointsHolder = &checkpoints.transform();
        level->prespawnedEnemiesLevel = d.prespawnedEnemiesLevel;
    }
    if (auto* waves = lc->GetComponent<WavesController>()) {
        waves->spawningPointHolder = holders;
        // The layout's waves replace whatever the controller held, so nothing is appended to waves
        // set before.
        waves->waves.clear();
        for (const WaveDef& w : d.waves) {
            Wave wave;
            wave.numberOfActiveEnemyPerWave = w.numberOfActiveEnemyPerWave;
            wave.secondsBetweenEnemiesMin = w.secondsBetweenEnemiesMin;
            wave.secondsBetweenEnemiesMax = w.secondsBetweenEnemiesMax;
            for (const WaveEnemyDef& e : w.enemies) {
                const EnemyDefinition* def = EnemyContent().FindByName(e.enemy);
                // LoadLevelLayout has already checked the names; this covers a definition that was
                // put together in another way, whose unknown enemies are left out of the wave.
                if (!def) continue;
                // A count becomes that many equal entries in a row. Two entries, A with count 2
                // and B with count 1, give the list A, A, B, so the order in the file carries over
                // to the wave.
                for (int32_t k = 0; k < e.count; ++k)
                    wave.enemyOnWaves.push_back({def->enemyType, e.level});
            }
            waves->waves.push_back(std::move(wave));
        }
    }
}

// A missing "levels" folder means there are no layouts and is no error; the game config isn't even
// read then. Mistakes inside a layout file do throw and end the registration.
void RegisterLevelLayouts() {
    const std::string folder = ContentFolder::File("levels");
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return;
    const GameConfigData config = GameConfigData::FromFile(GameConfigData::DefaultPath());
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        const std::string prefix = "GameLevel ";
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // "starts with" test. JSON files with other names are passed over silently, while one with
        // the prefix but no number behind it is an error.
        if (name.rfind(prefix, 0) != 0) continue;
        int n = 0;
        try {
            n = std::stoi(name.substr(prefix.size()));
        } catch (const std::exception&) {
            throw ConfigError(entry.path().string() +
                              ": (top level): expected a file name \"GameLevel <number>\"");
        }
        // File numbers count from 1 and missions from 0, so "GameLevel 3" is checked against
        // mission 2. If there is no such mission and the result is null, the layout loads without
        // the mission checks.
        const GameConfigData::Mission* mission = config.MissionAt(n - 1);
        // The template's lambda shares ownership of the parsed layout, so it lives as long as the
        // template does, and repeated builds use the same constant data without reading the file
        // again.
        auto def =
            std::make_shared<const LevelLayoutDef>(LoadLevelLayout(entry.path().string(), name, mission));
        Resources::RegisterTemplate(
            name, Template{name, [def](GameObject& root) { BuildLevelLayout(root, *def); }});
    }
}

// Takes no settings beyond its kind. The materials parameter is unnamed because it isn't needed,
// but it keeps the signature equal to that of the level controller's reader.
SceneStep ReadStageLoaderEntry(const DataReader& r, const Json& j, const std::string& path,
                               const std::vector<MaterialDef>&) {
    r.Only(j, path, {"kind"});
    return [](SceneContext& c) { c.world.CreateObject("StageLoader").AddComponent<StageController>(); };
}

SceneStep ReadLevelControllerEntry(const DataReader& r, const Json& j, const std::string& path,
                                   const std::vector<MaterialDef>&) {
    r.Only(j, path, {"kind", "spawnPlayer"});
    bool spawnPlayer = true;
    r.Optional(j, path, "spawnPlayer", spawnPlayer);
    // The value is captured by copy because the step runs after this function has returned.
    return [spawnPlayer](SceneContext& c) {
        GameObject& o = c.world.CreateObject("LevelController");
        // The spawner first: the level controller may start it as soon as it is enabled.
        o.AddComponent<WavesController>();
        auto* level = o.AddComponent<LevelController>();
        level->spawnPlayer = spawnPlayer;
        // Suits are tried in index order, and those without a template are left out of the list
        // instead of adding an empty entry.
        for (int i = 0; i < kSuitCount; ++i)
            if (const Template* t = Resources::LoadTemplate(SuitResourcePath(i)))
                level->playerPrefabs.push_back(*t);
    };
}

}  // namespace bulwark
