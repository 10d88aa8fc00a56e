// The campaign bot (--autoplay): from a new save it presses PLAY on the title screen, wins the first
// mission through the player's input and comes back to the menus; two runs with one seed are alike in
// every line of their log, their report and the save they leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/RunSupport.h"
#include "shell/GameSaves.h"
#include "shell/SaveController.h"

namespace {

using bulwark::test::Outcome;
using bulwark::test::ReadAll;

// The output without the lines that name the run's own data folder, and without the navigation
// mesh's bake time (a measurement of the machine, not of the game).
std::string WithoutFolder(const std::string& out, const std::string& folder) {
    std::istringstream in(out);
    std::string line;
    std::string kept;
    while (std::getline(in, line))
        if (line.find(folder) == std::string::npos && line.rfind("NavMesh: ", 0) != 0) kept += line + "\n";
    return kept;
}

TEST(Autoplay, TwoRunsOfTheFirstMissionWithOneSeedWinItAlikeInTheirLogAndSave) {
    const auto folder = bulwark::test::FreshTempFolder("bulwark-autoplay-");
    std::vector<Outcome> runs;
    std::vector<std::string> saves;
    for (const char* data : {"a", "b"}) {
        runs.push_back(bulwark::test::RunBulwark({"--headless", "--autoplay", "--missions", "1", "--seed",
                                                  "4", "--log", "--data-dir", (folder / data).string()},
                                                 folder));
        saves.push_back(ReadAll(folder / data / "GameSaves"));
    }
    std::filesystem::remove_all(folder);
    const Outcome& first = runs[0];
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_NE(first.out.find("Mission 1 \"FIRST CONTACT\" (attempt 1): won"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("every mission won"), std::string::npos) << first.out;
    // It ends back in the menus, the mission banked.
    EXPECT_NE(first.out.find("Scene: 1_MainMenu"), std::string::npos) << first.out;
    EXPECT_FALSE(saves[0].empty());
    EXPECT_EQ(runs[1].exitCode, 0) << runs[1].out << runs[1].err;
    EXPECT_EQ(WithoutFolder(runs[1].out, (folder / "b").string()),
              WithoutFolder(first.out, (folder / "a").string()));
    // The game's log (--log writes it to the error stream): every event of the two runs, in order.
    EXPECT_GT(first.err.size(), 1000u);
    EXPECT_EQ(WithoutFolder(runs[1].err, (folder / "b").string()),
              WithoutFolder(first.err, (folder / "a").string()));
    EXPECT_EQ(saves[1], saves[0]) << "the two runs left different saves";
}

// Late in the campaign (no new suit to build) the upgrade screen is still sliding in when the bot
// would shop on it: it waits for the screen, then spends the parts on the worn shoulder weapon.
TEST(Autoplay, BeforeALateMissionItSpendsItsPartsOnTheShoulderWeapon) {
    const auto folder = bulwark::test::FreshTempFolder("bulwark-autoplay-shop-");
    const auto data = folder / "data";
    std::filesystem::create_directories(data);
    bulwark::GameSaves before;
    before.currentMission = 5;
    for (size_t m = 0; m <= 5; ++m)
        before.missionsLocked[m] = 0;
    before.currentPlayer = 2;
    for (size_t suit = 0; suit <= 2; ++suit)
        before.characterOwned[suit] = 1;
    before.parts = 30;
    before.currentGunWeapon.level = 1;
    const std::vector<uint8_t> bytes = bulwark::SaveController::Serialize(before);
    std::ofstream(data / "GameSaves", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const Outcome o = bulwark::test::RunBulwark({"--headless", "--autoplay", "--missions", "6", "--seed", "4",
                                                 "--seconds", "20", "--data-dir", data.string()},
                                                folder);
    const std::string saved = ReadAll(data / "GameSaves");
    std::filesystem::remove_all(folder);
    const auto after =
        bulwark::SaveController::Deserialize({reinterpret_cast<const uint8_t*>(saved.data()), saved.size()});
    ASSERT_TRUE(after.has_value()) << o.out << o.err;
    // Levels two and three cost 10 and 15 parts.
    EXPECT_EQ(after->currentGunWeapon.level, 3) << o.out;
    EXPECT_EQ(after->parts, 5) << o.out;
    EXPECT_EQ(after->currentPlayer, 2) << "the worn suit stays on";
}

TEST(Autoplay, TheMissionRangeIsCheckedAndGoesWithAutoplayOnly) {
    struct Case {
        std::vector<const char*> args;
        const char* says;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {{"--autoplay", "--missions", "2-5"}, ""},
        {{"--autoplay", "--missions", "3"}, ""},
        {{"--autoplay", "--missions", "5-2"}, "--missions expects a mission or a range"},
        {{"--autoplay", "--missions", "0"}, "--missions expects a mission or a range"},
        {{"--autoplay", "--missions", "1-x"}, "--missions expects a mission or a range"},
        {{"--missions", "1-3"}, "--missions needs --autoplay"},
        {{"--autoplay", "--mission", "2"}, "--autoplay starts at the title screen"},
        {{"--autoplay", "--scene", "arena"}, "--autoplay starts at the title screen"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"bulwark"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string error;
        const auto o = bulwark::ParseAppOptions(static_cast<int>(argv.size()), argv.data(), error);
        if (*c.says == '\0') {
            EXPECT_TRUE(o.has_value()) << error;
        } else {
            EXPECT_FALSE(o.has_value()) << c.args.back();
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        }
    }
    std::string error;
    const char* argv[] = {"bulwark", "--autoplay", "--missions", "2-5"};
    const auto o = bulwark::ParseAppOptions(4, argv, error);
    ASSERT_TRUE(o.has_value());
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->autoplayFrom, 2);
    EXPECT_EQ(o->autoplayTo, 5);
}

}  // namespace
