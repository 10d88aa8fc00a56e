// Designer data read at run time: a copied content folder changed on disk (through --content-dir or
// $BULWARK_CONTENT_DIR) shows in play without a rebuild, and a damaged file stops the boot naming the
// file, the field and what was expected.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/App.h"
#include "content/ArenaScene.h"
#include "enemies/TargetDummy.h"
#include "mission/JoystickView.h"
#include "mission/SuitHud.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerControllerNew.h"
#include "projectiles/GenericProjectile.h"
#include "projectiles/PoolingController.h"
#include "shell/ContentFolder.h"
#include "shell/GameConfig.h"
#include "shell/GameController.h"

namespace bulwark::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Gives each test a private copy of the shipped content folder, damages or edits the JSON in it,
// boots the real game on it and looks at the objects that result. Edits must come before BootGame,
// which is where the files are read. Options decides whether the copy is named on the command
// line; without that, the environment variable or the build's own folder applies. Since the chosen
// folder, the log switch, the data folder and the preferences outlive a World, TearDown puts them
// back before the next test.
class ContentDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for tests within one process. A folder left by an earlier process with the same id
        // is cleared before the copy is made.
        root = fs::temp_directory_path() /
               ("bulwark-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root);
        fs::create_directories(root / "data");
        fs::copy(BULWARK_SOURCE_DIR "/content", root / "content", fs::copy_options::recursive);
    }
    void TearDown() override {
        ::unsetenv("BULWARK_CONTENT_DIR");
        // These settings belong to the process, not to the World of the test. The folder on disk
        // goes last, once they have been reset.
        ContentFolder::Reset();
        Log::SetEnabled(true);
        DataFolder::Reset();
        Preferences::Reload();
        fs::remove_all(root);
    }

    // Edits one JSON file of the copied folder in place.
    void Edit(const std::string& file, const std::function<void(Json&)>& change) {
        const fs::path path = root / "content" / file;
        Json j;
        {
            // The inner block closes the reader before the same path is opened for writing.
            std::ifstream in(path);
            in >> j;
        }
        change(j);
        // The temporary stream is flushed and closed at the end of this statement, so a boot that
        // follows reads the whole file.
        std::ofstream(path) << j.dump(2);
    }

    AppOptions Options(bool viaOption) const {
        AppOptions options;
        options.headless = true;
        // Saved data goes into the test's own folder too, so a run neither reads nor changes the
        // player's real data.
        options.dataDir = (root / "data").string();
        options.scene = "arena";
        options.suit = 0;
        // Left unset otherwise, so that a test can check what applies when the command line names
        // no folder.
        if (viaOption) options.contentDir = (root / "content").string();
        return options;
    }

    // The suit's life, the player bullet's speed and the arena's covers, changed in the files.
    void ChangeSuitBulletAndCovers() {
        // Index 0 is the suit that Options selects; a change to another suit's life would not show
        // on the player.
        Edit("game_config.json", [](Json& j) { j["playerProperties"][0]["life"] = 1234; });
        Edit("projectiles.json", [](Json& j) {
            for (Json& p : j["projectiles"])
                if (p["name"] == "PlayerBullet") p["speed"] = 55;
        });
        Edit("scenes/arena.json", [](Json& j) {
            // The entries to keep are copied into a new array, which avoids erasing from the old
            // one while walking it.
            Json kept = Json::array();
            for (Json& e : j["entries"])
                if (e["kind"] != "cover") kept.push_back(e);
            // Two covers only, where the designer wants them, placed before the navigation bake.
            Json covers = Json::parse(R"([
                {"kind": "cover", "position": [5, 0.75, -3], "size": [2, 1.5, 1], "material": "Arena Cover"},
                {"kind": "cover", "position": [-6, 0.75, 4], "size": [2, 1.5, 1], "material": "Arena Cover"}])");
            // Entries are built in file order, so the new covers go in right after the first one.
            // Added at the end, they would come after everything that should take them into
            // account.
            kept.insert(kept.begin() + 1, covers.begin(), covers.end());
            j["entries"] = kept;
        });
    }

    fs::path root;
};

