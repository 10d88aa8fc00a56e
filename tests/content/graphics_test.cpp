// The look from data: the arena's environment entry and content/graphics.json's quality levels set the
// renderer at boot; --quality picks a level and the preferences remember it; bad data stops the boot.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "app/App.h"
#include "content/GraphicsDef.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "shell/ContentFolder.h"
#include "shell/GameConfig.h"

namespace bulwark::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Boots the game headless from a private copy of the content folder and compares the resulting
// renderer settings with the JSON it was booted from. Read, Edit and Options all work on the same
// temporary root, so an edit must come before the BootGame call that should see it, and the source
// content stays untouched. Expected values are mostly taken from the JSON instead of being written
// out, so the look can be retuned without breaking the tests. The bad-data tests damage one spot
// in the copy and check which field the exception names.
class GraphicsTest : public ::testing::Test {
protected:
    // The process id keeps parallel test processes apart and the counter keeps tests within one
    // process apart, so the first root of a process ends in "-0". Removing the path first clears
    // anything left by an earlier run that had the same process id.
    void SetUp() override {
        static std::atomic<int> counter{0};
        root = fs::temp_directory_path() /
               ("bulwark-graphics-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root);
        fs::create_directories(root / "data");
        fs::copy(BULWARK_SOURCE_DIR "/content", root / "content", fs::copy_options::recursive);
    }
    // These settings are static and outlive each test's World, so they are put back here before
    // the directory they may point into is deleted. Without this, one test's folders or remembered
    // quality level could reach the next.
    void TearDown() override {
        ContentFolder::Reset();
        Log::SetEnabled(true);
        DataFolder::Reset();
        Preferences::Reload();
        fs::remove_all(root);
    }
    // A missing or malformed file makes the extraction throw, so a test never goes on with an
    // empty document by mistake.
    Json Read(const std::string& file) const {
        Json j;
        std::ifstream(root / "content" / file) >> j;
        return j;
    }
    // Rewrites the whole file. The output stream is a temporary that closes at the end of its
    // statement, so the new text is on disk before a later boot opens it.
    void Edit(const std::string& file, const std::function<void(Json&)>& change) {
        Json j = Read(file);
        change(j);
        std::ofstream(root / "content" / file) << j.dump(2);
    }
    // Starts in the arena with suit 0. Tests that want a mission or the menu clear the scene and
    // set the suit to -1. An empty quality means no level was asked for, which leaves the choice
    // to the preferences or the default.
    AppOptions Options(const std::string& quality = "") const {
        AppOptions options;
        options.headless = true;
        options.dataDir = (root / "data").string();
        options.contentDir = (root / "content").string();
        options.scene = "arena";
        options.suit = 0;
        options.quality = quality;
        return options;
    }
    fs::path root;
};

TEST_F(GraphicsTest, TheArenasEnvironmentAndTheDefaultLevelSetTheRenderer) {
    World world;
    BootGame(world, Options());
    const Renderer& r = Renderer::Of(world);
    const Json arena = Read("scenes/arena.json");
    // Stays null unless an environment entry turns up, which is what the assertion after the loop
    // relies on.
    Json env;
    for (const Json& e : arena["entries"])
        if (e["kind"] == "environment") env = e;
    ASSERT_FALSE(env.is_null()) << "the arena has an environment entry";
    EXPECT_FLOAT_EQ(r.ambientLight.r, env["ambientSky"][0].get<float>());
    EXPECT_TRUE(r.settings.hemisphereAmbient);
    EXPECT_TRUE(r.settings.sky.enabled);
    EXPECT_FLOAT_EQ(r.settings.sky.zenith.b, env["sky"]["zenith"][2].get<float>());
    EXPECT_TRUE(r.settings.fog.enabled);
    EXPECT_FLOAT_EQ(r.settings.fog.density, env["fog"]["density"].get<float>());
    EXPECT_FLOAT_EQ(r.settings.shadows.distance, env["shadows"]["distance"].get<float>());
    // Headless runs have no software rasteriser: the default level.
    const Json graphics = Read("graphics.json");
    for (const Json& level : graphics["levels"]) {
        if (level["name"] == graphics["defaultLevel"]) {
            EXPECT_EQ(r.settings.shadows.mapSize, level["shadowMapSize"].get<int>());
            EXPECT_EQ(r.settings.shadows.enabled, level["shadows"].get<bool>());
            // A level may leave particleScale out, and the renderer is then expected to hold 1.
            EXPECT_FLOAT_EQ(r.settings.particleScale, level.value("particleScale", 1.0f));
        }
    }
    // The sun casts the shadow, the main camera clears to the sky, the level's blocks are static.
    bool sunCasts = false;
    // One directional light with shadows is enough; the other lights may be of any type.
    for (Light* l : world.FindObjectsOfType<Light>())
        sunCasts = sunCasts || (l->type == LightType::Directional && l->shadows);
    EXPECT_TRUE(sunCasts);
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Camera::main()->clearFlags, CameraClearFlags::Skybox);
    GameObject* floor = world.Find("Floor");
    ASSERT_NE(floor, nullptr);
    EXPECT_TRUE(floor->GetComponent<MeshRenderer>()->isStatic());
}

