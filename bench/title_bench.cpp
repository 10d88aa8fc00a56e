// The title screen's own share of the start: building the menu scene (shell, backdrop, title screen
// with its top panel, tutorial and settings panel) from the registered content, and its first frame
// tick, headless. The whole start to the first drawn frame is bench_startup's (target under 300 ms);
// this one tells how much of it the title screen takes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "platform/core/World.h"
#include "platform/storage/DataFolder.h"

namespace {

void BM_MenuSceneBuildAndFirstFrame(benchmark::State& state) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("bulwark-title-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    bulwark::World world;
    bulwark::AppOptions options;
    options.headless = true;
    options.dataDir = folder.string();
    // Boot once with the arena, so the menu scene's own build is what each iteration measures.
    options.scene = "arena";
    bulwark::BootGame(world, options);
    for (auto _ : state) {
        world.LoadSceneNow("1_MainMenu");
        world.Step(1.0f / 60);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MenuSceneBuildAndFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