// A failed ASSERT leaves only this function, not the test that called it, so the callers use it as
// their last step.
void ExpectChangedValuesInPlay(World& world) {
    world.StepFrames(3);
    GameObject* suit = world.FindWithTag("Player");
    ASSERT_NE(suit, nullptr);
    auto* pc = suit->GetComponent<PlayerControllerNew>();
    ASSERT_NE(pc, nullptr);
    EXPECT_FLOAT_EQ(pc->playerFightingProperties.life, 1234.0f);

    PoolingController* pool = PoolingController::current.Get();
    ASSERT_NE(pool, nullptr);
    // The speed is read from a bullet the pool hands out, not from the loaded settings, which
    // shows that the value travelled all the way to the object.
    GameObject* shot = pool->GetProjectileObject(ProjectileType::PlayerBullet);
    ASSERT_NE(shot, nullptr);
    EXPECT_FLOAT_EQ(shot->GetComponent<GenericProjectile>()->speed, 55.0f);

    std::vector<Vec3> covers;
    for (GameObject* c : world.FindObjectsWithTag("Cover"))
        covers.push_back(c->transform().position());
    ASSERT_EQ(covers.size(), 2u);
    // Exact comparison works because these coordinates have exact float values. The order matters
    // as well: the covers must come back in the order the file lists them.
    EXPECT_EQ(covers[0], (Vec3{5, 0.75f, -3}));
    EXPECT_EQ(covers[1], (Vec3{-6, 0.75f, 4}));
}

TEST_F(ContentDirTest, AChangedFolderGivenOnTheCommandLineShowsInPlay) {
    ChangeSuitBulletAndCovers();
    World world;
    BootGame(world, Options(true));
    EXPECT_EQ(ContentFolder::Path(), (root / "content").string());
    ExpectChangedValuesInPlay(world);
}

TEST_F(ContentDirTest, TheEnvironmentNamesTheFolderWhenTheCommandLineDoesNot) {
    ChangeSuitBulletAndCovers();
    ::setenv("BULWARK_CONTENT_DIR", (root / "content").c_str(), 1);
    World world;
    BootGame(world, Options(false));
    ExpectChangedValuesInPlay(world);
}

TEST_F(ContentDirTest, WithoutEitherTheBuildsOwnFolderIsRead) {
    ::unsetenv("BULWARK_CONTENT_DIR");
    World world;
    BootGame(world, Options(false));
    EXPECT_EQ(ContentFolder::Path(), std::string(BULWARK_SOURCE_DIR "/content"));
    world.StepFrames(3);
    // This is the number of covers in the shipped arena file, so it has to change along with that
    // file.
    EXPECT_EQ(world.FindObjectsWithTag("Cover").size(), 6u);
}

TEST_F(ContentDirTest, TheCommandLineTakesTheFolder) {
    const char* argv[] = {"bulwark", "--content-dir", "/some/where"};
    std::string error;
    auto options = ParseAppOptions(3, argv, error);
    ASSERT_TRUE(options) << error;
    // Parsing takes the path as it stands and does not need the folder to exist.
    EXPECT_EQ(options->contentDir, "/some/where");
    const char* empty[] = {"bulwark", "--content-dir", ""};
    // An empty value is refused at parsing, and the error names the option, so it cannot pass for
    // a missing one.
    EXPECT_FALSE(ParseAppOptions(3, empty, error));
    EXPECT_NE(error.find("--content-dir"), std::string::npos);
}

