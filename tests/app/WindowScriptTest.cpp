// Scripts in the window: the runner's window hooks, and the bulwark executable run with --script in a
// window (under a private Xvfb when there is no display) writing screenshots of the scaled frame.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunSupport.h"
#include "app/ScriptRunner.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "render/Display.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;

TEST(WindowScriptHooks, ScreenshotParsesAndNeedsTheWindow) {
    ScriptRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Parse("wait 0.1\nscreenshot shots/first frame.png\n", error)) << error;
    ASSERT_EQ(runner.commands().size(), 2u);
    EXPECT_EQ(runner.commands()[1].op, ScriptRunner::Op::Screenshot);
    EXPECT_EQ(runner.commands()[1].text, "shots/first frame.png");
    EXPECT_FALSE(runner.Parse("screenshot\n", error));
    EXPECT_NE(error.find("line 1: screenshot expects a PNG file"), std::string::npos) << error;

    // Headless: no hook, the command fails with its line.
    ASSERT_TRUE(runner.Parse("wait 0.1\nscreenshot a.png\n", error));
    World world;
    std::ostringstream out;
    EXPECT_EQ(runner.Run(world, out, error), 1);
    EXPECT_EQ(error, "line 2: screenshot needs the window (run without --headless)");
}

TEST(WindowScriptHooks, EveryFrameIsPresentedAndShotsGoToTheHook) {
    ScriptRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Parse("wait 0.5\nscreenshot one.png\nkey down w\nscreenshot two.png\n", error));
    World world;
    int presented = 0;
    std::vector<std::pair<std::string, uint64_t>> shots;  // file and the frame it was taken at
    runner.afterFrame = [&] {
        ++presented;
        EXPECT_EQ(static_cast<uint64_t>(presented), world.time().frameCount) << "after each step";
        return true;
    };
    runner.screenshot = [&](const std::string& file, std::string&) {
        shots.emplace_back(file, world.time().frameCount);
        return true;
    };
    std::ostringstream out;
    ASSERT_EQ(runner.Run(world, out, error), 0) << error;
    EXPECT_EQ(presented, 31) << "30 frames of wait at 1/60 s and one of the key";
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0], (std::pair<std::string, uint64_t>{"one.png", 30}));
    EXPECT_EQ(shots[1], (std::pair<std::string, uint64_t>{"two.png", 31}));

    // A failing shot stops the run at its line with the hook's reason.
    runner.screenshot = [](const std::string&, std::string& why) {
        why = "disk full";
        return false;
    };
    EXPECT_EQ(runner.Run(world, out, error), 1);
    EXPECT_EQ(error, "line 2: disk full");
}

TEST(WindowScriptHooks, ClosingTheWindowEndsTheRun) {
    ScriptRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Parse("wait 1\nwait 1\n", error));
    World world;
    int presented = 0;
    runner.afterFrame = [&] { return ++presented < 5; };
    std::ostringstream out;
    EXPECT_EQ(runner.Run(world, out, error), 1);
    EXPECT_EQ(error, "line 1: the window was closed");
    EXPECT_EQ(presented, 5) << "no frame after the close";
    EXPECT_EQ(world.time().frameCount, 5u);
}

// ------------------------------------------------------------------------------------- the executable

using bulwark::test::Outcome;
using bulwark::test::Quote;
using bulwark::test::ReadAll;

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Colour at (x, y), y counted from the top as in the file.
    std::array<int, 3> At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

Png ReadPng(const fs::path& p) {
    Png png;
    int channels = 0;
    if (uint8_t* data = stbi_load(p.c_str(), &png.width, &png.height, &channels, 3)) {
        png.rgb.assign(data, data + static_cast<size_t>(png.width) * static_cast<size_t>(png.height) * 3);
        stbi_image_free(data);
    }
    return png;
}

void ExpectColour(const Png& png, int x, int y, std::array<int, 3> want, const char* what) {
    const auto got = png.At(x, y);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[static_cast<size_t>(c)], want[static_cast<size_t>(c)], 12)
            << what << " at " << x << ", " << y << " channel " << c;
}

