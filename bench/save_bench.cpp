// Serializing and deserializing the default save record (target: under 20 µs for the pair), and what
// a save costs the frame it happens in (target: a save during a mission frame adds under 0.5 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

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
BENCHMARK(BM_SaveRoundTrip);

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

// One mission frame, with (range 1) or without (range 0) a save in it; saves written on the worker
// as the game writes them (range 2: 1) or at once on the main thread (range 2: 0) for comparison.
// Between frames the previous save is let land, as saves come seconds apart in play.
void MissionFrame(benchmark::State& state) {
    const bool save = state.range(0) != 0;
    const bool background = state.range(1) != 0;
    SaveController::SetWriteInBackground(background);
    Mission mission;
    GameStatus& status = *GameController::current->GetGameStatus();
    for (auto _ : state) {
        mission.world.Step(1.0f / 60);
        if (save) {
            ++status.gameSaves.parts;
            status.SaveGameStatus();
        }
        state.PauseTiming();
        SaveController::FinishWrites();
        state.ResumeTiming();
    }
    state.SetLabel(!save ? "no save" : background ? "save on the worker" : "save on the main thread");
}
BENCHMARK(MissionFrame)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
