// Replays: the file format (round trip, damage, other versions) and the executable recording a fight in
// the arena and playing it back to the same end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/RunSupport.h"
#include "platform/input/Gamepad.h"
#include "platform/input/InputRecording.h"
#include "render/Display.h"

namespace {

using bulwark::InputEvent;
using bulwark::InputRecording;
using bulwark::KeyCode;
using bulwark::test::Outcome;
using bulwark::test::ReadAll;

InputRecording SampleRecording() {
    InputRecording r;
    r.SetProperty("seed", "7");
    r.SetProperty("scene", "arena");
    r.files.emplace_back("GameSaves", std::string("\0\1\2binary", 9));
    using T = InputEvent::Type;
    const std::vector<InputEvent> every = {
        {T::KeyDown, KeyCode::W, {}, 0, 0},
        {T::KeyUp, KeyCode::LeftControl, {}, 0, 0},
        {T::PointerMove, KeyCode::None, {12.5f, -3}, 0, 0},
        {T::PointerDown, KeyCode::None, {1, 2}, 2, 0},
        {T::PointerUp, KeyCode::None, {1, 2}, 0, 0},
        {T::Scroll, KeyCode::None, {0, -1}, 0, 0},
        {T::TouchBegin, KeyCode::None, {900, 400}, 0, 7},
        {T::TouchMove, KeyCode::None, {901.25f, 399}, 0, 7},
        {T::TouchEnd, KeyCode::None, {901.25f, 399}, 0, 7},
        {T::ReleaseAll, KeyCode::None, {}, 0, 0},
        {T::Look, KeyCode::None, {0.5f, -0.25f}, 0, 0},
        {T::Focus, KeyCode::None, {}, 1, 0},
    };
    // Quiet frames between busy ones, a frame time that changes and a screen that is resized.
    for (int i = 0; i < 40; ++i) {
        InputRecording::Frame f;
        f.deltaTime = i < 20 ? 1.0f / 60 : 0.0213f;
        f.screenWidth = i < 30 ? 1280 : 800;
        f.screenHeight = i < 30 ? 720 : 600;
        if (i % 7 == 3) f.events = every;
        r.frames.push_back(f);
    }
    r.checks = {{20, 0x1234567890abcdefull}, {40, 42}};
    return r;
}

TEST(ReplayFile, EveryKindOfEventFrameTimeAndScreenSizeComesBackAsItWasWritten) {
    const InputRecording r = SampleRecording();
    const std::string bytes = r.Encode();
    InputRecording back;
    std::string error;
    ASSERT_TRUE(InputRecording::Decode(bytes, back, error)) << error;
    EXPECT_EQ(back.properties, r.properties);
    EXPECT_EQ(back.files, r.files);
    EXPECT_EQ(back.frames, r.frames);
    EXPECT_EQ(back.checks, r.checks);
    // Quiet frames are stored as a count: far smaller than a frame each.
    InputRecording quiet;
    quiet.frames.assign(60 * 60 * 10, InputRecording::Frame{1.0f / 60, 1280, 720, {}});
    EXPECT_LT(quiet.Encode().size(), 100u);
}

TEST(ReplayFile, ADamagedOrForeignFileIsRefusedSayingWhy) {
    const std::string good = SampleRecording().Encode();
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x40;
    std::string otherVersion = good;
    otherVersion[8] = 99;
    const std::vector<Case> cases = {
        {"not a replay", "{\"seed\": 1}", "not a replay file"},
        {"empty", "", "not a replay file"},
        {"cut short in the header", good.substr(0, 12), "cut short"},
        {"cut short in the body", good.substr(0, good.size() - 20), "length does not match"},
        {"a byte changed", flipped, "checksum does not match"},
        {"another format version", otherVersion, "format version 99; this build reads versions 1 to 2"},
    };
    for (const Case& c : cases) {
        InputRecording out;
        std::string error;
        EXPECT_FALSE(InputRecording::Decode(c.bytes, out, error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ReplayFile, GamepadStatesComeBackAsWrittenAndCostOnlyWhereTheyChange) {
    InputRecording r = SampleRecording();
    bulwark::GamepadState pad;
    pad.connected = true;
    for (size_t i = 0; i < r.frames.size(); ++i) {
        // The stick pushed from frame 5, A held from 10 to 14, the right trigger's bit (the highest) at 12,
        // the pad unplugged at 30.
        if (i == 5) pad.left = {0.25f, -1};
        if (i == 10) pad.buttons |= 1u << static_cast<int>(bulwark::GamepadButton::South);
        if (i == 12) pad.buttons |= 1u << static_cast<int>(bulwark::GamepadButton::RightTrigger);
        if (i == 15) pad.buttons = 0;
        if (i == 20) pad.right = {-0.5f, 0.125f};
        if (i == 30) pad = {};
        r.frames[i].pad = pad;
    }
    InputRecording back;
    std::string error;
    ASSERT_TRUE(InputRecording::Decode(r.Encode(), back, error)) << error;
    EXPECT_EQ(back.frames, r.frames);
    EXPECT_EQ(back.formatVersion, InputRecording::kFormatVersion);
    // A pad held still for an hour costs no more than its first frame.
    bulwark::GamepadState forward;
    forward.connected = true;
    forward.left = {0, 1};
    InputRecording still;
    still.frames.assign(60 * 60 * 60, InputRecording::Frame{1.0f / 60, 1280, 720, {}, forward});
    EXPECT_LT(still.Encode().size(), 120u);
    // A button beyond the pad's is damage.
    InputRecording bad = r;
    bad.frames[10].pad.buttons = 1u << 31;
    EXPECT_FALSE(InputRecording::Decode(bad.Encode(), back, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

TEST(ReplayFile, AFileOfTheFirstFormatStillReadsWithTheGamepadUnplugged) {
    // The first format had no pad: a recording without one is the same body under version 1.
    const InputRecording r = SampleRecording();
    std::string v1 = r.Encode();
    v1[8] = 1;
    InputRecording back;
    std::string error;
    ASSERT_TRUE(InputRecording::Decode(v1, back, error)) << error;
    EXPECT_EQ(back.formatVersion, 1u);
    EXPECT_EQ(back.frames, r.frames);
    for (const InputRecording::Frame& f : back.frames)
        EXPECT_EQ(f.pad, bulwark::GamepadState{});
    // Under version 1 a pad state is not something the file can hold.
    InputRecording withPad = r;
    withPad.frames[3].pad.connected = true;
    std::string padV1 = withPad.Encode();
    padV1[8] = 1;
    EXPECT_FALSE(InputRecording::Decode(padV1, back, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

TEST(ReplayFile, ALengthInsideTheBodyThatOverrunsItIsDamageNotAHugeAllocation) {
    // A well-formed envelope around a body that claims 2^40 properties.
    std::string body = "\x80\x80\x80\x80\x80\x80\x01";
    std::string file = "BWREPLAY";
    auto fixed = [&](uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            file.push_back(static_cast<char>(v >> (8 * i)));
    };
    fixed(InputRecording::kFormatVersion, 4);
    fixed(body.size(), 8);
    file += body;
    fixed(bulwark::Fnv1a(body), 8);
    InputRecording out;
    std::string error;
    EXPECT_FALSE(InputRecording::Decode(file, out, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

class ReplayRunTest : public ::testing::Test {
protected:
    void SetUp() override { folder = bulwark::test::FreshTempFolder("bulwark-replay-test-"); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    Outcome Bulwark(const std::vector<std::string>& args) { return bulwark::test::RunBulwark(args, folder); }
    // A headless run with no display in sight: SDL's gamepad start-up otherwise reaches for the
    // display's session bus, whose memory the leak check counts.
    Outcome WithoutDisplay(const std::vector<std::string>& args) {
        std::string cmd = "env -u DISPLAY " + bulwark::test::Quote(BULWARK_BINARY_DIR "/src/app/bulwark");
        for (const std::string& a : args)
            cmd += " " + bulwark::test::Quote(a);
        return bulwark::test::RunCommand(cmd, folder);
    }
    // The headless report's line that starts with `prefix` ("Fight: ", "Scene: ").
    static std::string Line(const std::string& out, const std::string& prefix = "Fight: ") {
        const size_t at = out.find(prefix);
        return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
    }
    Outcome RecordBotFight() {
        return Bulwark({"--headless", "--scene", "arena", "--suit", "1", "--enemies", "walker:1x3,heavy:1",
                        "--bot", "--seed", "5", "--data-dir", (folder / "data").string(), "--record",
                        Replay()});
    }
    std::string Replay() const { return (folder / "fight.bwr").string(); }
    // The replay played in the window (without --headless).
    Outcome ReplayInWindow() {
        // The window's GL driver keeps memory the leak check cannot trace once it is unloaded.
        return bulwark::test::RunCommand("ASAN_OPTIONS=detect_leaks=0 " +
                                             bulwark::test::Quote(BULWARK_BINARY_DIR "/src/app/bulwark") +
                                             " --replay " + bulwark::test::Quote(Replay()),
                                         folder);
    }

    std::filesystem::path folder;
};

TEST_F(ReplayRunTest, ABotFightInTheArenaReplaysToTheSameKillsLifeFramesAndState) {
    const Outcome recorded = RecordBotFight();
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out << recorded.err;
    ASSERT_NE(recorded.out.find("Recorded "), std::string::npos) << recorded.out;
    const std::string fight = Line(recorded.out);
    ASSERT_NE(fight.find("4 of 4 enemies killed"), std::string::npos) << recorded.out;

    // The player's save as the fight left it: the replay must not touch it.
    const std::string save = ReadAll(folder / "data" / "GameSaves");
    const Outcome replayed = Bulwark({"--replay", Replay()});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out << replayed.err;
    EXPECT_EQ(Line(replayed.out), fight) << replayed.out;
    EXPECT_NE(replayed.out.find("Replay: repeated the recording"), std::string::npos) << replayed.out;
    // The same number of frames and the same game time.
    EXPECT_EQ(Line(replayed.out, "Scene: "), Line(recorded.out, "Scene: "));
    EXPECT_EQ(ReadAll(folder / "data" / "GameSaves"), save);

    // A second replay repeats it as well (nothing of the first is left behind).
    const Outcome again = Bulwark({"--replay", Replay()});
    EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_EQ(Line(again.out), fight);
}

TEST_F(ReplayRunTest, AReplayWhoseInputWasChangedSaysWhereItLeftTheRecording) {
    ASSERT_EQ(RecordBotFight().exitCode, 0);
    InputRecording r;
    std::string error;
    ASSERT_TRUE(InputRecording::ReadFile(Replay(), r, error)) << error;
    // The walking keys of the first three seconds are dropped: the suit stands where the bot walked.
    size_t dropped = 0;
    for (size_t i = 0; i < 180 && i < r.frames.size(); ++i)
        dropped += std::erase_if(r.frames[i].events,
                                 [](const InputEvent& e) { return e.type == InputEvent::Type::KeyDown; });
    ASSERT_GT(dropped, 0u);
    ASSERT_TRUE(r.WriteFile(Replay(), error)) << error;
    const Outcome replayed = Bulwark({"--replay", Replay()});
    EXPECT_EQ(replayed.exitCode, 1) << replayed.out << replayed.err;
    EXPECT_NE(replayed.out.find("Replay: the run left the recording between frames"), std::string::npos)
        << replayed.out;
}

TEST_F(ReplayRunTest, AReplayOfOtherDesignerDataOrADamagedFileIsRefused) {
    ASSERT_EQ(Bulwark({"--headless", "--scene", "arena", "--suit", "0", "--seconds", "1", "--data-dir",
                       (folder / "data").string(), "--record", Replay()})
                  .exitCode,
              0);
    // The same content elsewhere replays; one changed number does not.
    const std::filesystem::path content = folder / "content";
    std::filesystem::copy(BULWARK_SOURCE_DIR "/content", content, std::filesystem::copy_options::recursive);
    EXPECT_EQ(Bulwark({"--replay", Replay(), "--content-dir", content.string()}).exitCode, 0);
    std::string bot = ReadAll(content / "bot.json");
    bot.replace(bot.find("0.2"), 3, "0.3");
    std::ofstream(content / "bot.json") << bot;
    const Outcome other = Bulwark({"--replay", Replay(), "--content-dir", content.string()});
    EXPECT_EQ(other.exitCode, 2);
    EXPECT_NE(other.err.find("recorded with another version of the designer data"), std::string::npos)
        << other.err;

    std::string bytes = ReadAll(Replay());
    bytes[bytes.size() - 30] ^= 1;
    std::ofstream(Replay(), std::ios::binary | std::ios::trunc) << bytes;
    const Outcome damaged = Bulwark({"--replay", Replay()});
    EXPECT_EQ(damaged.exitCode, 2);
    EXPECT_NE(damaged.err.find("damaged"), std::string::npos) << damaged.err;

    const Outcome missing = Bulwark({"--replay", (folder / "none.bwr").string()});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("there is no replay file"), std::string::npos) << missing.err;
}

TEST_F(ReplayRunTest, AReplayStartsFromTheSaveTheRecordingStartedFrom) {
    // A first run leaves a save behind; the recorded run starts from it.
    ASSERT_EQ(Bulwark({"--headless", "--seconds", "0.5", "--data-dir", (folder / "data").string()}).exitCode,
              0);
    ASSERT_EQ(Bulwark({"--headless", "--scene", "arena", "--suit", "0", "--seconds", "2", "--data-dir",
                       (folder / "data").string(), "--record", Replay()})
                  .exitCode,
              0);
    InputRecording r;
    std::string error;
    ASSERT_TRUE(InputRecording::ReadFile(Replay(), r, error)) << error;
    const std::string* save = r.File("GameSaves");
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->empty());
    const Outcome replayed = Bulwark({"--replay", Replay()});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out << replayed.err;
    EXPECT_NE(replayed.out.find("(loaded)"), std::string::npos) << replayed.out;
}

TEST_F(ReplayRunTest, ReplayTakesItsStartFromTheFileNotTheCommandLine) {
    for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{
             {"--scene", "arena"}, {"--seed", "3"}, {"--bot"}, {"--data-dir", "/tmp"}, {"--record", "x"}}) {
        std::vector<std::string> args = {"--replay", Replay()};
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome o = Bulwark(args);
        EXPECT_EQ(o.exitCode, 2) << extra[0];
        EXPECT_NE(o.err.find("--replay starts the run as it was recorded"), std::string::npos) << o.err;
    }
}

// A whole mission played by the campaign bot from the title screen, and a person's inputs in another
// mission (a script of keys, drags and taps only), both replay to the same state, game log and save.
TEST_F(ReplayRunTest, AnAutoplayMissionAndAPersonsInputsReplayToTheSameGameLogAndSave) {
    const std::string autoplay = (folder / "autoplay.bwr").string();
    const Outcome recorded = Bulwark({"--headless", "--autoplay", "--missions", "1", "--seed", "6",
                                      "--data-dir", (folder / "bot").string(), "--record", autoplay});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out << recorded.err;
    ASSERT_NE(recorded.out.find("(attempt 1): won"), std::string::npos) << recorded.out;
    const std::string person = (folder / "person.bwr").string();
    const std::string script = std::string(BULWARK_SOURCE_DIR) + "/tests/app/scripts/mission2_person.txt";
    const Outcome scripted = Bulwark({"--headless", "--mission", "2", "--script", script, "--data-dir",
                                      (folder / "person").string(), "--record", person});
    ASSERT_EQ(scripted.exitCode, 0) << scripted.out << scripted.err;
    for (const std::string& file : {autoplay, person}) {
        const Outcome replayed = Bulwark({"--headless", "--replay", file});
        EXPECT_EQ(replayed.exitCode, 0) << file << ": " << replayed.out << replayed.err;
        EXPECT_NE(replayed.out.find("Replay: repeated the recording"), std::string::npos) << replayed.out;
        EXPECT_NE(replayed.out.find("the same game log and save"), std::string::npos) << replayed.out;
    }
    // A save changed behind the recording's back is noticed at the end.
    InputRecording r;
    std::string error;
    ASSERT_TRUE(InputRecording::ReadFile(person, r, error)) << error;
    r.SetProperty("end.save", "0000000000000000");
    ASSERT_TRUE(r.WriteFile(person, error)) << error;
    const Outcome other = Bulwark({"--headless", "--replay", person});
    EXPECT_EQ(other.exitCode, 1) << other.out;
    EXPECT_NE(other.out.find("ended with another save"), std::string::npos) << other.out;
}

// A person playing on a gamepad (a software pad through SDL, driven by a script): the pad's sticks and
// buttons are recorded frame by frame and played back through the same input path to the same end.
TEST_F(ReplayRunTest, AMissionPlayedOnAGamepadReplaysToTheSameGameLogAndSave) {
    const std::string script = std::string(BULWARK_SOURCE_DIR) + "/tests/app/scripts/mission2_pad.txt";
    const Outcome recorded = WithoutDisplay({"--headless", "--mission", "2", "--script", script, "--data-dir",
                                             (folder / "pad").string(), "--record", Replay()});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out << recorded.err;
    InputRecording r;
    std::string error;
    ASSERT_TRUE(InputRecording::ReadFile(Replay(), r, error)) << error;
    size_t padFrames = 0;
    bool flew = false;
    for (const InputRecording::Frame& f : r.frames) {
        padFrames += f.pad.connected && (f.pad.left.Length() > 0 || f.pad.right.Length() > 0) ? 1 : 0;
        flew = flew || (f.pad.buttons & (1u << static_cast<int>(bulwark::GamepadButton::East))) != 0;
    }
    EXPECT_GT(padFrames, 300u) << "the sticks were held for seconds";
    EXPECT_TRUE(flew);
    EXPECT_EQ(r.Property("gamepad"), nullptr) << "no warning left to give";

    const Outcome replayed = Bulwark({"--headless", "--replay", Replay()});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out << replayed.err;
    EXPECT_NE(replayed.out.find("Replay: repeated the recording"), std::string::npos) << replayed.out;
    EXPECT_NE(replayed.out.find("the same game log and save"), std::string::npos) << replayed.out;
    EXPECT_EQ(replayed.out.find("gamepad"), std::string::npos) << replayed.out;

    // Without its pad the same recording leaves the run: the pad is what moved the suit.
    for (InputRecording::Frame& f : r.frames)
        f.pad = {};
    ASSERT_TRUE(r.WriteFile(Replay(), error)) << error;
    const Outcome unplugged = Bulwark({"--headless", "--replay", Replay()});
    EXPECT_EQ(unplugged.exitCode, 1) << unplugged.out << unplugged.err;
    EXPECT_NE(unplugged.out.find("Replay: the run left the recording between frames"), std::string::npos)
        << unplugged.out;
}

// Without --headless a replay plays in the window, at the recorded pace, to the same end.
TEST_F(ReplayRunTest, AReplayPlaysInTheWindowToTheSameEnd) {
    std::string why;
    if (!bulwark::test::Display::Ensure(why)) GTEST_SKIP() << "no display: " << why;
    ASSERT_EQ(
        Bulwark({"--headless", "--scene", "arena", "--suit", "2", "--enemies", "walker:1", "--bot", "--seed",
                 "3", "--seconds", "4", "--data-dir", (folder / "data").string(), "--record", Replay()})
            .exitCode,
        0);
    const Outcome replayed = ReplayInWindow();
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out << replayed.err;
    EXPECT_NE(replayed.out.find("Replay: repeated the recording"), std::string::npos) << replayed.out;
}

// The window has a gamepad of its own open while it replays: the recorded pad is what plays.
TEST_F(ReplayRunTest, AGamepadRecordingReplaysInTheWindowToTheSameEnd) {
    std::string why;
    if (!bulwark::test::Display::Ensure(why)) GTEST_SKIP() << "no display: " << why;
    const std::filesystem::path script = folder / "pad.txt";
    std::ofstream(script)
        << "wait 0.5\npad stick left 0 1\nwait 1\npad down B\npad up B\npad stick left 0.5 0\n"
           "pad stick right 1 0\nwait 0.5\npad stick right 0 0\npad stick left 0 0\nwait 0.5\n";
    const Outcome recorded =
        WithoutDisplay({"--headless", "--scene", "arena", "--suit", "1", "--script", script.string(),
                        "--data-dir", (folder / "data").string(), "--record", Replay()});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out << recorded.err;
    const Outcome replayed = ReplayInWindow();
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out << replayed.err;
    EXPECT_NE(replayed.out.find("Replay: repeated the recording"), std::string::npos) << replayed.out;
}

}  // namespace
