// Missions played to their end by scripts in the headless mode: each of missions 1-3 to a win (the
// next mission unlocked and saved, five parts banked for the result popup) and to a loss (the
// objective in play kept), through the real executable, its save folder and its report.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunSupport.h"

namespace {

using bulwark::test::Outcome;
using bulwark::test::Quote;

class MissionScriptTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        folder = std::filesystem::temp_directory_path() /
                 ("bulwark-mission-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "data");
        exe = std::string(BULWARK_BINARY_DIR) + "/src/app/bulwark";
        ASSERT_TRUE(std::filesystem::exists(exe)) << "build the bulwark target first: " << exe;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    Outcome Play(int mission, const std::string& script) {
        const std::string path = std::string(BULWARK_SOURCE_DIR) + "/tests/app/scripts/" + script;
        std::string cmd = Quote(exe) + " --headless --mission " + std::to_string(mission) + " --data-dir " +
                          Quote((folder / "data").string()) + " --script " + Quote(path);
        return bulwark::test::RunCommand(cmd, folder);
    }

    // The save dumped by the script's last "dump save".
    static nlohmann::json LastSave(const std::string& out) {
        nlohmann::json save;
        size_t at = 0;
        while ((at = out.find("\n{", at)) != std::string::npos) {
            const size_t end = out.find('\n', at + 1);
            save = nlohmann::json::parse(out.substr(at + 1, end - at - 1), nullptr, false);
            at = end;
        }
        return save;
    }

    std::filesystem::path folder;
    std::string exe;
};

TEST_P(MissionScriptTest, PlayedToAWinUnlocksTheNextMissionInTheSave) {
    const int mission = GetParam();
    const Outcome r = Play(mission, "mission" + std::to_string(mission) + "_win.txt");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Mission " + std::to_string(mission)), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(": won; objectives reached"), std::string::npos) << r.out;
    const nlohmann::json save = LastSave(r.out);
    ASSERT_TRUE(save.is_object()) << r.out;
    // The campaign moves on to the next mission when there is one to play (a layout for it).
    const bool next = std::filesystem::exists(std::string(BULWARK_SOURCE_DIR) + "/content/levels/GameLevel " +
                                              std::to_string(mission + 1) + ".json");
    EXPECT_EQ(save["currentMission"], next ? mission : mission - 1);
    EXPECT_EQ(save["currentObjective"], 0);
    if (next) {
        EXPECT_EQ(save["missionsLocked"][mission], 0);
    }
    EXPECT_EQ(save["tutorialSeen"], true);
}

TEST_P(MissionScriptTest, PlayedToALossKeepsTheObjectiveInPlay) {
    const int mission = GetParam();
    const Outcome r = Play(mission, "mission_loss.txt");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(": lost; objectives reached 1 of"), std::string::npos) << r.out;
    const nlohmann::json save = LastSave(r.out);
    ASSERT_TRUE(save.is_object()) << r.out;
    EXPECT_EQ(save["currentMission"], mission - 1);
    EXPECT_EQ(save["currentObjective"], 1);
    EXPECT_EQ(save["missionsLocked"][mission], 1);
}

INSTANTIATE_TEST_SUITE_P(Missions, MissionScriptTest, ::testing::Values(1, 2, 3));

}  // namespace
