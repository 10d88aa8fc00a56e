// The autoplay bot: it wins the arena's fights with every suit through the player's controls, follows a
// list of objectives fed to it, and its tuning file is checked when it loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/RunSupport.h"
#include "app/bot/AutoplayBot.h"
#include "app/bot/BotSenses.h"
#include "content/BotDef.h"
#include "enemies/EnemySquad.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "player/EnemyTarget.h"
#include "shell/ContentFolder.h"
#include "shell/GameConfig.h"

namespace {

using namespace bulwark;
using bulwark::test::Outcome;

// One arena run: the suit index given to --suit, the text given to --enemies, and how many enemies
// that text spawns. The count is stated by hand, so it must be kept in step with the text:
// "walker:1x3,heavy:1" is three walkers and one heavy, hence 4.
struct Fight {
    int suit;
    const char* enemies;
    int count;
};

class BotWinsTheArena : public ::testing::TestWithParam<Fight> {};

// Headless, through the executable: the bot's fight ends when no enemy is left, with the suit alive.
TEST_P(BotWinsTheArena, WithTheSuitAlive) {
    const Fight f = GetParam();
    const auto folder = bulwark::test::FreshTempFolder("bulwark-bot-");
    const Outcome o = bulwark::test::RunBulwark(
        {"--headless", "--scene", "arena", "--bot", "--suit", std::to_string(f.suit), "--enemies", f.enemies,
         "--data-dir", (folder / "data").string()},
        folder);
    // The folder goes before the checks, because a failed ASSERT leaves the test at once and would
    // skip any cleanup below it.
    std::filesystem::remove_all(folder);
    ASSERT_EQ(o.exitCode, 0) << o.out << o.err;
    // For the larger fight this reads "Fight: 4 of 4 enemies killed, suit deaths 0". Fixing both
    // numbers also catches a spawn of the wrong size, which "all killed" alone would let through.
    const std::string won = "Fight: " + std::to_string(f.count) + " of " + std::to_string(f.count) +
                            " enemies killed, suit deaths 0";
    EXPECT_NE(o.out.find(won), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("Bot: done"), std::string::npos) << o.out;
}

// Five suits with two fights each give ten cases. The two fights of a suit must differ in their
// count, since the test names are built from suit and count alone.
std::vector<Fight> Fights() {
    std::vector<Fight> out;
    for (int suit = 0; suit < 5; ++suit) {
        // A level-3 walker and a heavy one, and the fight the arena opens with.
        out.push_back({suit, "walker:3,heavy:1", 2});
        out.push_back({suit, "walker:1x3,heavy:1", 4});
    }
    return out;
}

// Gives names such as Suit0_2Enemies. GoogleTest needs them unique and made of letters, digits and
// underscores, so the enemies text, with its colons and commas, can't be used.
INSTANTIATE_TEST_SUITE_P(EverySuit, BotWinsTheArena, ::testing::ValuesIn(Fights()),
                         [](const ::testing::TestParamInfo<Fight>& info) {
                             return "Suit" + std::to_string(info.param.suit) + "_" +
                                    std::to_string(info.param.count) + "Enemies";
                         });

// Runs the bot inside the test process. Screen, input, log and folders are static state shared
// with other tests, so they are set before and put back after each test.
class BotInWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = bulwark::test::FreshTempFolder("bulwark-bot-world-");
        Screen::Reset();
        Screen::ReportSize(1280, 720);
        Input::Reset();
        Log::ClearHistory();
    }
    void TearDown() override {
        Input::Reset();
        Log::SetEnabled(true);
        // Both folders are reset before the temporary one is deleted, so that a later test isn't
        // left pointing at a path that is gone.
        DataFolder::Reset();
        ContentFolder::Reset();
        Preferences::Reload();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

TEST_F(BotInWorldTest, AListOfObjectivesWalksItToTheGoalThenFightsUntilTheKills) {
    World world;
    AppOptions options;
    options.headless = true;
    options.dataDir = folder.string();
    options.scene = "arena";
    options.suit = 0;
    options.enemies = "walker:1x3";
    BootGame(world, options);

    auto list = std::make_unique<BotObjectiveList>();
    // The bot takes over the list below, but moving the unique_ptr doesn't move the object, so
    // this reference can still be used to watch the progress.
    BotObjectiveList& steps = *list;
    // West of the start, clear of the covers; then one kill.
    const Vec3 goal{-8, 0, -20};
    steps.GoTo(goal, 1.5f);
    steps.FightUntilKills(1);
    AutoplayBot bot(LoadBotTuning(), std::move(list), 3, KeyCode::R);

    float closest = 1e9f;
    // No step has this index, so the check below fails if nothing is ever killed.
    size_t stepWhenKilled = 99;
    int kills = 0;
    // Declared after the variables it captures by reference, so it is destroyed before them.
    ScopedListener<EnemyTarget*> onDeath(EnemyTarget::onEnemyDeath, [&](EnemyTarget*) {
        if (++kills == 1) stepWhenKilled = steps.stepIndex();
    });
    // At most 7200 steps, two minutes of game time, so a bot that gets stuck fails the checks
    // instead of hanging the test.
    for (int frame = 0; frame < 60 * 120 && !bot.finished(); ++frame) {
        // The bot acts first, so the step that follows runs on the input it has just given.
        bot.Tick(world, 1.0f / 60);
        world.Step(1.0f / 60);
        if (HasSuit(world)) {
            const Vec3 at = SuitPosition(world);
            // Height is dropped on both sides: only the distance along the ground counts.
            closest = std::min(closest, Vec3::Distance({at.x, 0, at.z}, goal));
        }
    }
    EXPECT_LE(closest, 1.5f);
    // Index 0 is the walk and 1 the fight, so 1 at the first kill means the walk had already
    // ended.
    EXPECT_EQ(stepWhenKilled, 1u) << "the first kill came before the goal was reached";
    EXPECT_TRUE(bot.finished());
    EXPECT_EQ(bot.activity(), AutoplayBot::Activity::Done);
    // The index runs one past the last step when the list is through: 2 for these two steps.
    EXPECT_EQ(steps.stepIndex(), steps.stepCount());
    EXPECT_GE(kills, 1);
}

// Each bad file must throw a ConfigError whose message contains the given fragment. Some bounds
// come from a neighbouring value: [3, 1] makes 3 the minimum of the second number, and an
// engageRange of 10 makes 10 the maximum of keepAwayRange.
TEST_F(BotInWorldTest, TheBotsTuningIsCheckedWhenItLoads) {
    const std::filesystem::path content = folder / "content";
    std::filesystem::create_directories(content);
    ContentFolder::Set(content.string());
    struct Case {
        const char* json;
        const char* says;
    };
    const std::vector<Case> cases = {
        {R"({"aimGain": 3})", "bot.json: aimGain: expected a value from 0.01 to 1"},
        {R"({"reactionSecond": 0.2})", "reactionSecond"},
        {R"({"strafeSeconds": [3, 1]})", "strafeSeconds[1]: expected a value from 3"},
        {R"({"keepAwayRange": 30, "engageRange": 10})", "keepAwayRange: expected a value from 0 to 10"},
        {R"({"touchHome": "middle"})", "touchHome"},
        {R"({"flightVolumeRadius": 0})", "flightVolumeRadius: expected a value from 0.05 to 50"},
        {R"({"menuClickRetries": -1})", "menuClickRetries: expected a value from 0 to 1000"},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the load reads it; opening it again for the next case empties the file first.
        std::ofstream(content / "bot.json") << c.json;
        try {
            LoadBotTuning();
            // Reached only if the load didn't throw. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.json << " loaded";
        } catch (const ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // A file that states only what differs keeps the rest at the defaults.
    std::ofstream(content / "bot.json") << R"({"engageRange": 20})";
    const BotTuning t = LoadBotTuning();
    EXPECT_EQ(t.engageRange, 20.0f);
    EXPECT_EQ(t.reactionSeconds, BotTuning{}.reactionSeconds);
}

}  // namespace
