// The executables against damaged saves, unwritable data folders and files that are not scripts:
// what the user is told, and the exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/RunSupport.h"

namespace {

using bulwark::test::Outcome;
using bulwark::test::Quote;
using bulwark::test::ReadAll;
namespace fs = std::filesystem;

// Gives each test its own folder and runs the built executables in it through the shell. Headless
// builds the arguments of a game run and hands them to Run, which quotes them into one command
// line; the tests then read the exit code and both output streams from the Outcome.
class StorageAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter is shared by the tests of one process and the process id separates test
        // processes running side by side, so names end in, say, -4242-0 and then -4242-1.
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("bulwark-storage-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids get reused, so a folder left by a run that was killed before TearDown could
        // carry the same name.
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        bin = std::string(BULWARK_BINARY_DIR) + "/src/app/";
        ASSERT_TRUE(fs::exists(bin + "bulwark")) << "build the bulwark target first";
    }
    void TearDown() override { fs::remove_all(folder); }

    // `prefix` goes before the command (environment changes, input).
    Outcome Run(const std::string& prefix, const std::string& exe, const std::vector<std::string>& args,
                const std::string& input = "/dev/null") {
        // The prefix goes in unquoted so that the shell acts on it, and it must bring its own
        // trailing space because nothing separates it from the executable.
        std::string cmd = prefix + Quote(bin + exe);
        for (const auto& a : args)
            cmd += " " + Quote(a);
        // Standard input is always redirected; with the default /dev/null a program that reads it
        // meets the end at once instead of waiting on the terminal.
        return bulwark::test::RunCommand(cmd + " <" + Quote(input), folder);
    }
    Outcome Headless(const std::string& dataDir, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"--headless", "--seconds", "0.5", "--data-dir", dataDir};
        args.insert(args.end(), more.begin(), more.end());
        return Run("", "bulwark", args);
    }
    std::string Data() const { return (folder / "data").string(); }
    std::vector<fs::path> Files(const std::string& prefix) const {
        std::vector<fs::path> out;
        // Looks only at the top level of the data folder and throws if that folder is gone.
        // Searching backwards from position 0 can match only at the start of a name, so this is a
        // starts-with test.
        for (const auto& e : fs::directory_iterator(folder / "data"))
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
        return out;
    }

    fs::path folder;
    std::string bin;
};

TEST_F(StorageAppTest, ATruncatedSaveIsKeptAsideAndTheToolRecoversItsProgress) {
    const std::string json = folder / "progress.json";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(json) << R"({"parts": 77, "highScore": 1234, "currentMission": 5})";
    ASSERT_EQ(Run("", "bulwark-save", {"write", Data() + "/GameSaves"}, json).exitCode, 0);
    const fs::path save = folder / "data" / "GameSaves";
    // This cuts the file only if the save is longer than 16000 bytes; a shorter one would be
    // padded with zeros instead.
    fs::resize_file(save, 16000);

    Outcome boot = Headless(Data());
    ASSERT_EQ(boot.exitCode, 0) << boot.err;
    const auto copies = Files("GameSaves.damaged-");
    // Fatal on a mismatch, because copies[0] is used from here on.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(boot.out.find("(unreadable (at byte "), std::string::npos) << boot.out;
    EXPECT_NE(boot.out.find("the file was kept as " + copies[0].string()), std::string::npos) << boot.out;

    // The start-up saves wrote defaults over the file; the copy still holds the progress.
    Outcome dumped = Run("", "bulwark-save", {"dump", Data() + "/GameSaves"});
    // Zero parts in the live save shows that the 77 found below can only come from the copy.
    EXPECT_NE(dumped.out.find("\"parts\": 0,"), std::string::npos);
    Outcome strict = Run("", "bulwark-save", {"dump", copies[0].string()});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_NE(strict.err.find("dump --salvage"), std::string::npos) << strict.err;
    Outcome salvaged = Run("", "bulwark-save", {"dump", "--salvage", copies[0].string()});
    ASSERT_EQ(salvaged.exitCode, 0) << salvaged.err;
    // The trailing comma closes the number, so 770 would not pass for 77.
    EXPECT_NE(salvaged.out.find("\"parts\": 77,"), std::string::npos) << salvaged.out;
    EXPECT_NE(salvaged.out.find("\"highScore\": 1234.0,"), std::string::npos);
    EXPECT_NE(salvaged.out.find("\"currentMission\": 5,"), std::string::npos);
    // The warning goes to the error stream, which leaves the output as plain JSON that can be fed
    // back to the write command.
    EXPECT_NE(salvaged.err.find("is damaged"), std::string::npos);

    // And the salvaged JSON mends the save.
    std::ofstream(folder / "mended.json") << salvaged.out;
    ASSERT_EQ(
        Run("", "bulwark-save", {"write", Data() + "/GameSaves"}, (folder / "mended.json").string()).exitCode,
        0);
    Outcome again = Headless(Data());
    EXPECT_NE(again.out.find("GameSaves (loaded)"), std::string::npos) << again.out;
}

