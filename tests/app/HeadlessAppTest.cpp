// The bulwark executable in headless mode: the report, bad arguments, scripts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunSupport.h"

namespace {

using bulwark::test::Outcome;
using bulwark::test::Quote;
using bulwark::test::ReadAll;

class HeadlessAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The count separates the tests of one process, the process id separates test programs
        // running at the same time.
        static std::atomic<int> counter{0};
        folder = std::filesystem::temp_directory_path() /
                 ("bulwark-app-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A killed earlier run may have left a folder of the same name, since process ids are
        // reused.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "data");
        exe = std::string(BULWARK_BINARY_DIR) + "/src/app/bulwark";
        // A fatal failure here makes GoogleTest skip the test body, while TearDown still removes
        // the folder.
        ASSERT_TRUE(std::filesystem::exists(exe)) << "build the bulwark target first: " << exe;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    Outcome Bulwark(const std::vector<std::string>& args) {
        std::string cmd = Quote(exe);
        for (const auto& a : args)
            cmd += " " + Quote(a);
        return bulwark::test::RunCommand(cmd, folder);
    }
    std::string Data() const { return (folder / "data").string(); }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // command that reads it starts.
    void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }

    std::filesystem::path folder;
    std::string exe;
};

// Three runs on one data folder: the first creates the save, the second loads it and fetches the
// configuration, the third finds that fetch already done.
TEST_F(HeadlessAppTest, ReportsTheSaveFileTheRemoteConfigurationAndTheMultipliers) {
    Outcome first = Bulwark({"--headless", "--seconds", "1", "--data-dir", Data()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("Save file: " + Data() + "/GameSaves (created with default values)"),
              std::string::npos)
        << first.out;
    // No server file: the fetch fails as without a network.
    EXPECT_NE(first.out.find("Remote configuration: fetch did not succeed: Fetch failed for unknown reason"),
              std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("Multipliers: player speed 1, player life 1, enemy life 1"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "GameSaves"));
    EXPECT_EQ(first.err, "");  // the log output stays off without --log

    // Written between the runs on purpose: the first run must find no file, the second must.
    Write(folder / "data" / "remote_config.json", R"({"values": {"player_life": 2, "enemy_life": 3}})");
    Outcome second = Bulwark({"--headless", "--seconds", "1", "--data-dir", Data()});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("(loaded)"), std::string::npos) << second.out;
    EXPECT_NE(
        second.out.find("Remote configuration: fetched; Remote data loaded and ready (last fetch time "),
        std::string::npos)
        << second.out;

    // The runs are separate processes, so what this one knows of the earlier fetch was stored
    // outside memory by the second.
    Outcome third = Bulwark({"--headless", "--seconds", "1", "--data-dir", Data()});
    ASSERT_EQ(third.exitCode, 0) << third.err;
    EXPECT_NE(third.out.find("Remote configuration: not fetched: a fetch succeeded on an earlier run"),
              std::string::npos)
        << third.out;
}

TEST_F(HeadlessAppTest, LogShowsTheGamesLogLines) {
    // The log lines are looked for on the error stream, the one the test above expects to be empty
    // without --log.
    Outcome r = Bulwark({"--headless", "--seconds", "0.5", "--data-dir", Data(), "--log"});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("GameSaves does not exist-> set default value"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Fetching data..."), std::string::npos) << r.err;
}

TEST_F(HeadlessAppTest, BadArgumentsPrintTheUsageAndExitWithTwo) {
    // Covers an unknown option, a missing value, values that don't parse or are negative, options
    // refused in the given combination, and a scene name that doesn't exist. An entry passes when
    // it exits with 2 and prints the usage on the error stream.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--headless", "--seconds"},
        {"--headless", "--seconds", "soon"},
        {"--headless", "--seconds", "-1"},
        {"--headless", "--seed", "-3"},
        {"--headless", "--scene", "arena", "--suit", "5"},
        {"--headless", "--suit", "1"},
        {"--headless", "--at", "2"},
        {"--script", "x.txt", "--screenshot", "x.png"},
        {"--headless", "--data-dir", Data(), "--scene", "NoSuchScene"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        Outcome r = Bulwark(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("usage: bulwark"), std::string::npos) << r.err;
    }
    // Help that was asked for is a success: same usage text, but on standard output and with exit
    // code 0.
    Outcome help = Bulwark({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: bulwark"), std::string::npos);
}

TEST_F(HeadlessAppTest, ScriptRunsEveryCommand) {
    const auto script = folder / "play.txt";
    Write(script,
          "# Every command once.\n"
          "\n"
          "wait 0.5\n"
          "expect log Fetching data...\n"
          "key down space\n"
          "key up left shift\n"
          "touch 100 100\n"
          "drag 100 100 50 -20\n"
          "dump save\n"
          "dump scene\n");
    // Exit code 0 also covers the commands without a check of their own below, such as the key,
    // touch and drag lines.
    Outcome r = Bulwark({"--headless", "--data-dir", Data(), "--script", script.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("{\"currentPlayer\":0,"), std::string::npos);
    EXPECT_NE(r.out.find("{\"scene\":\"1_MainMenu\",\"objects\":["), std::string::npos);
    EXPECT_NE(r.out.find("\"name\":\"GameController\""), std::string::npos);
}

TEST_F(HeadlessAppTest, ScriptFailuresNameTheirLine) {
    const auto bad = folder / "bad.txt";
    Write(bad, "wait 0.1\n# fine so far\nwait soon\nwait 1\n");
    Outcome syntax = Bulwark({"--headless", "--data-dir", Data(), "--script", bad.string()});
    EXPECT_EQ(syntax.exitCode, 2);
    EXPECT_NE(syntax.err.find("line 3"), std::string::npos) << syntax.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "data" / "GameSaves"))
        << "a script with a bad line must not run";

    const auto failing = folder / "failing.txt";
    // This script parses but fails while running, hence exit code 1 where a syntax error gives 2.
    Write(failing, "wait 0.1\nexpect log This line was never written\n");
    Outcome expect = Bulwark({"--headless", "--data-dir", Data(), "--script", failing.string()});
    EXPECT_EQ(expect.exitCode, 1);
    EXPECT_NE(expect.err.find("line 2"), std::string::npos) << expect.err;

    const auto missing = folder / "missing.txt";
    Write(missing, "click NoSuchButton\n");
    Outcome click = Bulwark({"--headless", "--data-dir", Data(), "--script", missing.string()});
    EXPECT_EQ(click.exitCode, 1);
    EXPECT_NE(click.err.find("line 1: no active UI element named 'NoSuchButton'"), std::string::npos)
        << click.err;

    Outcome absent =
        Bulwark({"--headless", "--data-dir", Data(), "--script", (folder / "absent.txt").string()});
    // A script file that can't be opened counts as a bad call, like a syntax error, not as a
    // failed run.
    EXPECT_EQ(absent.exitCode, 2);
}

}  // namespace