// The HUD is its file: a moved button, a new label, a stick resting elsewhere show in the built HUD,
// and what the file leaves out keeps its default.
TEST_F(ContentDirTest, AChangedHudFileShowsInTheBuiltHud) {
    Edit("hud.json", [](Json& j) {
        j["buttons"]["ultimate"]["label"] = "BOOM";
        j["buttons"]["ultimate"]["position"] = Json::array({-300, 200});
        j["joystick"]["rest"] = Json::array({0.5, 0.5});
        j["joystick"]["ringColor"] = Json::array({1, 1, 1, 0.3});
        j["words"]["suitDestroyed"] = "GAME OVER";
        // The background is erased, not changed, to show that a field left out falls back to its
        // default and does not stop the boot.
        j["life"].erase("background");
    });
    World world;
    BootGame(world, Options(true));
    world.StepFrames(3);

    GameObject* strike = world.Find("UltimateButton");
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(ui::EnsureRectTransform(*strike).anchoredPosition(), (Vec2{-300, 200}));
    Transform* label = strike->transform().Find("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gameObject().GetComponent<ui::Text>()->text(), "BOOM");
    // Untouched values stay as the file had them.
    GameObject* fly = world.Find("FlyButton");
    ASSERT_NE(fly, nullptr);
    // The fly button was not edited, so this position is the shipped file's and must follow any
    // change made there.
    EXPECT_EQ(ui::EnsureRectTransform(*fly).anchoredPosition(), (Vec2{-210, 60}));
    // The life bar's background, left out of the file, takes the default layout.
    GameObject* life = world.Find("LifeBG");
    ASSERT_NE(life, nullptr);
    EXPECT_EQ(ui::EnsureRectTransform(*life).sizeDelta(), (Vec2{320, 34}));

    GameObject* stick = world.Find("New Joystick");
    ASSERT_NE(stick, nullptr);
    const auto* view = stick->GetComponent<JoystickView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->restFraction, (Vec2{0.5f, 0.5f}));
    // Only the alpha, the fourth number of ringColor, is compared here.
    EXPECT_FLOAT_EQ(view->ringAlpha, 0.3f);

    GameObject* hudObject = world.Find("InGame");
    ASSERT_NE(hudObject, nullptr);
    auto* hud = hudObject->GetComponent<SuitHud>();
    ASSERT_NE(hud, nullptr);
    // The handler is called directly, so the status words can be checked without having to destroy
    // the suit in play.
    hud->HandlePlayerDeath();
    EXPECT_EQ(hud->statusText.Get()->text(), "GAME OVER");
}

// Without a "PlayerStart" the suit drops at the level entry's fallback point, lifted by its drop height.
TEST_F(ContentDirTest, WithoutAStartSpotTheSuitDropsAtTheLevelsFallbackPoint) {
    Edit("scenes/arena.json", [](Json& j) {
        Json kept = Json::array();
        // The loop works on references, so the arenaLevel entry is changed in place first and then
        // copied into the kept list with its new values.
        for (Json& e : j["entries"]) {
            if (e["kind"] == "spot" && e["name"] == "PlayerStart") continue;
            if (e["kind"] == "arenaLevel") {
                e["fallbackStart"] = Json::array({6, 0, -12});
                e["dropHeight"] = 0.5;
            }
            kept.push_back(e);
        }
        j["entries"] = kept;
    });
    World world;
    BootGame(world, Options(true));
    world.StepFrames(1);
    GameObject* suit = world.FindWithTag("Player");
    ASSERT_NE(suit, nullptr);
    const Vec3 at = suit->transform().position();
    EXPECT_NEAR(at.x, 6, 0.05f);
    EXPECT_NEAR(at.z, -12, 0.05f);
    // One frame of fall at most below where it was dropped.
    EXPECT_GT(at.y, 0.3f);
}

// Which suit carries the beam is the suits' data: with the second suit's hand weapon made a beam, the HUD
// shows its heat, and a dummy in its beam burns by the second suit's own damage per second.
TEST_F(ContentDirTest, TheBeamSuitIsTheOneItsDataMarks) {
    Edit("suits.json", [](Json& j) {
        // All marks are cleared before one is set, so that exactly one suit carries the beam,
        // whatever the shipped file says.
        for (Json& suit : j["suits"])
            suit["beam"] = false;
        j["suits"][1]["beam"] = true;
    });
    AppOptions options = Options(true);
    // The boot must select the suit that was just marked, since the beam and the heat display are
    // looked up on the player in play.
    options.suit = 1;
    World world;
    BootGame(world, options);
    world.StepFrames(3);

    GameObject* ammo = world.Find("AmmoText");
    ASSERT_NE(ammo, nullptr);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with "BEAM ".
    EXPECT_EQ(ammo->GetComponent<ui::Text>()->text().rfind("BEAM ", 0), 0u)
        << ammo->GetComponent<ui::Text>()->text();

    PlayerControllerNew& suit = *world.FindWithTag("Player")->GetComponent<PlayerControllerNew>();
    GameObject* beam = suit.Beam();
    ASSERT_NE(beam, nullptr);
    ASSERT_EQ(beam->tag(), "PlasmaGun");
    std::vector<TargetDummy*> dummies = world.FindObjectsOfType<TargetDummy>();
    ASSERT_FALSE(dummies.empty());
    TargetDummy& dummy = *dummies.front();
    const auto& damages = GameController::current->GetGameConfig()
                              ->Player(1)
                              ->deffensiveProperties.primaryWeaponProperties.damage;
    ASSERT_FALSE(damages.empty());
    const float perSecond = damages[0];
    // With a damage of zero the comparison at the end would prove nothing.
    ASSERT_GT(perSecond, 0);

    // The dummy where the beam reaches, the beam held on.
    beam->SetActive(true);
    // Four units along the beam and one unit down, so the beam passes a unit above the dummy's
    // origin and not along its base.
    dummy.transform().SetPosition(beam->transform().position() + beam->transform().forward() * 4 -
                                  Vec3{0, 1, 0});
    // The beam burns for two frames before the starting life is read, so the measurement does not
    // include the moment it first reaches the dummy.
    world.StepFrames(2);
    const float before = dummy.life;
    const int frames = 30;
    for (int i = 0; i < frames; ++i) {
        // No fire button is held in this test, so the beam is switched on again before each frame.
        beam->SetActive(true);
        world.StepFrames(1);
    }
    ASSERT_LT(dummy.life, before) << "the beam never reached the dummy";
    // Thirty frames are half a second, so the loss should be half the damage per second, give or
    // take two frames' worth. At 60 per second that means 30, within 2.
    EXPECT_NEAR(before - dummy.life, perSecond * frames / 60.0f, perSecond * 2 / 60.0f);
}

