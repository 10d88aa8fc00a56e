// The bulwark-save tool: dump and write through the real executable.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "SaveTestSupport.h"
#include "shell/SaveJson.h"

using namespace bulwark;
using namespace bulwark::testing;

namespace {

// The code stays -1 unless the tool exits by itself, and out holds standard output and standard
// error together.
struct Result {
    int code = -1;
    std::string out;
};

// Runs the tool through the shell and collects its output and exit code. The arguments are pasted
// into the command as they are, so callers put quotes around paths themselves.
Result RunTool(const std::string& args, const std::string& input = "") {
    const std::string tool = std::string(BULWARK_BINARY_DIR) + "/src/app/bulwark-save";
    std::string command = "'" + tool + "' " + args + " 2>&1";
    std::filesystem::path in;
    // rfind with position 0 is a starts-with test. The write command takes its JSON from standard
    // input, so it gets a file even for empty input; otherwise it would read the input of the test
    // process.
    if (!input.empty() || args.rfind("write", 0) == 0) {
        in = std::filesystem::temp_directory_path() / ("bulwark-save-input-" + std::to_string(::getpid()));
        std::FILE* f = std::fopen(in.c_str(), "wb");
        std::fwrite(input.data(), 1, input.size(), f);
        std::fclose(f);
        command += " < '" + in.string() + "'";
    }
    Result r;
    FILE* p = ::popen(command.c_str(), "r");
    std::array<char, 4096> buf{};
    size_t n = 0;
    // Reads until the tool closes its end, and only then waits for it: a tool blocked on a full
    // pipe would never exit. Appending by count keeps zero bytes in the output.
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    const int status = ::pclose(p);
    // A process ended by a signal has no exit code and gives -1, which differs from the 0, 1 and 2
    // the tests expect.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!in.empty()) std::filesystem::remove(in);
    return r;
}

class SaveTool : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps GoogleTest from running the test body, so a build without the
        // tool reports skipped tests and not failures.
        if (!std::filesystem::exists(std::string(BULWARK_BINARY_DIR) + "/src/app/bulwark-save"))
            GTEST_SKIP() << "bulwark-save is not built in this tree";
    }
    TempDataFolder folder;
};

}  // namespace

TEST_F(SaveTool, WriteThenDumpGivesTheRecord) {
    const std::string file = folder.SaveFile();
    const Result w = RunTool("write '" + file + "'", R"({"parts": 42, "missionsLocked": [0, 0, 1],
        "playerProperties": [{"armorLevel": {"level": 2}}], "fxVolume": 0.25})");
    ASSERT_EQ(w.code, 0) << w.out;
    const Result d = RunTool("dump '" + file + "'");
    ASSERT_EQ(d.code, 0) << d.out;
    // Since out includes standard error, the dump must print nothing besides the JSON for this to
    // parse.
    const GameSaves s = SaveFromJsonText(d.out);
    EXPECT_EQ(s.parts, 42);
    EXPECT_EQ(s.missionsLocked, (std::vector<int32_t>{0, 0, 1}));
    ASSERT_EQ(s.playerProperties.size(), 1u);
    EXPECT_EQ(s.playerProperties[0].armorLevel.level, 2);
    EXPECT_EQ(s.fxVolume, 0.25f);
    EXPECT_EQ(s.levelExperience, GameSaves().levelExperience) << "missing fields keep defaults";
    // Every field is printed, in declaration order.
    const auto j = nlohmann::ordered_json::parse(d.out);
    // ordered_json keeps the keys in the order of the text. Plain json sorts them by name, and its
    // first key would say nothing about declaration order. The count must follow when a field is
    // added to the record.
    EXPECT_EQ(j.size(), 33u);
    EXPECT_EQ(j.begin().key(), "currentPlayer");
    // Decodes the file without the tool, so an error made alike in writing and dumping cannot
    // cancel out.
    EXPECT_EQ(SaveController::Deserialize(ReadBytes(file)), s);
}

TEST_F(SaveTool, RefusesBadJsonNamingTheField) {
    const std::string file = folder.SaveFile();
    Result r = RunTool("write '" + file + "'", R"({"playerProperties": [{"skinOwned": [1, "x"]}]})");
    EXPECT_EQ(r.code, 1);
    // Indexes in the message count from zero, so skinOwned[1] is the "x".
    EXPECT_NE(r.out.find("playerProperties[0].skinOwned[1]: expected a 32-bit integer"), std::string::npos)
        << r.out;
    // The key differs from the record's highScore in case alone, and one unknown key is enough to
    // refuse the whole input.
    r = RunTool("write '" + file + "'", R"({"tutorialSeen": true, "highscore": 1})");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("highscore: unknown field"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing written when refused";
}

TEST_F(SaveTool, DumpOfADamagedFileFailsClearly) {
    const std::string file = folder.SaveFile();
    WriteBytes(file, Bytes{0, 1, 2, 3});
    const Result r = RunTool("dump '" + file + "'");
    // The tool reports the damage and exits with 1, where LoadData would warn and carry on with
    // defaults.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find(file + " is damaged: "), std::string::npos) << r.out;
    const Result missing = RunTool("dump '" + file + ".none'");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.out.find("cannot read"), std::string::npos) << missing.out;
    // An unknown command gives 2, which keeps wrong usage apart from a file that could not be
    // handled.
    EXPECT_EQ(RunTool("frobnicate x").code, 2);
}