TEST_F(StorageAppTest, AnUnwritableDataFolderGivesANonZeroExitAndAClearLine) {
    // A regular file stands where the folder should be, so writing beneath it fails even for root,
    // whom permission bits would not stop.
    std::ofstream(folder / "plain") << "x";
    Outcome r = Headless((folder / "plain").string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("(could not write the save: cannot create a temporary file beside"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find("bulwark: could not write the save: "), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("created with default values"), std::string::npos);
}

TEST_F(StorageAppTest, AMillionLevelsDeepPreferencesFileBootsWithDefaults) {
    // A parser that recursed once per bracket could exhaust the stack here, and a crash would not
    // give exit code 0.
    std::ofstream(folder / "data" / "preferences.json") << std::string(1000000, '[');
    Outcome r = Headless(Data());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(
        r.out.find("Preferences: the damaged file was kept as " + Data() + "/preferences.json.damaged-"),
        std::string::npos)
        << r.out;
    EXPECT_EQ(Files("preferences.json.damaged-").size(), 1u);
}

TEST_F(StorageAppTest, ScriptsThatAreNotFilesAreRefused) {
    struct Case {
        std::string path, error;
    };
    // Reading /dev/zero never reaches an end, so that case has to be refused by file type before
    // its content is read.
    const Case cases[] = {{folder.string(), "it is a folder, not a file"},
                          {"/dev/zero", "it is not a regular file"},
                          {(folder / "missing").string(), "No such file or directory"}};
    for (const Case& c : cases) {
        Outcome r = Headless(Data(), {"--script", c.path});
        EXPECT_EQ(r.exitCode, 2) << c.path;
        EXPECT_NE(r.err.find("script " + c.path + ": cannot read it: " + c.error), std::string::npos)
            << r.err;
    }
    // 2^20 + 1 = 1048577 bytes, one more than the limit named in the message.
    std::ofstream(folder / "huge.txt") << std::string((1 << 20) + 1, '\n');
    Outcome r = Headless(Data(), {"--script", (folder / "huge.txt").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("larger than 1048576 bytes"), std::string::npos) << r.err;
}

TEST_F(StorageAppTest, BadValuesAreEchoedAsAShortPrefix) {
    const std::string huge(100000, '9');
    Outcome r = Run("", "bulwark", {"--headless", "--seconds", huge});
    EXPECT_EQ(r.exitCode, 2);
    // Of the 100,000 nines, 40 are echoed and then three dots.
    EXPECT_NE(r.err.find("got '" + std::string(40, '9') + "...'"), std::string::npos) << r.err.substr(0, 200);
    // The usage and one short line: nothing near the 100,000 characters of the value.
    EXPECT_LT(r.err.size(), 4000u);
    // The 5000-character word is longer than the 400 allowed for the whole error text, so echoing
    // it in full would fail the test.
    std::ofstream(folder / "bad.txt") << "wait 1\n" << std::string(5000, 'x') << "\n";
    r = Headless(Data(), {"--script", (folder / "bad.txt").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_LT(r.err.size(), 400u) << r.err.substr(0, 400);
}

TEST_F(StorageAppTest, WithoutADisplayTheWindowModeSaysSoAndExits2) {
    Outcome r =
        Run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ", "bulwark", {"--data-dir", Data()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("there is no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos);
}

TEST_F(StorageAppTest, TheSaveToolRefusesWhatTheReaderWouldRefuse) {
    std::string many = "{\"money\": [";
    // The first entry has no comma and the other 1024 do, giving valid JSON with 1025 entries, one
    // over the limit.
    for (int i = 0; i < 1025; ++i)
        many += i ? ",1" : "1";
    many += "]}";
    std::ofstream(folder / "many.json") << many;
    Outcome r = Run("", "bulwark-save", {"write", Data() + "/GameSaves"}, (folder / "many.json").string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("refused: money has 1025 entries, more than 1024"), std::string::npos) << r.err;
    // SetUp left the data folder empty, so this proves that the refusal came before a save
    // appeared under its final name.
    EXPECT_FALSE(fs::exists(folder / "data" / "GameSaves"));
    r = Run("", "bulwark-save", {"dump", "/dev/zero"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("it is not a regular file"), std::string::npos) << r.err;
}

}  // namespace