// Each damaged file stops the boot; the message names the file, the field path and the expectation.
struct Damage {
    // The path is relative to the content folder, and it is also how the file appears in the
    // expected message.
    const char* file;
    std::function<void(Json&)> change;
    // Only the beginning is compared, so an entry may stop before a long list of allowed names.
    const char* message;  // after "<folder>/<file>: "
};

TEST_F(ContentDirTest, ADamagedFileStopsTheBootNamingFileFieldAndExpectation) {
    // The indices point into the shipped files and must exist there. Writing past the end of a
    // JSON array fills the gap with nulls, and the boot could then stop at one of those instead.
    const Damage cases[] = {
        {"game_config.json", [](Json& j) { j["playerProperties"][1].erase("life"); },
         "playerProperties[1].life: missing"},
        {"projectiles.json", [](Json& j) { j["projectiles"][5]["speed"] = "fast"; },
         "projectiles[5].speed: expected a number"},
        {"projectiles.json",
         [](Json& j) {
             // Only the middle number is out of range, so the message has to name index 1, counted
             // from 0, and not just the colour as a whole.
             j["projectiles"][0]["color"] = Json::array({1, 2, 0});
         },
         "projectiles[0].color[1]: expected a value from 0 to 1"},
        {"suits.json", [](Json& j) { j["suits"][2]["handWeapon"] = "Laser"; },
         "suits[2].handWeapon: expected the name of one of handWeapons, got \"Laser\""},
        {"suits.json", [](Json& j) { j["handWeapons"][0]["parts"][0]["material"] = "gold"; },
         "handWeapons[0].parts[0].material: expected one of armour, accent, joint, visor, thruster, coil"},
        {"effects.json", [](Json& j) { j["airStrikePlane"]["parts"][1]["shape"] = "Cone"; },
         "airStrikePlane.parts[1].shape: expected one of Box, Sphere, Capsule, Cylinder, Plane, Quad"},
        {"effects.json", [](Json& j) { j["effectMaterials"][1]["texture"] = "Sparkle"; },
         "effectMaterials[1].texture: expected one of \"Glow\", \"Halo\", \"Smoke\", \"Chunk\", \"Scorch\", "
         "\"Shimmer\", got \"Sparkle\""},
        {"effects.json", [](Json& j) { j["impacts"][3]["layers"][2]["material"] = "Soot"; },
         "impacts[3].layers[2].material: expected the name of one of the file's materials, got \"Soot\""},
        {"effects.json", [](Json& j) { j["explosion"]["shake"]["strength"] = 3; },
         "explosion.shake.strength: expected a value from 0 to 1"},
        {"camera.json",
         [](Json& j) {
             // A misspelt field is an error of its own. If it were ignored, the designer's value
             // would silently have no effect.
             j["states"][0]["lookOfset"] = Json::array({0, 0, 0});
         },
         "states[0].lookOfset: unknown field"},
        {"hud.json",
         [](Json& j) {
             j["buttons"]["fly"]["colour"] = Json::array({1, 1, 1});
         },
         "buttons.fly.colour: unknown field"},
        {"hud.json", [](Json& j) { j["buttons"]["flyKey"] = "banana"; },
         "buttons.flyKey: expected the name of a key, got \"banana\""},
        {"hud.json",
         [](Json& j) {
             j["joystick"]["rest"] = Json::array({0.1, 1.5});
         },
         "joystick.rest[1]: expected a value from 0 to 1"},
        {"dummy.json", [](Json& j) { j["bodyPart"] = "Chest"; },
         "bodyPart: expected the name of one of the parts, got \"Chest\""},
        {"scenes/arena.json", [](Json& j) { j["entries"][3]["kind"] = "tower"; },
         "entries[3].kind: expected one of"},
        {"scenes/arena.json", [](Json& j) { j["entries"][8]["material"] = "Marble"; },
         "entries[8].material: expected the name of one of the scene's materials, got \"Marble\""},
    };
    const std::string folder = (root / "content").string();
    for (const Damage& d : cases) {
        SCOPED_TRACE(std::string(d.file) + " " + d.message);
        // The cases share one folder, so each starts from a fresh copy. Otherwise the damage of an
        // earlier case would still be there and could be reported first.
        fs::remove_all(root / "content");
        fs::copy(BULWARK_SOURCE_DIR "/content", root / "content", fs::copy_options::recursive);
        Edit(d.file, d.change);
        // A new World for each case, so nothing left by a boot that stopped halfway reaches the
        // next one.
        World world;
        try {
            BootGame(world, Options(true));
            // Reached only if BootGame returns. The failure is recorded without ending the test,
            // so the remaining cases still run.
            ADD_FAILURE() << "the boot went on";
        } catch (const ConfigError& e) {
            const std::string what = e.what();
            // A match at position 0 means that the message starts with the full path, the field
            // and the expectation; what comes after that is free.
            EXPECT_EQ(what.rfind(folder + "/" + d.file + ": " + d.message, 0), 0u) << what;
        }
    }
}

