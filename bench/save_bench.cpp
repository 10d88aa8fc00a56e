// Serializing and deserializing the default save record (target: under 20 µs for the pair).
#include <benchmark/benchmark.h>

#include "shell/GameSaves.h"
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
