// A mission frame with the game's look, at each quality level: the test arena booted as the window boots
// it (sky, fog, sun shadow, surface detail from the content), three walkers and a heavy enemy fighting the
// suit, the HUD, drawn by the GL backend into a 1280 x 720 window under Mesa's software renderer.
// Target: 60 fps or more at the low level on two cores; the shadow pass's cost is the low level's frame
// time less that of the same frame without the shadow.
//
// The mission frame: the mission scene with a mission's layout, sky and fog at the low level, a dozen of
// the mission's enemies and two squads of soldiers fighting the suit, the HUD. Frames with and without the
// sun's shadow alternate, so the shadow pass's cost is measured under the same load as the frame.
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_look
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "BenchWindow.h"
#include "ProcessCpu.h"
#include "app/App.h"
#include "content/AllyContent.h"
#include "platform/core/GameObject.h"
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

// A world drawn into the shared window with the UI on top, booted into a data folder of its own (removed
// with the world).
struct WindowGame {
    std::filesystem::path folder;
    std::unique_ptr<World> world = std::make_unique<World>();
    ui::UiDrawList uiList;

    WindowGame(GlWindow& window, const std::string& prefix)
        : folder(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder);
        Screen::ReportSize(window.drawableWidth(), window.drawableHeight());
        Input::Reset();
        Renderer& renderer = Renderer::Of(*world);
        renderer.SetBackend(window.backend());
        renderer.SetUiSource({[this] {
                                  ui::BuildUiDrawList(*world, uiList);
                                  return &uiList;
                              },
                              [](const ui::UiDrawCommand& c, std::vector<ui::UiVertex>& out) {
                                  ui::BuildQuadTriangles(c, out);
                              }});
    }
    ~WindowGame() {
        world.reset();
        DataFolder::Reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Arg: 0 low, 1 medium, 2 high, 3 low with the shadow switched off.
void BM_ArenaLookFrameGl(benchmark::State& state) {
    std::string why;
    GlWindow* window = bulwark::bench::SharedWindow(why);
    if (!window) {
        state.SkipWithError(why.c_str());
        return;
    }
    const int arg = static_cast<int>(state.range(0));
    const char* levels[] = {"low", "medium", "high", "low"};
    WindowGame game(*window, "bulwark-look-");
    std::unique_ptr<World>& world = game.world;
    Renderer& renderer = Renderer::Of(*world);
    AppOptions options;
    options.dataDir = game.folder.string();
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
    const double cpuBefore = bulwark::bench::ProcessCpuSeconds();
    for (auto _ : state) {
        world->Step(1.0f / 60);
        glFinish();
        window->Swap();
        buildSeconds += renderer.lastBuildSeconds();
    }
    const double cpuSeconds = bulwark::bench::ProcessCpuSeconds() - cpuBefore;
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
}

// Arg: the mission (from 1).
void BM_MissionFrameGl(benchmark::State& state) {
    std::string why;
    GlWindow* window = bulwark::bench::SharedWindow(why);
    if (!window) {
        state.SkipWithError(why.c_str());
        return;
    }
    const int mission = static_cast<int>(state.range(0));
    WindowGame game(*window, "bulwark-mission-look-");
    std::unique_ptr<World>& world = game.world;
    Renderer& renderer = Renderer::Of(*world);
    AppOptions options;
    options.dataDir = game.folder.string();
    options.mission = mission;
    options.quality = "low";
    BootGame(*world, options);
    // The suit lands; then the enemies come at it from ahead and two squads stand beside it.
    for (int i = 0; i < 30; ++i) {
        world->Step(1.0f / 60);
        window->Swap();
    }
    GameObject* suit = world->FindWithTag("Player");
    const Vec3 at = suit ? suit->transform().position() : Vec3{};
    const Vec3 ahead = suit ? suit->transform().forward() : Vec3::Forward();
    world->CreateObject("EnemyStart").transform().SetPosition(at + ahead * 22.0f);
    SpawnArenaEnemies(*world, "walker:2x6,heavy:2x3,spider:2x3");
    const Vec3 side = Vec3::Cross(Vec3::Up(), ahead).Normalized();
    const float yaw = std::atan2(ahead.x, ahead.z) * kRad2Deg;
    for (float s : {-1.0f, 1.0f}) {
        SquadPlacementDef squad;
        squad.position = at + side * (5.0f * s) - ahead * 2.0f;
        squad.yaw = yaw;
        PlaceSquad(*world, squad);
    }
    // Into the fight: the enemies close in and shoot.
    for (int i = 0; i < 180; ++i) {
        world->Step(1.0f / 60);
        window->Swap();
    }
    const bool shadows = renderer.settings.shadows.enabled;
    using Clock = std::chrono::steady_clock;
    double wall[2] = {0, 0}, cpu[2] = {0, 0}, build[2] = {0, 0};
    int frames[2] = {0, 0};
    int drawCalls = 0, shadowCasters = 0, meshDraws = 0;
    size_t triangles = 0;
    int k = 0;
    const uint64_t allocationsBefore = ::bench::Allocations();
    for (auto _ : state) {
        // Even frames as the low level draws them, odd ones without the shadow.
        const int off = shadows ? (k++ & 1) : 0;
        renderer.settings.shadows.enabled = shadows && off == 0;
        const auto start = Clock::now();
        const double cpuStart = bulwark::bench::ProcessCpuSeconds();
        world->Step(1.0f / 60);
        glFinish();
        window->Swap();
        wall[off] += std::chrono::duration<double>(Clock::now() - start).count();
        cpu[off] += bulwark::bench::ProcessCpuSeconds() - cpuStart;
        build[off] += renderer.lastBuildSeconds();
        ++frames[off];
        if (off == 0) {
            const DrawList& list = renderer.drawList();
            drawCalls = window->backend()->lastFrameStats().drawCalls;
            shadowCasters =
                list.passes.empty() ? 0 : static_cast<int>(list.passes.front().shadowCasters.size());
            meshDraws = list.stats.meshDraws;
            triangles = list.stats.triangles;
        }
    }
    const uint64_t allocations = ::bench::Allocations() - allocationsBefore;
    renderer.settings.shadows.enabled = shadows;
    const auto per = [&](const double* v, int i) { return frames[i] ? v[i] * 1000.0 / frames[i] : 0.0; };
    state.counters["fps"] = wall[0] > 0 ? frames[0] / wall[0] : 0;
    state.counters["frameMs"] = per(wall, 0);
    // What the frame costs on two cores of its own (see ProcessCpu.h).
    state.counters["cpuMsPerFrame"] = per(cpu, 0);
    state.counters["twoCoreMs"] = per(cpu, 0) * 0.5;
    state.counters["twoCoreFps"] = per(cpu, 0) > 0 ? 2000.0 / per(cpu, 0) : 0;
    state.counters["buildMs"] = per(build, 0);
    state.counters["drawCalls"] = drawCalls;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["meshDraws"] = meshDraws;
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["shadowCasters"] = shadowCasters;
    // The shadow pass: the frame with it less the frame without, in wall time and on two cores.
    state.counters["shadowPassMs"] = frames[1] ? per(wall, 0) - per(wall, 1) : 0;
    state.counters["shadowTwoCoreMs"] = frames[1] ? (per(cpu, 0) - per(cpu, 1)) * 0.5 : 0;
    int enemies = 0, soldiers = 0;
    for (GameObject* o : world->FindObjectsWithTag("Enemy"))
        enemies += o->activeInHierarchy() ? 1 : 0;
    soldiers = static_cast<int>(world->FindObjectsWithTag("NPC").size());
    state.counters["enemies"] = enemies;
    state.counters["renderWidth"] = renderer.drawList().width;
    state.counters["renderHeight"] = renderer.drawList().height;
    state.counters["soldiers"] = soldiers;
    state.SetLabel("mission " + std::to_string(mission) + ", low, " +
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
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

BENCHMARK(BM_MissionFrameGl)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