TEST_F(ContentDirTest, AMissingFileStopsTheBootNamingIt) {
    fs::remove(root / "content" / "suits.json");
    World world;
    try {
        BootGame(world, Options(true));
        ADD_FAILURE() << "the boot went on";
    } catch (const ConfigError& e) {
        // The whole message is compared here. With no file to read there is no field to name, so
        // "(top level)" stands in its place.
        EXPECT_EQ(std::string(e.what()),
                  (root / "content" / "suits.json").string() + ": (top level): expected a readable file");
    }
}

}  // namespace
}  // namespace bulwark::test

namespace bulwark::test {
namespace {

// The arena is its file, built in the file's order: nothing patches it once it has loaded.
TEST_F(ContentDirTest, TheArenaIsBuiltInFileOrderWithNoListenerPatchingIt) {
    World world;
    BootGame(world, Options(false));
    // The interface manager's own listener is the only one.
    EXPECT_EQ(world.sceneLoaded.Count(), 1u);
    std::vector<std::string> order;
    // Only objects without a parent are listed, because the children that entries create for
    // themselves would break up the file's order.
    for (GameObject* o : world.AllObjects(true))
        if (!o->transform().parent()) order.push_back(o->name());
    const std::vector<std::string> expectedStart = {
        "Directional Light", "Floor", "Wall", "Wall", "Wall", "Wall", "Cover"};
    ASSERT_GE(order.size(), expectedStart.size());
    // The 7 is the length of expectedStart and has to change with it. The size check above keeps
    // the range inside the list.
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 7), expectedStart);
    // The practice dummies come last in the file, after the level controller.
    const auto level = std::find(order.begin(), order.end(), "LevelController");
    const auto dummy = std::find(order.begin(), order.end(), "Dummy");
    ASSERT_NE(level, order.end());
    ASSERT_NE(dummy, order.end());
    // Both names were found, so their positions can be compared. The search stops at the first
    // dummy, so if that one comes after the level controller, the others do too.
    EXPECT_LT(level, dummy);
}

}  // namespace
}  // namespace bulwark::test
