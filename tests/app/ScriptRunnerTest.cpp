// The script runner against a booted game in this process: parsing, each command's effect, failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/App.h"
#include "app/ScriptRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/ButtonTrigger.h"
#include "shell/ButtonsController.h"
#include "shell/GameController.h"

namespace bulwark {
namespace {

// Boots the game into a World owned by the fixture and adds a button for the scripts to act on.
// World, runner, output and the recorded button events last for the whole test, so a later
// RunScript call carries on from where the previous one stopped.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Named by process id alone, so the tests of one program reuse the same path one after
        // another; the removal below gives the next test an empty folder.
        folder = std::filesystem::temp_directory_path() / ("bulwark-script-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Screen, input and log history are process-wide and would otherwise carry over from the
        // previous test. The history matters most: `expect log` searches it, so an old line could
        // satisfy a new script.
        Screen::Reset();
        Input::Reset();
        Log::ClearHistory();
        AppOptions options;
        options.headless = true;
        options.dataDir = folder.string();
        // Must come before the button is built, which hangs under the Canvas that the boot
        // creates.
        BootGame(world, options);
        // A button as the menus will have them.
        GameObject& b = world.Find("Canvas")->CreateChild("PlayButton");
        ui::EnsureRectTransform(b).SetSizeDelta({160, 60});
        b.AddComponent<ui::Image>();
        b.AddComponent<ui::Button>();
        b.AddComponent<ButtonTrigger>();
        GameObject& label = b.CreateChild("Label");
        ui::EnsureRectTransform(label);
        label.AddComponent<ui::Text>()->SetText("PLAY");
        // These events are static and outlive the fixture. The lambdas capture `this`, so TearDown
        // has to remove them or a later event would call into a destroyed test.
        ButtonsController::onButtonDown.Add(this, [this](GameObject* g) { downs.push_back(g->name()); });
        ButtonsController::onButtonPressed.Add(this, [this](GameObject* g) { presses.push_back(g->name()); });
    }
    void TearDown() override {
        ButtonsController::onButtonDown.Remove(this, 0);
        ButtonsController::onButtonPressed.Remove(this, 0);
        DataFolder::Reset();
        Preferences::Reload();
        std::filesystem::remove_all(folder);
    }
    // Returns the codes the executable uses: 2 when the text doesn't parse, in which case nothing
    // runs, otherwise whatever Run reports.
    int RunScript(const std::string& text, std::string& error) {
        if (!runner.Parse(text, error)) return 2;
        return runner.Run(world, out, error);
    }

    std::filesystem::path folder;
    World world;
    ScriptRunner runner;
    std::ostringstream out;
    std::vector<std::string> downs, presses;
};

// The lists grow across the three scripts. The click adds one entry to both, the press adds to
// `presses` alone (1 and 2), and the release then adds to `downs` (2): onButtonDown is raised on
// release, onButtonPressed on press.
TEST_F(ScriptRunnerTest, ClicksPressesAndReleasesGoThroughTheEventSystem) {
    std::string error;
    ASSERT_EQ(RunScript("wait 0.2\nclick PlayButton\n", error), 0) << error;
    EXPECT_EQ(downs, std::vector<std::string>{"PlayButton"});
    EXPECT_EQ(presses, std::vector<std::string>{"PlayButton"});
    ASSERT_EQ(RunScript("press PlayButton\nwait 0.1\n", error), 0) << error;
    EXPECT_EQ(downs.size(), 1u);
    EXPECT_EQ(presses.size(), 2u);
    ASSERT_EQ(RunScript("release PlayButton\n", error), 0) << error;
    EXPECT_EQ(downs.size(), 2u);
}

TEST_F(ScriptRunnerTest, WaitStepsGameFramesAndKeysReachInput) {
    std::string error;
    const uint64_t before = world.time().frameCount;
    ASSERT_EQ(RunScript("wait 1\n", error), 0);
    // One second of `wait` is 60 game frames, counted in frames and not by the clock.
    EXPECT_EQ(world.time().frameCount - before, 60u);
    ASSERT_EQ(RunScript("key down k\n", error), 0);
    EXPECT_TRUE(Input::GetKey(KeyCode::K));
    // The key stays held between scripts, and its name is matched whatever the case: `K` releases
    // what `k` pressed.
    ASSERT_EQ(RunScript("key up K\n", error), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::K));
}

