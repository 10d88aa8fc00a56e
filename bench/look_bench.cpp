// A mission frame with the game's look, at each quality level: the test arena booted as the window boots
// it (sky, fog, sun shadow, surface detail from the content), three walkers and a heavy enemy fighting the
// suit, the HUD, drawn by the GL backend into a 1280 x 720 window under Mesa's software renderer.
// Target: 60 fps or more at the low level on two cores; the shadow pass's cost is the low level's frame
// time less that of the same frame without the shadow.
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_look
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchWindow.h"
#include "ProcessCpu.h"
#include "app/App.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/UiDrawList.h"

using namespace bulwark;

namespace {

// Arg: 0 low, 1 medium, 2 high, 3 low with the shadow switched off.
void BM_ArenaLookFrameGl(benchmark::State& state) {
    std::string why;
    GlWindow* window = bench::SharedWindow(why);
    if (!window) {
        state.SkipWithError(why.c_str());
        return;
    }
    const int arg = static_cast<int>(state.range(0));
    const char* levels[] = {"low", "medium", "high", "low"};
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bulwark-look-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Screen::ReportSize(window->drawableWidth(), window->drawableHeight());
    Input::Reset();
    auto world = std::make_unique<World>();
    ui::UiDrawList uiList;
    Renderer& renderer = Renderer::Of(*world);
    renderer.SetBackend(window->backend());
    renderer.SetUiSource(
        {[&] {
             ui::BuildUiDrawList(*world, uiList);
             return &uiList;
         },
         [](const ui::UiDrawCommand& c, std::vector<ui::UiVertex>& out) { ui::BuildQuadTriangles(c, out); }});
    AppOptions options;
    options.dataDir = folder.string();
    options.scene = "arena";
    options.suit = 0;
    options.enemies = "walker:1x3,heavy:1";
    options.quality = levels[arg];
    BootGame(*world, options);
    if (arg == 3) renderer.settings.shadows.enabled = false;
    // Into the fight: the enemies close in and shoot.
    for (int i = 0; i < 180; ++i) {
        world->Step(1.0f / 60);
        window->Swap();
    }
    double buildSeconds = 0;
    const double cpuBefore = bench::ProcessCpuSeconds();
    for (auto _ : state) {
        world->Step(1.0f / 60);
        glFinish();
        window->Swap();
        buildSeconds += renderer.lastBuildSeconds();
    }
    const double cpuSeconds = bench::ProcessCpuSeconds() - cpuBefore;
    const DrawList& list = renderer.drawList();
    // What the frame costs on two cores of its own (see ProcessCpu.h).
    state.counters["cpuMsPerFrame"] = cpuSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["twoCoreMs"] = cpuSeconds * 500.0 / static_cast<double>(state.iterations());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["buildMs"] = buildSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["drawCalls"] = window->backend()->lastFrameStats().drawCalls;
    state.counters["meshDraws"] = list.stats.meshDraws;
    state.counters["shadowCasters"] =
        list.passes.empty() ? 0 : static_cast<double>(list.passes.front().shadowCasters.size());
    state.SetLabel(std::string(levels[arg]) + (arg == 3 ? " without the shadow" : "") + ", " +
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    world.reset();
    DataFolder::Reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace

BENCHMARK(BM_ArenaLookFrameGl)
    ->Arg(0)
    ->Arg(3)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