// Each mission wears its own sky and fog from the mission scene's environment entry, and the layout's
// sun, which says nothing of shadows, casts the shadow; the menu stage's camera clears to its sky.
TEST_F(GraphicsTest, EachMissionAndTheMenuStageWearTheirOwnSkyFogAndSunShadow) {
    const Json stage = Read("scenes/Stage1.json");
    Json env;
    for (const Json& e : stage["entries"])
        if (e["kind"] == "environment") env = e;
    ASSERT_FALSE(env.is_null()) << "the mission scene has an environment entry";
    ASSERT_GE(env["missions"].size(), 2u);
    // Each mission boots into a World of its own, so settings from one look cannot pass for those
    // of the next.
    for (const Json& look : env["missions"]) {
        const int mission = look["mission"].get<int>();
        SCOPED_TRACE("mission " + std::to_string(mission));
        AppOptions options = Options();
        // With the arena scene and suit cleared, the mission number decides what is booted.
        options.scene.clear();
        options.suit = -1;
        options.mission = mission;
        World world;
        BootGame(world, options);
        Renderer& r = Renderer::Of(world);
        EXPECT_TRUE(r.settings.sky.enabled);
        EXPECT_FLOAT_EQ(r.settings.sky.zenith.g, look["sky"]["zenith"][1].get<float>());
        EXPECT_FLOAT_EQ(r.settings.fog.density, look["fog"]["density"].get<float>());
        EXPECT_FLOAT_EQ(r.ambientLight.r, look["ambientSky"][0].get<float>());
        // What the entry leaves to the mission scene's own fields stays as the entry says.
        EXPECT_FLOAT_EQ(r.settings.shadows.distance, env["shadows"]["distance"].get<float>());
        Camera* main = Camera::main();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->clearFlags, CameraClearFlags::Skybox);
        // The settings only say how shadows should be drawn. Building the list shows that a light
        // was really picked, with an index of 0 or more, and that there are objects to cast.
        const DrawList& list = r.BuildDrawList(640, 360, main, false);
        ASSERT_EQ(list.passes.size(), 1u);
        EXPECT_GE(list.passes[0].shadowLight, 0) << "the layout's sun casts";
        EXPECT_FALSE(list.passes[0].shadowCasters.empty());
    }
    // No scene, suit or mission is chosen here, so the boot ends at the menu stage, whose camera
    // is looked up by name.
    AppOptions menu = Options();
    menu.scene.clear();
    menu.suit = -1;
    World world;
    BootGame(world, menu);
    Renderer& r = Renderer::Of(world);
    EXPECT_TRUE(r.settings.sky.enabled);
    EXPECT_TRUE(r.settings.fog.enabled);
    GameObject* stageCamera = world.Find("PlayerCam");
    ASSERT_NE(stageCamera, nullptr);
    const Camera* cam = stageCamera->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::Skybox);
    const DrawList& list = r.BuildDrawList(640, 360, cam, false);
    ASSERT_EQ(list.passes.size(), 1u);
    EXPECT_GE(list.passes[0].shadowLight, 0);
}

TEST_F(GraphicsTest, TheQualityOptionPicksALevelAndThePreferencesRememberIt) {
    {
        // The inner scope destroys this World before the second boot, so the level cannot carry
        // over through its renderer.
        World world;
        BootGame(world, Options("low"));
        EXPECT_EQ(Preferences::GetString(kQualityPreference), "low");
        const RenderSettings& s = Renderer::Of(world).settings;
        // This is a copy, so it outlives the temporary document that Read returns. The name check
        // below guards against the levels being reordered.
        const Json low = Read("graphics.json")["levels"][0];
        ASSERT_EQ(low["name"], "low");
        EXPECT_EQ(s.shadows.mapSize, low["shadowMapSize"].get<int>());
        EXPECT_EQ(s.surfaceDetail, low["surfaceDetail"].get<bool>());
        EXPECT_FLOAT_EQ(s.lodScale, low["lodScale"].get<float>());
        // The radii are optional in a level. When present there must be one for each slot in the
        // settings.
        if (low.contains("lodRadii")) {
            for (size_t i = 0; i < s.lodRadii.size(); ++i) {
                EXPECT_FLOAT_EQ(s.lodRadii[i], low["lodRadii"][i].get<float>());
            }
        }
        // The second argument is what the renderer should hold when the level says nothing:
        // smoothing on, and the sky not computed per vertex.
        EXPECT_EQ(s.shadows.smoothEdges, low.value("shadowSmoothEdges", true));
        EXPECT_EQ(s.smoothUpscale, low.value("smoothUpscale", true));
        EXPECT_EQ(s.sky.perVertex, low.value("skyPerVertex", false));
    }
    // The next start without the option keeps the remembered level.
    World again;
    // Same data folder but an empty quality option, so "low" can only come from the stored
    // preference.
    BootGame(again, Options());
    EXPECT_EQ(Renderer::Of(again).settings.shadows.mapSize,
              Read("graphics.json")["levels"][0]["shadowMapSize"].get<int>());
}

