// The menu scene headless: a frame of the menu stage with the dummy walking past the five showcases
// and the upgrade screen up (target: under 0.5 ms of logic), and the allocations of switching between
// the title and the upgrade screen's panels once the first switch has been made (target: none).
//
// BULWARK_ALLOC_TRACE=1 prints a stack for every allocation in the measured switches.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "AllocationCounter.h"
#include "app/App.h"
#include "menus/MenuDummy.h"
#include "menus/UpgradeScreenController.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/storage/DataFolder.h"

using namespace bulwark;

namespace {

constexpr float kFrame = 1.0f / 60;

struct Menu {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bulwark-bench-menu-" + std::to_string(::getpid()));
    World world;
    UpgradeScreenController* screen = nullptr;

    Menu() {
        std::filesystem::create_directories(folder);
        AppOptions options;
        options.headless = true;
        options.dataDir = folder.string();
        options.scene = "1_MainMenu";
        BootGame(world, options);
        world.StepSeconds(1, kFrame);
        screen = world.FindObjectOfType<UpgradeScreenController>();
    }
    ~Menu() {
        Input::Reset();
        DataFolder::Reset();
        std::filesystem::remove_all(folder);
    }
};

// The dummy walks sideways along the row of showcases and back, in and out of their trigger volumes.
void MenuStageFrame(benchmark::State& state) {
    Menu menu;
    if (!menu.screen || !MenuDummy::Live(menu.world)) {
        state.SkipWithError("no upgrade screen or dummy on the menu stage");
        return;
    }
    // Up to the showcases' zones first.
    Input::InjectKeyDown(KeyCode::W);
    menu.world.StepSeconds(0.6f, kFrame);
    Input::InjectKeyUp(KeyCode::W);
    int frame = 0;
    bool right = true;
    Input::InjectKeyDown(KeyCode::D);
    for (auto _ : state) {
        // Turn round every two seconds.
        if (++frame % 120 == 0) {
            Input::InjectKeyUp(right ? KeyCode::D : KeyCode::A);
            right = !right;
            Input::InjectKeyDown(right ? KeyCode::D : KeyCode::A);
        }
        menu.world.Step(kFrame);
    }
    Input::InjectKeyUp(right ? KeyCode::D : KeyCode::A);
    state.counters["target_ms"] = 0.5;
    state.SetLabel("dummy walking past five showcases, upgrade screen up");
}
BENCHMARK(MenuStageFrame)->Iterations(1200)->Unit(benchmark::kMillisecond);

// The upgrade screen's panels slid out (to the title) and back in, each slide run to its end.
void TitleUpgradeSwitchAllocations(benchmark::State& state) {
    Menu menu;
    UpgradeScreenController* s = menu.screen;
    if (!s) {
        state.SkipWithError("no upgrade screen");
        return;
    }
    const auto toTitle = [&] {
        s->BottomMenuPanelOut();
        s->WeaponsUpgradePanelOut();
        menu.world.StepSeconds(0.3f, kFrame);
    };
    const auto toUpgrade = [&] {
        s->BottomMenuPanelIn();
        s->WeaponsUpgradePanelIn();
        menu.world.StepSeconds(0.3f, kFrame);
    };
    // The first switch each way finds its buffers.
    toTitle();
    toUpgrade();
    bench::TraceAllocations(true);
    uint64_t allocations = 0;
    int64_t switches = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        toTitle();
        toUpgrade();
        allocations += bench::Allocations() - before;
        ++switches;
    }
    bench::TraceAllocations(false);
    state.counters["allocs_per_switch"] = static_cast<double>(allocations) / static_cast<double>(switches);
    if (allocations > 0) {
        std::fprintf(stderr, "%llu allocations in %lld switches\n",
                     static_cast<unsigned long long>(allocations), static_cast<long long>(switches));
        state.SkipWithError("switching screens allocates on the heap (target: none)");
    }
}
BENCHMARK(TitleUpgradeSwitchAllocations)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
