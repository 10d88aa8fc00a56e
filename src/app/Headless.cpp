// The headless mode: the game booted as for the window, stepped at a fixed 1/60 s without a screen,
// then a short report of what start-up did. With --script the script drives the run instead.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/Replay.h"
#include "app/ScriptRunner.h"
#include "app/bot/AutoplayBot.h"
#include "enemies/EnemySquad.h"
#include "mission/LevelController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/services/Analytics.h"
#include "platform/services/RemoteConfig.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "player/PlayerControllerNew.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"
#include "shell/SaveController.h"

namespace bulwark {
namespace {

// The bot, the world, the recorder and the script runner all get this same step, so a frame count
// maps straight to game time: 300 s is 18000 frames.
constexpr float kFrameTime = 1.0f / 60.0f;
// How long a headless bot run may take when --seconds does not say.
constexpr float kBotSeconds = 300.0f;

// Whole values without a decimal point, others as short as they read.
std::string Number(float v) {
    // %g keeps six significant digits and drops trailing zeros: 300 prints as "300", 0.5 as "0.5",
    // 12.345678 as "12.3457". Its longest result fits the 32 characters with room to spare.
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%g", static_cast<double>(v));
    return buf;
}

// Words only how the save was loaded or created; a write that failed later is held in writeError,
// which the report prints on a line of its own.
std::string SaveOutcome() {
    const SaveStatus& status = SaveController::Status();
    switch (status.load) {
        case SaveStatus::Load::Created:
            return "created with default values";
        case SaveStatus::Load::CreateFailed:
            return "could not write the save: " + status.reason;
        case SaveStatus::Load::Damaged:
            return "unreadable (" + status.reason + "); the game runs on default values; " +
                   (status.keptAside.empty()
                        ? std::string("the file could not be kept aside and is not written over")
                        : "the file was kept as " + status.keptAside);
        // Here an empty keptAside means the copy is still to be made, whereas for a damaged file
        // it means the copy failed.
        case SaveStatus::Load::Newer:
            return std::string("written by a newer build; what this build knows was loaded") +
                   (status.keptAside.empty() ? ", the file is kept aside before the first save"
                                             : ", the file was kept as " + status.keptAside);
        case SaveStatus::Load::Loaded:
        case SaveStatus::Load::NotLoaded:
            break;
    }
    return "loaded";
}

// The outcome is read back from the wording of logged lines, so these strings must stay equal to
// what is logged. The order of the tests decides the answer: missing services first, then no fetch
// begun, success, failure, throttling, and last a fetch still open.
std::string RemoteOutcome() {
    for (const std::string& line : Log::History()) {
        // rfind with position 0 is a starts-with test. The first ": " in the line is the one
        // ending this prefix, so the substr after it leaves just the reason.
        if (line.rfind("Could not resolve all remote service dependencies: ", 0) == 0)
            return "services unavailable (" + line.substr(line.find(": ") + 2) + ")";
    }
    // With no fetch logged, the controller's app pointer tells the two cases apart; a missing
    // controller counts as no answer.
    if (!Log::Contains("Fetching data...")) {
        return GameController::current && GameController::current->app
                   ? "not fetched: a fetch succeeded on an earlier run"
                   : "no answer from the services yet";
    }
    // Looked for before the failures, so a run that logged both a failed fetch and a successful
    // one reads as fetched.
    for (const std::string& line : Log::History())
        if (line.rfind("Remote data loaded and ready", 0) == 0) return "fetched; " + line;
    for (const char* line :
         {"Fetch canceled.", "Fetch failed for unknown reason", "Latest Fetch call still pending."})
        if (Log::Contains(line)) return std::string("fetch did not succeed: ") + line;
    // This message ends in text that varies, so it is matched by its start and shown whole.
    for (const std::string& line : Log::History())
        if (line.rfind("Fetch throttled until ", 0) == 0) return "fetch did not succeed: " + line;
    return "fetch requested, no answer yet";
}

}  // namespace

void PrepareHeadlessWorld(World& world) {
    // No one hears a headless run: the sound advances (one-shots end, loops keep time), unsummed.
    AudioSystem::Of(world).mixer().SetSilent(true);
}

// Non-zero when the run's saves did not reach the disk: no save could be created at start, or the
// last write failed. Waits for the writes still queued first.
int SaveExitCode() {
    // The status is read only after this wait; read earlier, it could miss the error of a write
    // still in the queue.
    SaveController::FinishWrites();
    const SaveStatus& status = SaveController::Status();
    if (status.load == SaveStatus::Load::CreateFailed) {
        std::fprintf(stderr, "bulwark: could not write the save: %s\n", status.reason.c_str());
        return 1;
    }
    if (!status.writeError.empty()) {
        std::fprintf(stderr, "bulwark: could not write the save: %s\n", status.writeError.c_str());
        return 1;
    }
    return 0;
}

// The mission in play: how far it got, the kills, the suit's life and how it ended.
void PrintMissionReport(World& world) {
    // A scene without a level controller gets no mission line at all.
    LevelController* level = LevelController::instance.Get();
    if (!level) return;
    // May be null; the line then prints "?" as the name and 0 of 0 objectives.
    const GameConfigData::Mission* mission = level->CurrentMission();
    int reached = 0;
    if (mission)
        for (const GameConfigData::Objective& o : mission->objectives)
            reached += o.completed ? 1 : 0;
    const char* end = level->outcome() == LevelController::Outcome::Won    ? "won"
                      : level->outcome() == LevelController::Outcome::Lost ? "lost"
                                                                           : "still being played";
    // Stays 0 when the suit or its controller is gone. A life below zero is printed as 0, so -12.5
    // reads "0".
    float life = 0;
    if (GameObject* suit = level->currentPlayerObject.Get())
        if (const PlayerControllerNew* pc = suit->GetComponent<PlayerControllerNew>())
            life = pc->playerFightingProperties.life;
    // The mission and war zone indexes count from 0 and are printed from 1, so missionIndex 0
    // reads "Mission 1", the same numbering BootGame takes for options.mission.
    std::printf("Mission %d \"%s\": %s; objectives reached %d of %zu, kills %d, suit life %s, war zone %d\n",
                level->missionIndex + 1, mission ? mission->name.c_str() : "?", end, reached,
                mission ? mission->objectives.size() : 0, LevelController::missionKills,
                Number(std::max(0.0f, life)).c_str(), LevelController::currentWarZone + 1);
}

void PrintHeadlessReport(World& world) {
    // Settles the queued writes first, so the save lines below describe the final state of the
    // file.
    SaveController::FinishWrites();
    std::printf("Scene: %s after %s s of game time (%llu frames)\n", world.activeSceneName().c_str(),
                Number(static_cast<float>(world.time().time)).c_str(),
                static_cast<unsigned long long>(world.time().frameCount));
    std::printf("Save file: %s%s (%s)\n", SaveController::gameSavePath().c_str(),
                SaveController::gamePropertiesFilename.c_str(), SaveOutcome().c_str());
    if (!SaveController::Status().writeError.empty())
        std::printf("Save: could not write the save: %s\n", SaveController::Status().writeError.c_str());
    if (!Preferences::KeptAside().empty())
        std::printf("Preferences: the damaged file was kept as %s\n", Preferences::KeptAside().c_str());
    if (!Preferences::WriteError().empty())
        std::printf("Preferences: could not write the preferences: %s\n", Preferences::WriteError().c_str());
    std::printf("Remote configuration: %s\n", RemoteOutcome().c_str());
    if (GameController* gc = GameController::current.Get()) {
        std::printf("Multipliers: player speed %s, player life %s, enemy life %s\n",
                    Number(gc->globalPlayerSpeedMultiplier).c_str(),
                    Number(gc->globalPlayerLifeMultiplier).c_str(),
                    Number(gc->globalEnemyLifeMultiplier).c_str());
    } else {
        std::printf("Multipliers: no game controller in this scene\n");
    }
    // The squad is found by the object name that SpawnArenaEnemies gives it; the two must stay the
    // same or the fight line vanishes without an error.
    if (GameObject* o = world.Find("EnemySquad"))
        if (const EnemySquad* squad = o->GetComponent<EnemySquad>())
            std::printf(
                "Fight: %d of %d enemies killed%s, suit deaths %d, suit life %s\n", squad->kills,
                squad->spawned,
                squad->missing ? (" (" + std::to_string(squad->missing) + " not in the pools)").c_str() : "",
                squad->suitDeaths, Number(squad->SuitLife()).c_str());
    PrintMissionReport(world);
    // Flushed here because the callers may write errors to stderr next, which would otherwise show
    // up ahead of the report.
    std::fflush(stdout);
}

// Returns 2 for a script that cannot be read, the script's own code when it fails, 1 when the save
// or the recording could not be written, and 0 otherwise. The std::invalid_argument that BootGame
// throws for bad options is not caught here and reaches the caller.
int RunHeadless(const AppOptions& options) {
    // The first of these three modes that is set wins and the others are ignored. They branch off
    // before the screen and input are reset; RunAutoplay does that for itself.
    if (options.analyticsReport) return RunAnalyticsReport(options, stdout);
    if (!options.replay.empty()) return RunReplay(options);
    if (options.autoplay) return RunAutoplay(options);
    // The headless backend's screen.
    Screen::Reset();
    Screen::ReportSize(1280, 720);
    Input::Reset();

    // A script is read whole before the game starts: a bad line runs nothing.
    ScriptRunner runner;
    // Must equal the frame time handed to the recorder in afterFrame, or a recording of a script
    // run would carry the wrong step.
    runner.frameTime = kFrameTime;
    if (!options.script.empty()) {
        std::string error;
        if (!runner.LoadFile(options.script, error)) {
            std::fprintf(stderr, "bulwark: script %s: %s\n", options.script.c_str(), error.c_str());
            return 2;
        }
    }

    // Saves are written on a worker, as in the window, so a headless run measures the same frames.
    SaveController::SetWriteInBackground(true);
    // A recording keeps the data folder's files as the run found them, before boot writes any.
    std::unique_ptr<RunRecorder> recorder;
    // Stays null without a recording, so each use below tests it first.
    if (!options.record.empty()) recorder = std::make_unique<RunRecorder>(options);
    World world;
    BootGame(world, options);
    PrepareHeadlessWorld(world);
    std::unique_ptr<AutoplayBot> bot;
    if (options.bot) bot = AutoplayBot::ForArena(options.seed);
    // Started once boot is done and before the first step, so the frames passed to EndFrame begin
    // with the first one stepped here.
    if (recorder) recorder->Start();
    // The end of the run: the recording is written (a failure to write it fails the run).
    auto finish = [&](int code) {
        if (bot)
            std::printf("Bot: %s, %d air strikes called\n", AutoplayBot::ActivityName(bot->activity()),
                        bot->strikesCalled());
        std::string error;
        // Runs for failed runs too, so their recording is still finished. An earlier failure code
        // is kept: 2 stays 2, while 0 turns into 1.
        if (recorder && !recorder->Finish(world, error)) {
            std::fprintf(stderr, "bulwark: %s\n", error.c_str());
            return code != 0 ? code : 1;
        }
        return code;
    };
    std::printf("bulwark headless: scene %s, seed %llu, data folder %s\n", world.activeSceneName().c_str(),
                static_cast<unsigned long long>(options.seed), SaveController::gameSavePath().c_str());

    if (!options.script.empty()) {
        std::printf("Running script %s (%zu commands)\n", options.script.c_str(), runner.commands().size());
        // The runner writes through std::cout while the rest uses printf; flushing at each change
        // of stream keeps the lines in order.
        std::fflush(stdout);
        if (recorder)
            runner.afterFrame = [&] {
                recorder->EndFrame(world, kFrameTime);
                return true;
            };
        std::string error;
        const int code = runner.Run(world, std::cout, error);
        std::cout.flush();
        // A failed script skips the report and the save check, and its own code becomes the
        // result.
        if (code != 0) {
            std::fprintf(stderr, "bulwark: script %s: %s\n", options.script.c_str(), error.c_str());
            return finish(code);
        }
        PrintHeadlessReport(world);
        return finish(SaveExitCode());
    }

    // The bot plays until its fight is over; the seconds cap it.
    const float seconds = options.bot && !options.secondsGiven ? kBotSeconds : options.seconds;
    // Rounds up so that part of a frame still counts: 0.02 s is 1.2 frames and runs 2. The small
    // subtraction stops a quotient a hair above a whole number from adding a frame. Zero seconds
    // gives no frames, and the report still follows.
    const int frames = static_cast<int>(std::ceil(seconds / kFrameTime - 1e-4));
    // 5 s is 300 frames. It is rounded, not cut off, because the float quotient may land just
    // under the whole number.
    const int progressEvery = static_cast<int>(std::lround(5.0f / kFrameTime));
    for (int i = 1; i <= frames; ++i) {
        if (bot) {
            // Tested before the tick, so no further frame is stepped once the fight is over.
            if (bot->finished()) break;
            // The bot acts before the step, so the frame recorded below already includes what it
            // did.
            bot->Tick(world, kFrameTime);
        }
        world.Step(kFrameTime);
        if (recorder) recorder->EndFrame(world, kFrameTime);
        SaveController::PollWrites();
        // A mission asked for runs to its end.
        if (options.mission > 0)
            if (LevelController* level = LevelController::instance.Get();
                level && level->outcome() != LevelController::Outcome::None)
                break;
        // The last frame is left out because the report follows at once: a 10 s run of 600 frames
        // prints progress only at frame 300.
        if (i % progressEvery == 0 && i < frames)
            std::printf("  %s s: scene %s, %zu objects\n", Number(static_cast<float>(i) * kFrameTime).c_str(),
                        world.activeSceneName().c_str(), world.ObjectCount());
    }
    // This is the bot's own Release, not the pointer's release(): the object must live on, since
    // finish still reads its activity and strike count.
    if (bot) bot->Release();
    PrintHeadlessReport(world);
    return finish(SaveExitCode());
}

int RunAnalyticsReport(const AppOptions& options, std::FILE* out) {
    // Has to come before FilePath is asked for, so that the path follows the folder given. No
    // world is booted for this report.
    if (!options.dataDir.empty()) DataFolder::Set(options.dataDir);
    const std::string path = FileAnalytics::FilePath();
    AnalyticsSummary summary;
    // Having nothing to summarise is a normal result: it is said on the output and the code stays
    // 0.
    if (!SummariseAnalytics(path, summary)) {
        std::fprintf(out, "No analytics recorded yet (%s)\n", path.c_str());
        return 0;
    }
    std::fprintf(out, "Analytics report of %s: %d events\n", path.c_str(), summary.events);
    if (summary.unreadableLines > 0)
        std::fprintf(out, "  %d damaged lines skipped\n", summary.unreadableLines);
    if (summary.progressions.empty()) std::fprintf(out, "  No mission was started\n");
    for (const ProgressionTally& t : summary.progressions)
        std::fprintf(out, "  Mission %s: started %d, won %d, lost %d\n", t.name.c_str(), t.started,
                     t.completed, t.failed);
    return 0;
}

}  // namespace bulwark
