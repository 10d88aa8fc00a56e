/*
 * Reads scene files into lists of build steps and registers them with the world. Reading and
 * building are separate phases: ReadSceneEntries has the reader of each entry's kind check its
 * fields and return a step, and BuildScene runs those steps later, when the world loads the scene.
 */
#include "content/SceneDef.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/core/World.h"
#include "shell/ContentFolder.h"
#include "shell/GameConfig.h"

namespace bulwark {

using Json = DataReader::Json;

SceneDef LoadSceneDef(const std::string& name) {
    const std::string file = ContentFolder::File("scenes/" + name + ".json");
    const DataReader r(file);
    const Json j = DataReader::LoadFile(file);
    r.Only(j, "", {"materials", "entries"});
    SceneDef def;
    def.name = name;
    ReadSceneEntries(r, j, def);
    return def;
}

// Leaves the check of top-level keys to the caller. Materials are read before the entries because
// the readers check material names against them.
void ReadSceneEntries(const DataReader& r, const Json& j, SceneDef& def) {
    r.Optional(j, "", "materials", def.materials);
    const Json& entries = r.Field(j, "", "entries");
    if (!entries.is_array()) r.Fail("entries", "expected an array");
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string path = DataReader::Index("entries", i);
        const Json& entry = entries[i];
        std::string kind;
        r.Get(entry, path, "kind", kind);
        SceneEntryReader reader = nullptr;
        std::string kinds;
        // Runs through the whole table even after a match, since it also collects the names for
        // the error message.
        for (const auto& [k, read] : SceneEntryKinds()) {
            if (kind == k) reader = read;
            kinds += (kinds.empty() ? "" : ", ") + std::string(k);
        }
        if (!reader)
            r.Fail(DataReader::Join(path, "kind"), "expected one of " + kinds + ", got \"" + kind + "\"");
        def.steps.push_back(reader(r, entry, path, def.materials));
    }
}

void BuildScene(World& world, const SceneDef& def) {
    // Materials come first because steps look them up by name.
    for (const MaterialDef& m : def.materials)
        MakeMaterial(m);
    SceneContext context{world};
    for (const SceneStep& step : def.steps)
        step(context);
}

void RegisterSceneFromFile(World& world, const std::string& name) {
    // The registered function shares ownership of the definition, which therefore outlives this
    // call and serves every later load.
    auto def = std::make_shared<const SceneDef>(LoadSceneDef(name));
    world.RegisterScene(name, [def](World& w) { BuildScene(w, *def); });
}

void RegisterAllScenes(World& world) {
    std::vector<std::string> names;
    const std::string folder = ContentFolder::File("scenes");
    std::error_code error;
    // With the error code, a folder that cannot be opened yields no files instead of throwing, and
    // the check below reports it.
    for (const auto& file : std::filesystem::directory_iterator(folder, error))
        if (file.path().extension() == ".json") names.push_back(file.path().stem().string());
    if (error) throw ConfigError(folder + ": (top level): expected a folder of scene files");
    // Directory order is unspecified; sorting makes registration repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        RegisterSceneFromFile(world, name);
}

}  // namespace bulwark