TEST_F(GraphicsTest, AnUnknownLevelStopsTheBootAndAStalePreferenceFallsBack) {
    World world;
    // A name given as an option is refused outright, while the same name found in the preferences,
    // tried below, must let the boot go on.
    try {
        BootGame(world, Options("ultra"));
        ADD_FAILURE() << "the boot went on";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'ultra'"), std::string::npos) << e.what();
    }
    // A level a later content folder no longer has: the default one, with a warning.
    DataFolder::Set((root / "data").string());
    // Written directly because a boot with this name as its option would throw. The data folder is
    // set first so that the preference lands where the next boot looks for it.
    Preferences::SetString(kQualityPreference, "ultra");
    World stale;
    BootGame(stale, Options());
    const Json graphics = Read("graphics.json");
    for (const Json& level : graphics["levels"]) {
        if (level["name"] == graphics["defaultLevel"]) {
            EXPECT_EQ(Renderer::Of(stale).settings.shadows.mapSize, level["shadowMapSize"].get<int>());
        }
    }
}

TEST_F(GraphicsTest, BadGraphicsDataStopsTheBootNamingTheField) {
    struct Damage {
        std::function<void(Json&)> change;
        const char* message;
    };
    // Each case breaks a single rule. For example, 1000 lies between 64 and 8192 but is not a
    // power of two, so the range alone would not catch it.
    const Damage cases[] = {
        {[](Json& j) { j["levels"][0]["shadowMapSize"] = 1000; },
         "levels[0].shadowMapSize: expected a power of two from 64 to 8192"},
        {[](Json& j) { j["softwareLevel"] = "potato"; },
         "softwareLevel: expected the name of one of the levels, got \"potato\""},
        {[](Json& j) { j["levels"][2]["particleScale"] = 0; },
         "levels[2].particleScale: expected a value from 0.1 to 4"},
        {[](Json& j) { j["levels"][0]["smoothUpscale"] = "yes"; },
         "levels[0].smoothUpscale: expected true or false"},
        {[](Json& j) {
             // A braced list of numbers becomes a JSON array, here with two radii where four are
             // needed.
             j["levels"][0]["lodRadii"] = {150, 30};
         },
         "levels[0].lodRadii: expected 4 radii, one per step to a coarser mesh"},
        {[](Json& j) {
             // Four entries satisfy the count, so the order is what fails: 12 at index 3 is larger
             // than the 8 before it.
             j["levels"][1]["lodRadii"] = {150, 30, 8, 12};
         },
         "levels[1].lodRadii[3]: expected a radius >= 0 and no larger than the one before"},
    };
    const std::string file = (root / "content" / "graphics.json").string();
    const std::string original = Read("graphics.json").dump(2);
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.message);
        // Puts the undamaged text back before each case. Otherwise the damage would pile up and an
        // earlier fault could be reported in place of the one under test.
        std::ofstream(file) << original;
        Edit("graphics.json", d.change);
        World world;
        try {
            BootGame(world, Options());
            ADD_FAILURE() << "the boot went on";
        } catch (const ConfigError& e) {
            const std::string what = e.what();
            // The message must begin with the full path of the damaged file, followed by the field
            // path and the expectation.
            EXPECT_EQ(what.rfind(file + ": " + d.message, 0), 0u) << what;
        }
    }
}

TEST_F(GraphicsTest, AMissionLookListedTwiceStopsTheBootNamingTheField) {
    // Appends a copy of the first look, so two entries carry the same mission number while each is
    // well formed by itself.
    Edit("scenes/Stage1.json", [](Json& j) {
        for (Json& e : j["entries"])
            if (e["kind"] == "environment") e["missions"].push_back(e["missions"][0]);
    });
    const std::string file = (root / "content" / "scenes" / "Stage1.json").string();
    AppOptions options = Options();
    options.scene.clear();
    options.suit = -1;
    // A mission has to be booted here, since the damaged entry belongs to the mission scene and
    // not to the arena.
    options.mission = 1;
    World world;
    try {
        BootGame(world, options);
        ADD_FAILURE() << "the boot went on";
    } catch (const ConfigError& e) {
        const std::string what = e.what();
        // Both parts are searched for anywhere in the message, which leaves open what precedes the
        // file name and which list index is named.
        EXPECT_NE(what.find(file + ": "), std::string::npos) << what;
        EXPECT_NE(what.find(".mission: mission 1 is listed twice"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace bulwark::test
