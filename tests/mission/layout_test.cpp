// The mission layouts' reader: the three missions' files load against their missions, and a broken
// reference names the file, the field and what was expected.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "content/EnemyContent.h"
#include "content/LevelLayout.h"
#include "shell/ContentFolder.h"
#include "shell/GameConfig.h"

namespace bulwark::test {
namespace {

// Holds the campaign config, because a layout is read together with the mission it belongs to:
// objective types and counts decide what the layout must contain.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ContentFolder::Set("");
        // The enemy catalogue is shared by the tests of one process, so it is filled only when
        // still empty; layouts refer to its templates by name.
        if (EnemyContent().enemies.empty()) RegisterEnemyContent();
        config = GameConfigData::FromFile(GameConfigData::DefaultPath());
    }
    // File numbers start at 1 while MissionAt starts at 0, so file n goes with MissionAt(n - 1).
    std::string File(int n) const {
        return ContentFolder::File("levels/GameLevel " + std::to_string(n) + ".json");
    }
    GameConfigData config;
};

TEST_F(LayoutTest, MissionsOneToThreeHaveTheirLayouts) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const LevelLayoutDef d =
            LoadLevelLayout(File(n), "GameLevel " + std::to_string(n), config.MissionAt(n - 1));
        EXPECT_GE(d.warZones.size(), 2u);
        EXPECT_FALSE(d.cutscenes.empty());
        EXPECT_FALSE(d.scenery.steps.empty());
    }
}

TEST_F(LayoutTest, ABrokenReferenceNamesFileFieldAndExpectation) {
    using Json = nlohmann::json;
    // The lambda runs at once and the result stays const; each case damages a copy of its own.
    const Json good = [&] {
        std::ifstream in(File(3));
        return Json::parse(in);
    }();
    // The message needs to be only a part of the error text. Indices in it count from 0, so
    // spawnPoints[2] is the third.
    struct Case {
        std::function<void(Json&)> breakIt;
        const char* message;
    };
    const Case cases[] = {
        {[](Json& j) { j["waves"][1]["enemies"][0]["enemy"] = "walkr"; },
         "waves[1].enemies[0].enemy: expected the name of an enemy template"},
        {[](Json& j) { j["warZones"][0]["spawnPoints"][2]["waves"][1] = 9; },
         "warZones[0].spawnPoints[2].waves[1]: expected a wave number from 1 to 3, got 9"},
        {[](Json& j) { j["checkpoints"] = Json::array(); },
         "checkpoints: expected at least 1 go-to checkpoints"},
        {[](Json& j) { j["deployedGroups"].erase(1); }, "deployedGroups: expected at least 2 enemy groups"},
        {[](Json& j) { j["cutscenes"][0]["fromObjective"] = 3; },
         "cutscenes[0].fromObjective: expected an objective index below 3"},
        {[](Json& j) {
             // Both indices are below 3 and valid alone; just their order is wrong.
             j["cutscenes"][0]["fromObjective"] = 2;
             j["cutscenes"][0]["untilObjective"] = 1;
         },
         "cutscenes[0].untilObjective"},
        {[](Json& j) {
             j["allies"] = Json::array({{{"position", {0, 0, 0}}, {"rotationLimits", {60, -60}}}});
         },
         "allies[0].rotationLimits: expected the minimum first"},
        {[](Json& j) {
             j["cameraBrain"] = {{"offset", {0, 1.5, 0}}, {"lookAt", {0, 1.5, 0}}};
         },
         "cameraBrain.lookAt: expected a point apart from the offset"},
        {[](Json& j) { j["unused"] = 1; }, "unused"},
    };
    // The process id keeps test runs in parallel from writing over each other's file.
    const std::filesystem::path tmp =
        std::filesystem::temp_directory_path() / ("bulwark-layout-" + std::to_string(::getpid()) + ".json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Json j = good;
        c.breakIt(j);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the loader opens it.
        std::ofstream(tmp) << j.dump(2);
        try {
            LoadLevelLayout(tmp.string(), "GameLevel 3", config.MissionAt(2));
            // Reached only when the loader returns normally. An exception of another type is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << "accepted";
        } catch (const ConfigError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(tmp.string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
    // The cases share one path, so a single removal after the loop is enough.
    std::filesystem::remove(tmp);
}

}  // namespace
}  // namespace bulwark::test