class WindowScript : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!test::Display::Ensure(why)) GTEST_SKIP() << "no display: " << why;
        folder =
            fs::temp_directory_path() / ("bulwark-window-script-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        exe = std::string(BULWARK_BINARY_DIR) + "/src/app/bulwark";
        ASSERT_TRUE(fs::exists(exe)) << "build the bulwark target first: " << exe;
    }
    void TearDown() override {
        if (!folder.empty()) fs::remove_all(folder);
    }
    Outcome Bulwark(const std::string& script, std::vector<std::string> args) {
        std::ofstream(folder / "script.txt") << script;
        // The window's GL driver is unloaded at exit, so what it keeps can no longer be traced to a module:
        // the sanitizer build's leak check would fail every windowed run on the system's driver.
        std::string cmd = "cd " + Quote(folder.string()) + " && ASAN_OPTIONS=detect_leaks=0 " + Quote(exe) +
                          " --data-dir " + Quote((folder / "data").string()) + " --script script.txt";
        for (const auto& a : args)
            cmd += " " + Quote(a);
        return bulwark::test::RunCommand(cmd, folder);
    }
    fs::path folder;
    std::string exe;
};

// The arena HUD at the game's 853 x 480 in the 1280 x 720 window: every element where the window's
// corners put it, at one and a half times its size.
TEST_F(WindowScript, ScreenshotsShowTheHudScaledToTheWholeWindow) {
    Outcome r = Bulwark("wait 0.5\nscreenshot shot.png\nkey down w\nwait 0.2\nkey up w\n",
                        {"--scene", "arena", "--suit", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Wrote shot.png (1280x720, game resolution 853x480)"), std::string::npos) << r.out;
    Png png = ReadPng(folder / "shot.png");
    ASSERT_EQ(png.width, 1280);
    ASSERT_EQ(png.height, 720);
    // The life bar's green fill: 190 px from the left and 40 below the top of the game's screen.
    ExpectColour(png, 190 * 3 / 2 + 100, 40 * 3 / 2, {64, 217, 89}, "life fill, top left");
    // STRIKE (orange) and FLY (blue): 80 and 210 px in from the right, 60 up from the bottom (a little
    // below their black labels).
    ExpectColour(png, 1280 - 80 * 3 / 2, 720 - 60 * 3 / 2 + 35, {242, 115, 38},
                 "strike button, bottom right");
    ExpectColour(png, 1280 - 210 * 3 / 2, 720 - 60 * 3 / 2 + 35, {89, 191, 242}, "fly button");
    // The reticle (ring, ticks and dot, white) sits on the window's centre: along the centre row its white
    // pixels lie evenly about x = 639.5, and the dot covers the centre.
    int count = 0, sum = 0;
    for (int x = 640 - 60; x < 640 + 60; ++x) {
        auto c = png.At(x, 360);
        if (c[0] > 200 && c[1] > 200 && c[2] > 200) ++count, sum += x;
    }
    ASSERT_GT(count, 10) << "reticle on the centre row";
    EXPECT_NEAR(static_cast<double>(sum) / count, 639.5, 1.5) << "reticle centred across";
    ExpectColour(png, 640, 360, {255, 255, 255}, "reticle dot at the centre");
}

// A save that cannot be written is told in the game once, on a card the player closes, and play goes on.
TEST_F(WindowScript, AFailedSaveShowsANoticeOnceThatThePlayerCloses) {
    fs::remove_all(folder / "data");
    std::ofstream(folder / "data") << "not a folder";
    Outcome r = Bulwark("wait 0.5\nclick StorageNoticeClose\nwait 0.3\nkey down w\nwait 0.2\nkey up w\n",
                        {"--scene", "arena", "--suit", "0"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string line = "bulwark: could not write the save: ";
    const size_t first = r.err.find(line);
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(line, first + 1), std::string::npos) << "told once: " << r.err;
}

TEST_F(WindowScript, FailuresEndTheRunWithTheHeadlessExitCodes) {
    Outcome bad = Bulwark("wait 0.1\nscreenshot\n", {});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("line 2: screenshot expects a PNG file"), std::string::npos) << bad.err;

    Outcome missing = Bulwark("wait 0.1\nclick NoSuchButton\nscreenshot never.png\n", {});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("line 2: no active UI element named 'NoSuchButton'"), std::string::npos)
        << missing.err;
    EXPECT_FALSE(fs::exists(folder / "never.png"));

    Outcome headless = Bulwark("screenshot no.png\n", {"--headless"});
    EXPECT_EQ(headless.exitCode, 1);
    EXPECT_NE(headless.err.find("line 1: screenshot needs the window"), std::string::npos) << headless.err;
}

}  // namespace
}  // namespace bulwark
