// The front of the game played end to end by the real executable: from the title screen, by clicks on
// the buttons' names, into mission 1, to its win and its result popup, and back to the title screen;
// the analytics file then counts the mission started and won.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunSupport.h"

namespace bulwark::test {
namespace {

TEST(TitleToMission, PlayFromTheTitleWinsMissionOneBackToTheMenuAndTheAnalyticsCountIt) {
    const std::filesystem::path folder = FreshTempFolder("bulwark-title-mission-");
    const std::string data = (folder / "data").string();
    const Outcome run =
        RunBulwark({"--headless", "--data-dir", data, "--script",
                    std::string(BULWARK_SOURCE_DIR) + "/tests/app/scripts/title_mission1_win.txt"},
                   folder);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The run ends where the script left it: on the title screen again.
    EXPECT_NE(run.out.find("Scene: 1_MainMenu"), std::string::npos) << run.out;
    const Outcome report = RunBulwark({"--analytics-report", "--data-dir", data}, folder);
    ASSERT_EQ(report.exitCode, 0) << report.out << report.err;
    EXPECT_NE(report.out.find("Mission 0: started 1, won 1, lost 0"), std::string::npos) << report.out;
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace bulwark::test