TEST_F(ScriptRunnerTest, DumpsAreOneJsonLineEach) {
    std::string error;
    ASSERT_EQ(RunScript("wait 0.1\ndump save\ndump scene\n", error), 0) << error;
    std::istringstream lines(out.str());
    std::string save, scene, extra;
    ASSERT_TRUE(std::getline(lines, save));
    ASSERT_TRUE(std::getline(lines, scene));
    // The third read must fail: a line break inside either dump would leave an extra line here.
    EXPECT_FALSE(std::getline(lines, extra));
    auto s = nlohmann::json::parse(save);
    EXPECT_EQ(s["playerProperties"].size(), 20u);
    auto d = nlohmann::json::parse(scene);
    EXPECT_EQ(d["scene"], "1_MainMenu");
    // Stays false when the dump has no Label at all, so the check after the loop covers a missing
    // object as well as a wrong text.
    bool sawLabel = false;
    for (const auto& o : d["objects"]) {
        ASSERT_TRUE(o.contains("name") && o.contains("tag") && o["position"].size() == 3);
        if (o["name"] == "Label") sawLabel = o["text"] == "PLAY";
    }
    EXPECT_TRUE(sawLabel);
}

TEST_F(ScriptRunnerTest, ExpectLogChecksTheHistoryWhileOutputIsOff) {
    std::string error;
    // With output off, a match can come only from the recorded history.
    ASSERT_FALSE(Log::IsEnabled());
    EXPECT_EQ(RunScript("wait 0.1\nexpect log Fetching data...\n", error), 0) << error;
    EXPECT_EQ(RunScript("wait 0.1\nexpect log Never written\n", error), 1);
    EXPECT_EQ(error, "line 2: expected log line not written: Never written");
}

TEST_F(ScriptRunnerTest, PadCommandsDriveASoftwareGamepadThroughSdl) {
    std::string error;
    ASSERT_EQ(RunScript("pad stick left 0 1\npad down A\npad down RT\n", error), 0) << error;
    EXPECT_TRUE(Gamepad::connected());
    // SDL carries stick axes as 16-bit integers, so the value is compared with a tolerance.
    EXPECT_NEAR(Gamepad::leftStick().y, 1.0f, 1e-3f);
    EXPECT_TRUE(Gamepad::GetButton(GamepadButton::South));
    EXPECT_TRUE(Gamepad::GetButtonDown(GamepadButton::RightTrigger));
    EXPECT_EQ(Input::lastDevice(), InputDevice::Gamepad);
    // `South` and `A` name the same button: this releases what the first script pressed.
    ASSERT_EQ(RunScript("pad up South\npad stick right -1 0\n", error), 0) << error;
    EXPECT_FALSE(Gamepad::GetButton(GamepadButton::South));
    EXPECT_NEAR(Gamepad::rightStick().x, -1.0f, 1e-3f);
    ASSERT_EQ(RunScript("pad unplug\n", error), 0) << error;
    EXPECT_FALSE(Gamepad::connected());
    // The trigger has been held since the first script, so unplugging must report its release, or
    // the game would see it as held for good.
    EXPECT_TRUE(Gamepad::GetButtonUp(GamepadButton::RightTrigger)) << "an unplugged pad lets go";
    // The gamepad state is static and TearDown doesn't reset it, so the test turns it off itself.
    Gamepad::Disable();
}

TEST_F(ScriptRunnerTest, BadLinesAreRejectedWithTheirLineNumber) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"wait\n", "line 1:"},
        {"wait -1\n", "line 1:"},
        {"# ok\nwait 1 2\n", "line 2:"},
        {"\n\nclick\n", "line 3:"},
        {"key sideways k\n", "line 1:"},
        {"key down nosuchkey\n", "line 1:"},
        {"touch 1\n", "line 1:"},
        {"drag 1 2 3\n", "line 1:"},
        {"dump memory\n", "line 1:"},
        {"expect\n", "line 1:"},
        {"expect screen x\n", "line 1:"},
        {"jump 3\n", "line 1:"},
        {"pad down Z\n", "line 1:"},
        {"pad stick middle 0 0\n", "line 1:"},
        {"pad stick left 2 0\n", "line 1:"},
        {"pad stick left 0\n", "line 1:"},
        {"pad unplug now\n", "line 1:"},
        {"pad\n", "line 1:"},
    };
    // The runner is shared by the cases, so the empty command list also shows that a failed parse
    // leaves nothing behind to run.
    for (const auto& [script, prefix] : cases) {
        SCOPED_TRACE(script);
        std::string error;
        EXPECT_FALSE(runner.Parse(script, error));
        // rfind with position 0 matches at the very start or not at all, so a result of 0 means
        // the message begins with the prefix.
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
        EXPECT_TRUE(runner.commands().empty());
    }
    std::string error;
    // A script without commands is valid: Parse succeeds with an empty list, unlike the failures
    // above.
    EXPECT_TRUE(runner.Parse("# only comments\n\n   \n", error));
    EXPECT_TRUE(runner.commands().empty());
}

}  // namespace
}  // namespace bulwark
