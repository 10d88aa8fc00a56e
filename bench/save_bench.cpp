// Serializing and deserializing the default save record (target: under 20 µs for the pair), and what
// a save costs the frame it happens in (target: a save during a mission frame adds under 0.5 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "app/App.h"
#include "platform/core/World.h"
#include "platform/storage/DataFolder.h"
#include "shell/GameController.h"
#include "shell/GameSaves.h"
#include "shell/GameStatus.h"
#include "shell/SaveController.h"
#include "shell/save/NrbfWriter.h"

using namespace bulwark;

static void BM_SaveSerialize(benchmark::State& state) {
    const GameSaves saves;
    for (auto _ : state) {
        nrbf::MemoryStreamBuffer buffer;
        nrbf::WriteGameSaves(saves, buffer);
        benchmark::DoNotOptimize(buffer.Backing().data());
    }
}
BENCHMARK(BM_SaveSerialize);

static void BM_SaveDeserialize(benchmark::State& state) {
    const std::vector<uint8_t> bytes = SaveController::Serialize(GameSaves());
    for (auto _ : state) {
        auto saves = SaveController::Deserialize(bytes);
        benchmark::DoNotOptimize(saves);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveDeserialize);

// What a save and a load cost together, as the game does them (padded buffer, then read back).
static void BM_SaveRoundTrip(benchmark::State& state) {
    const GameSaves saves;
    for (auto _ : state) {
        nrbf::MemoryStreamBuffer buffer;
        nrbf::WriteGameSaves(saves, buffer);
        auto back = SaveController::Deserialize(buffer.Backing());
        benchmark::DoNotOptimize(back);
    }
}
// The budget reads the median of many short runs on the thread's CPU time: one run alone on a shared
// machine can read half as much again as the next.
BENCHMARK(BM_SaveRoundTrip)->MinTime(0.1)->Repetitions(15)->DisplayAggregatesOnly(true);

namespace {

// The arena booted headless with its data folder on the real disk (a save's flush is the point).
struct Mission {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bulwark-save-bench-" + std::to_string(::getpid()));
    World world;

    Mission() {
        std::filesystem::create_directories(folder);
        AppOptions options;
        options.headless = true;
        options.dataDir = folder.string();
        options.scene = "arena";
        options.suit = 0;
        BootGame(world, options);
        world.StepFrames(30);
    }
    ~Mission() {
        SaveController::FinishWrites();
        SaveController::SetWriteInBackground(false);
        DataFolder::Reset();
        std::filesystem::remove_all(folder);
    }
};

// A second of mission frames with a save in its first frame, as the mission saves (an objective, a
// win, a loss): saves written on the worker as the game writes them (range 1) or at once on the main
// thread (range 0) for comparison. The worker's write overlaps the frames that follow. Counters: the
// frame with the save and the average of the others, in microseconds.
void MissionSecondWithASave(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const bool background = state.range(0) != 0;
    SaveController::SetWriteInBackground(background);
    Mission mission;
    GameStatus& status = *GameController::current->GetGameStatus();
    double saveFrames = 0;
    double otherFrames = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < 60; ++frame) {
            const auto start = Clock::now();
            mission.world.Step(1.0f / 60);
            if (frame == 0) {
                ++status.gameSaves.parts;
                status.SaveGameStatus();
            }
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            (frame == 0 ? saveFrames : otherFrames) += us;
        }
    }
    const auto seconds = static_cast<double>(state.iterations());
    state.counters["save_frame_us"] = saveFrames / seconds;
    state.counters["other_frame_us"] = otherFrames / (seconds * 59);
    state.SetLabel(background ? "save on the worker" : "save on the main thread");
}
BENCHMARK(MissionSecondWithASave)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
