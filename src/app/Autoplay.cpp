// The --autoplay mode headless: the campaign bot plays from the title screen at the fixed frame time
// until its missions are done, then the report and the summary.
#include <cstdio>
#include <memory>

#include "app/App.h"
#include "app/Replay.h"
#include "app/bot/CampaignBot.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "shell/SaveController.h"

namespace bulwark {

namespace {
constexpr float kFrameTime = 1.0f / 60.0f;
}  // namespace

int RunAutoplay(const AppOptions& options) {
    Screen::Reset();
    Screen::ReportSize(1280, 720);
    Input::Reset();
    SaveController::SetWriteInBackground(true);
    std::unique_ptr<RunRecorder> recorder;
    if (!options.record.empty()) recorder = std::make_unique<RunRecorder>(options);
    World world;
    BootGame(world, options);
    PrepareHeadlessWorld(world);
    const BotTuning tuning = LoadBotTuning();
    CampaignBot bot(tuning, options.seed, options.autoplayFrom, options.autoplayTo, stdout);
    bot.reportPools = options.log;
    if (recorder) recorder->Start();
    std::printf("bulwark autoplay: seed %llu, missions %d to %s, data folder %s\n",
                static_cast<unsigned long long>(options.seed), options.autoplayFrom,
                options.autoplayTo > 0 ? std::to_string(options.autoplayTo).c_str() : "the last",
                SaveController::gameSavePath().c_str());
    std::fflush(stdout);
    // A cap well past what the range could take, so a bot stuck in a menu still ends.
    const int missions = options.autoplayTo > 0 ? options.autoplayTo - options.autoplayFrom + 1 : 10;
    const double cap = (tuning.missionSeconds + 120.0) * tuning.attemptsPerMission * missions;
    const double seconds = options.secondsGiven ? options.seconds : cap;
    const auto frames = static_cast<uint64_t>(seconds / kFrameTime);
    uint64_t i = 0;
    for (; i < frames && !bot.finished(); ++i) {
        bot.Tick(world, kFrameTime);
        world.Step(kFrameTime);
        if (recorder) recorder->EndFrame(world, kFrameTime);
        SaveController::PollWrites();
        if (options.log && i % 1800 == 1799) {
            std::printf("  %.0f s: %s\n", static_cast<double>(i + 1) * kFrameTime, bot.Status(world).c_str());
            std::fflush(stdout);
        }
    }
    if (!bot.finished()) std::printf("Autoplay: ran out of time after %.0f s of game time\n", seconds);
    bot.PrintSummary();
    PrintHeadlessReport(world);
    int code = SaveExitCode();
    if (code == 0 && !bot.allWon()) code = 1;
    std::string error;
    if (recorder && !recorder->Finish(world, error)) {
        std::fprintf(stderr, "bulwark: %s\n", error.c_str());
        return code != 0 ? code : 1;
    }
    return code;
}

}  // namespace bulwark
