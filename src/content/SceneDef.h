#pragma once
// Scenes from data. Each file content/scenes/<name>.json is the scene <name> ("1_MainMenu", "Stage1",
// "arena"): its materials and an ordered list of entries, each naming a kind and its fields:
//
//   {"materials": [{"name": "Arena Floor", "color": [0.35, 0.37, 0.4]}],
//    "entries": [{"kind": "block", "name": "Floor", "position": [0, -0.5, 0], "size": [60, 1, 60],
//                 "material": "Arena Floor"},
//                {"kind": "cover", "position": [0, 0.75, -8], "size": [4, 1.5, 1]},
//                {"kind": "shell"}, {"kind": "suitHud"}]}
//
// The whole file is read and checked when the scene is registered (a bad entry stops start-up with
// the file, field and expectation); loading the scene then builds the entries in file order. Nothing
// else adds to a scene. A new kind of entry is one reader in SceneEntries.cpp's table: it reads its
// fields into a definition and returns the step that builds it.

#include <functional>
#include <string>
#include <vector>

#include "content/ModelDef.h"

namespace bulwark {

class GameObject;
class World;

// What the steps of one scene build share while it is built.
struct SceneContext {
    World& world;
    GameObject* canvas = nullptr;  // the main canvas, once an entry made or found it
};

using SceneStep = std::function<void(SceneContext&)>;

struct SceneDef {
    std::string name;
    std::vector<MaterialDef> materials;
    std::vector<SceneStep> steps;
};

// The reader of one entry kind: reads `entry` (at `path`; the scene's materials for references) and
// returns the step that builds it.
using SceneEntryReader = SceneStep (*)(const DataReader& r, const DataReader::Json& entry,
                                       const std::string& path, const std::vector<MaterialDef>& materials);
// The entry kinds by name (SceneEntries.cpp).
const std::vector<std::pair<const char*, SceneEntryReader>>& SceneEntryKinds();

// Reads "scenes/<name>.json" from the content folder in use; throws ConfigError.
SceneDef LoadSceneDef(const std::string& name);
// The "materials" and "entries" of a scene-like file (a scene, a mission layout) into `def`.
void ReadSceneEntries(const DataReader& r, const DataReader::Json& j, SceneDef& def);
// Builds a scene's materials and then its entries in order.
void BuildScene(World& world, const SceneDef& def);
// Reads the scene file and registers the scene with `world`.
void RegisterSceneFromFile(World& world, const std::string& name);
// Every scene file in the content folder's scenes/ folder, in name order.
void RegisterAllScenes(World& world);

}  // namespace bulwark
