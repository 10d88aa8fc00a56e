// The kinds of scene entry (see SceneDef.h): each reads its fields when the scene file loads and
// returns the step that builds it.
#include <memory>

#include "content/EffectDefs.h"
#include "content/EnemyContent.h"
#include "content/GraphicsDef.h"
#include "content/HudContent.h"
#include "content/LevelLayout.h"
#include "content/MenuContent.h"
#include "content/MenuStageContent.h"
#include "content/PowerUpContent.h"
#include "content/ProgressContent.h"
#include "content/ProjectileContent.h"
#include "content/SceneDef.h"
#include "content/ShellContent.h"
#include "content/SuitContent.h"
#include "mission/ArenaLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Canvas.h"
#include "projectiles/DestroyProjectiles.h"
#include "shell/DesktopPlayController.h"
#include "shell/GameController.h"

namespace bulwark {

namespace {

using Json = DataReader::Json;
using Materials = std::vector<MaterialDef>;

void CheckMaterial(const DataReader& r, const std::string& path, const std::string& name,
                   const Materials& materials) {
    for (const MaterialDef& m : materials)
        if (m.name == name) return;
    r.Fail(path, "expected the name of one of the scene's materials, got \"" + name + "\"");
}

// Static level geometry: a solid box that the navigation mesh is baked from.
struct BlockDef {
    std::string name = "Block";
    std::string layer = "Ground";
    std::string tag;
    Vec3 position{};
    Vec3 size = Vec3::One();
    float yaw = 0;
    std::string material;
    // Level geometry that never moves: drawn merged with its static neighbours.
    bool isStatic = false;
};

void ReadBlock(const DataReader& r, const Json& j, const std::string& path, const Materials& materials,
               BlockDef& d, std::initializer_list<const char*> extra = {}) {
    std::vector<const char*> keys = {"kind", "name", "layer",    "tag",   "position",
                                     "size", "yaw",  "material", "static"};
    keys.insert(keys.end(), extra.begin(), extra.end());
    r.Only(j, path, keys);
    r.Optional(j, path, "name", d.name);
    r.Optional(j, path, "layer", d.layer);
    r.Optional(j, path, "tag", d.tag);
    r.Get(j, path, "position", d.position);
    r.Optional(j, path, "size", d.size);
    r.Optional(j, path, "yaw", d.yaw);
    r.Get(j, path, "material", d.material);
    r.Optional(j, path, "static", d.isStatic);
    CheckMaterial(r, DataReader::Join(path, "material"), d.material, materials);
}

GameObject& BuildBlock(World& w, const BlockDef& d) {
    GameObject& o = w.CreateObject(d.name);
    o.SetLayer(LayerMask::NameToLayer(d.layer));
    if (!d.tag.empty()) o.SetTag(d.tag);
    o.transform().SetPosition(d.position);
    o.transform().SetEulerAngles({0, d.yaw, 0});
    o.transform().SetLocalScale(d.size);
    o.AddComponent<BoxCollider>();
    o.AddComponent<NavMeshSource>();
    o.AddComponent<MeshRenderer>(PrimitiveType::Box, FindMaterial(d.material))->SetStatic(d.isStatic);
    return o;
}

SceneStep ReadBlockEntry(const DataReader& r, const Json& j, const std::string& path,
                         const Materials& materials) {
    BlockDef d;
    ReadBlock(r, j, path, materials, d);
    return [d](SceneContext& c) { BuildBlock(c.world, d); };
}

// A cover: solid to walk against, and a trigger volume tagged "Cover" that stops enemy shots.
SceneStep ReadCoverEntry(const DataReader& r, const Json& j, const std::string& path,
                         const Materials& materials) {
    BlockDef d;
    d.name = "Cover";
    d.layer = "Cover";
    d.tag = "Cover";
    Vec3 volume{1.1f, 1.1f, 1.3f};  // of the block's size
    ReadBlock(r, j, path, materials, d, {"volume"});
    r.Optional(j, path, "volume", volume);
    return [d, volume](SceneContext& c) {
        GameObject& cover = BuildBlock(c.world, d);
        auto* trigger = cover.AddComponent<BoxCollider>();
        trigger->SetIsTrigger(true);
        trigger->SetSize(volume);
    };
}

// A volume where shots that missed end.
SceneStep ReadRemoverEntry(const DataReader& r, const Json& j, const std::string& path, const Materials&) {
    r.Only(j, path, {"kind", "position", "size"});
    Vec3 position{}, size = Vec3::One();
    r.Get(j, path, "position", position);
    r.Get(j, path, "size", size);
    return [position, size](SceneContext& c) {
        GameObject& o = c.world.CreateObject("RemoverVolume");
        o.SetLayer(LayerMask::NameToLayer("Trigger"));
        o.transform().SetPosition(position);
        auto* box = o.AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        o.AddComponent<DestroyProjectiles>();
    };
}

// A named spot ("PlayerStart", "EnemyStart").
SceneStep ReadSpotEntry(const DataReader& r, const Json& j, const std::string& path, const Materials&) {
    r.Only(j, path, {"kind", "name", "position"});
    std::string name;
    Vec3 position{};
    r.Get(j, path, "name", name);
    r.Get(j, path, "position", position);
    return
        [name, position](SceneContext& c) { c.world.CreateObject(name).transform().SetPosition(position); };
}

SceneStep ReadLightEntry(const DataReader& r, const Json& j, const std::string& path, const Materials&) {
    r.Only(j, path, {"kind", "name", "euler", "light"});
    std::string name = "Light";
    Vec3 euler{};
    LightDef light;
    light.type = LightType::Directional;
    r.Optional(j, path, "name", name);
    r.Optional(j, path, "euler", euler);
    r.Optional(j, path, "light", light);
    return [name, euler, light](SceneContext& c) {
        GameObject& o = c.world.CreateObject(name);
        o.transform().SetEulerAngles(euler);
        AddLight(o, light);
    };
}

// The shell's objects (game controller, sound holder, loading canvas, main canvas). With "ifMissing"
// only when no game controller came along from an earlier scene.
SceneStep ReadShellEntry(const DataReader& r, const Json& j, const std::string& path, const Materials&) {
    r.Only(j, path, {"kind", "ifMissing"});
    bool ifMissing = false;
    r.Optional(j, path, "ifMissing", ifMissing);
    return [ifMissing](SceneContext& c) {
        if (!ifMissing || !GameController::current) c.canvas = &BuildShellScene(c.world);
    };
}

GameObject& MainCanvas(SceneContext& c) {
    if (!c.canvas) c.canvas = c.world.Find("Canvas");
    if (!c.canvas) {
        c.canvas = &c.world.CreateObject("Canvas");
        c.canvas->AddComponent<ui::Canvas>();
    }
    return *c.canvas;
}

SceneStep ReadMainCameraEntry(const DataReader& r, const Json& j, const std::string& path, const Materials&) {
    r.Only(j, path, {"kind"});
    return [](SceneContext& c) { EnsureMainCamera(c.world); };
}

SceneStep ReadSuitHudEntry(const DataReader& r, const Json& j, const std::string& path, const Materials&) {
    r.Only(j, path, {"kind"});
    return [](SceneContext& c) {
        if (!c.world.Find("InGame")) BuildSuitHud(c.world, MainCanvas(c));
    };
}

// The title screen with its top panel and menu tutorial, under the main canvas.
SceneStep ReadTitleScreenEntry(const DataReader& r, const Json& j, const std::string& path,
                               const Materials&) {
    r.Only(j, path, {"kind"});
    return [](SceneContext& c) {
        if (!c.world.Find("TitleScreenInterface")) BuildTitleScreen(c.world, MainCanvas(c));
    };
}

// The title screen's backdrop until the menu stage stands behind it: a fixed camera and a suit
// standing still (its template with every behaviour switched off).
SceneStep ReadBackdropCameraEntry(const DataReader& r, const Json& j, const std::string& path,
                                  const Materials&) {
    r.Only(j, path, {"kind", "position", "euler", "fieldOfView", "background"});
    Vec3 position{0, 1.6f, -5}, euler{};
    float fov = 50;
    Color background{0.05f, 0.06f, 0.08f, 1};
    r.Get(j, path, "position", position);
    r.Optional(j, path, "euler", euler);
    r.Optional(j, path, "fieldOfView", fov);
    r.Range(DataReader::Join(path, "fieldOfView"), fov, 10, 120);
    r.Optional(j, path, "background", background);
    return [position, euler, fov, background](SceneContext& c) {
        if (c.world.Find("MainCamera")) return;
        GameObject& o = c.world.CreateObject("MainCamera");
        o.SetTag("MainCamera");
        o.transform().SetPosition(position);
        o.transform().SetEulerAngles(euler);
        auto* camera = o.AddComponent<Camera>();
        camera->fieldOfView = fov;
        camera->backgroundColor = background;
    };
}

SceneStep ReadBackdropSuitEntry(const DataReader& r, const Json& j, const std::string& path,
                                const Materials&) {
    r.Only(j, path, {"kind", "suit", "position", "yaw"});
    int32_t suit = 0;
    Vec3 position{};
    float yaw = 0;
    r.Optional(j, path, "suit", suit);
    if (suit < 0 || suit > 4) r.Fail(DataReader::Join(path, "suit"), "expected a suit from 0 to 4");
    r.Get(j, path, "position", position);
    r.Optional(j, path, "yaw", yaw);
    return [suit, position, yaw](SceneContext& c) {
        GameObject* shown = c.world.Instantiate("Suits/Suit" + std::to_string(suit));
        if (!shown) return;
        shown->SetName("BackdropSuit");
        shown->SetTag("Untagged");
        shown->transform().SetPosition(position);
        shown->transform().SetEulerAngles({0, yaw, 0});
        // Only its looks stay: nothing moves, fights, falls or takes input.
        std::vector<GameObject*> open{shown};
        while (!open.empty()) {
            GameObject* o = open.back();
            open.pop_back();
            for (const auto& component : o->components())
                if (!dynamic_cast<MeshRenderer*>(component.get())) component->SetEnabled(false);
            for (Transform* child : o->transform().children())
                open.push_back(&child->gameObject());
        }
    };
}

// Desktop play in a mission: pointer capture, focus-loss pause, and the HUD buttons each action's
// gamepad button presses ({"action": "HUD button name"}).
SceneStep ReadDesktopPlayEntry(const DataReader& r, const Json& j, const std::string& path,
                               const Materials&) {
    r.Only(j, path, {"kind", "capturePointer", "actionButtons"});
    bool capture = true;
    r.Optional(j, path, "capturePointer", capture);
    std::vector<std::pair<std::string, std::string>> buttons;
    if (auto it = j.find("actionButtons"); it != j.end()) {
        const std::string at = DataReader::Join(path, "actionButtons");
        if (!it->is_object()) r.Fail(at, "expected an object of HUD button names by action");
        for (const auto& item : it->items()) {
            std::string name;
            r.Read(item.value(), DataReader::Join(at, item.key().c_str()), name);
            buttons.emplace_back(item.key(), name);
        }
    }
    return [capture, buttons](SceneContext& c) {
        auto* play = c.world.CreateObject("DesktopPlay").AddComponent<DesktopPlayController>();
        play->capturePointer = capture;
        play->actionButtons = buttons;
    };
}

SceneStep ReadInGameEntry(const DataReader& r, const Json& j, const std::string& path, const Materials&) {
    r.Only(j, path, {"kind"});
    return [](SceneContext& c) {
        if (!c.world.Find("InGame")) BuildInGameHud(c.world, MainCanvas(c));
    };
}

// Every pickup template into the mission pools built before it.
SceneStep ReadPowerUpPoolsEntry(const DataReader& r, const Json& j, const std::string& path,
                                const Materials&) {
    r.Only(j, path, {"kind"});
    return [](SceneContext& c) { AddPowerUpsToPools(c.world); };
}

// The first mission's tutorial pieces (trigger volumes, the soldier), after the layout they stand in.
SceneStep ReadTutorialEntry(const DataReader& r, const Json& j, const std::string& path, const Materials&) {
    r.Only(j, path, {"kind"});
    return [](SceneContext& c) { BuildTutorialStage(c.world, MainCanvas(c)); };
}

SceneStep ReadMissionPoolsEntry(const DataReader& r, const Json& j, const std::string& path,
                                const Materials&) {
    r.Only(j, path, {"kind", "effectsOfEachKind"});
    // Copies of each hit effect made at set-up (absent: the pool's default); a fight that needs more at
    // once grows the pool mid-fight.
    int32_t effects = 0;
    if (r.Optional(j, path, "effectsOfEachKind", effects))
        r.Range(DataReader::Join(path, "effectsOfEachKind"), static_cast<float>(effects), 1, 1000);
    return [effects](SceneContext& c) {
        // A world booted with the scenes alone gets the projectile templates the pools are made of.
        if (!Resources::HasTemplate(ProjectileResourcePath(ProjectileType::SmallBullet)))
            RegisterProjectileContent();
        BuildMissionPools(c.world, effects);
    };
}

// Every enemy template into the mission pools built before it (the pools are made once the scene is live).
SceneStep ReadEnemyPoolsEntry(const DataReader& r, const Json& j, const std::string& path, const Materials&) {
    r.Only(j, path, {"kind"});
    return [](SceneContext& c) {
        if (EnemyContent().enemies.empty()) RegisterEnemyContent();
        AddEnemiesToPools(c.world);
    };
}

// A jump the layout allows (a gap, a ledge), baked into the mesh by the navMesh entry after it.
SceneStep ReadOffMeshLinkEntry(const DataReader& r, const Json& j, const std::string& path,
                               const Materials&) {
    r.Only(j, path, {"kind", "start", "end", "radius", "bidirectional"});
    NavOffMeshLink link;
    r.Get(j, path, "start", link.start);
    r.Get(j, path, "end", link.end);
    if (r.Optional(j, path, "radius", link.radius)) r.Range(r.Join(path, "radius"), link.radius, 0.05f, 10);
    r.Optional(j, path, "bidirectional", link.bidirectional);
    return [link](SceneContext& c) { NavigationSystem::Of(c.world).AddOffMeshLink(link); };
}

// The navigation mesh of the static geometry built so far, baked once the scene has agents or queries.
SceneStep ReadNavMeshEntry(const DataReader& r, const Json& j, const std::string& path, const Materials&) {
    r.Only(j, path, {"kind"});
    return [](SceneContext& c) { NavigationSystem::Of(c.world).BakeWhenNeeded(); };
}

// The arena's level controller: drops the current suit `dropHeight` above "PlayerStart" (at
// `fallbackStart` when the scene has no such spot).
SceneStep ReadArenaLevelEntry(const DataReader& r, const Json& j, const std::string& path, const Materials&) {
    r.Only(j, path, {"kind", "fallbackStart", "dropHeight"});
    Vec3 fallbackStart{0, 0, -20};
    float dropHeight = 0.05f;
    r.Optional(j, path, "fallbackStart", fallbackStart);
    r.Optional(j, path, "dropHeight", dropHeight);
    return [fallbackStart, dropHeight](SceneContext& c) {
        auto* level = c.world.CreateObject("LevelController").AddComponent<ArenaLevel>();
        level->fallbackStart = fallbackStart;
        level->dropHeight = dropHeight;
    };
}

SceneStep ReadDummyEntry(const DataReader& r, const Json& j, const std::string& path, const Materials&) {
    r.Only(j, path, {"kind", "name", "position"});
    std::string name = "Dummy";
    Vec3 position{};
    r.Optional(j, path, "name", name);
    r.Get(j, path, "position", position);
    return [name, position](SceneContext& c) { AddTargetDummy(c.world, name, position); };
}

}  // namespace

const std::vector<std::pair<const char*, SceneEntryReader>>& SceneEntryKinds() {
    static const std::vector<std::pair<const char*, SceneEntryReader>> kinds = {
        {"shell", ReadShellEntry},
        {"mainCamera", ReadMainCameraEntry},
        {"suitHud", ReadSuitHudEntry},
        {"inGame", ReadInGameEntry},
        {"tutorial", ReadTutorialEntry},
        {"powerUpPools", ReadPowerUpPoolsEntry},
        {"missionPools", ReadMissionPoolsEntry},
        {"navMesh", ReadNavMeshEntry},
        {"arenaLevel", ReadArenaLevelEntry},
        {"light", ReadLightEntry},
        {"environment", ReadEnvironmentEntry},
        {"block", ReadBlockEntry},
        {"cover", ReadCoverEntry},
        {"remover", ReadRemoverEntry},
        {"spot", ReadSpotEntry},
        {"dummy", ReadDummyEntry},
        {"enemyPools", ReadEnemyPoolsEntry},
        {"offMeshLink", ReadOffMeshLinkEntry},
        {"titleScreen", ReadTitleScreenEntry},
        {"desktopPlay", ReadDesktopPlayEntry},
        {"backdropCamera", ReadBackdropCameraEntry},
        {"backdropSuit", ReadBackdropSuitEntry},
        {"stageLoader", ReadStageLoaderEntry},
        {"levelController", ReadLevelControllerEntry},
        {"menuStage", ReadMenuStageEntry},
        {"upgradeScreen", ReadUpgradeScreenEntry},
    };
    return kinds;
}

}  // namespace bulwark
