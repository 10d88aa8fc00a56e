// The mission HUD's navigation per frame: the radar corner and the off-screen arrows with 100 markers
// moving around the player, half of them out of view (target: under 0.1 ms, no allocation); and what
// opening and closing a popup over the HUD allocates once it has been shown before (target: nothing; the
// manager keeps the closed popup and reopens it).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "AllocationCounter.h"
#include "app/App.h"
#include "platform/core/World.h"
#include "platform/input/TouchPad.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/OffScreenIndicators.h"
#include "platform/ui/RadarMarker.h"
#include "platform/ui/RadarView.h"
#include "shell/AssetsController.h"
#include "shell/GameController.h"
#include "shell/GenericPopup.h"

using namespace bulwark;

static void BM_HudRadarAndIndicators100Markers(benchmark::State& state) {
    World world;
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<ui::Canvas>();
    GameObject& player = world.CreateObject("Player");
    GameObject& corner = canvas.CreateChild("Minimap");
    ui::RectTransform& r = ui::EnsureRectTransform(corner);
    r.SetSizeDelta({110, 110});
    auto* radar = corner.AddComponent<ui::RadarView>();
    radar->centre = &player.transform();
    GameObject& edge = canvas.CreateChild("OffScreenIndicators");
    ui::RectTransform& e = ui::EnsureRectTransform(edge);
    e.SetAnchors({0, 0}, {1, 1});
    e.SetSizeDelta({0, 0});
    auto* indicators = edge.AddComponent<ui::OffScreenIndicators>();
    // A camera at the player looking along +z with a 90 degree view.
    indicators->project = [](const Vec3& p, Vec2& screen) {
        const float z = p.z <= 0.01f && p.z >= -0.01f ? 0.01f : p.z;
        screen = {640 + p.x / z * 640, 360 + p.y / z * 640};
        return p.z > 0;
    };
    std::vector<RadarMarker*> markers;
    for (int i = 0; i < 100; ++i) {
        GameObject& o = world.CreateObject("Enemy");
        auto* m = o.AddComponent<RadarMarker>();
        m->hideInMinimap = false;
        m->showOffScreenIndicator = true;
        markers.push_back(m);
    }
    world.Step(1.0f / 60);
    float t = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        for (size_t i = 0; i < markers.size(); ++i) {
            const float a = t * 0.3f + static_cast<float>(i) * 0.37f;
            markers[i]->transform().SetPosition(
                {std::cos(a) * (10 + i % 40), 0, std::sin(a) * (10 + i % 40)});
        }
        const uint64_t before = bench::Allocations();
        radar->LateUpdate();
        indicators->LateUpdate();
        allocations += bench::Allocations() - before;
        benchmark::DoNotOptimize(radar->shown() + indicators->shown());
    }
    state.counters["blips"] = radar->shown();
    state.counters["arrows"] = indicators->shown();
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_HudRadarAndIndicators100Markers)->Unit(benchmark::kMicrosecond);

// A mission popup (by PopupNames value: exit confirmation, pause, result) opened over the HUD and
// closed again, many times.
static void BM_PopupOpenAndClose(benchmark::State& state) {
    const auto kind = static_cast<PopupNames>(state.range(0));
    const auto folder =
        std::filesystem::temp_directory_path() / ("bulwark-bench-hud-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        World world;
        AppOptions options;
        options.headless = true;
        options.dataDir = folder.string();
        options.scene = "Stage1";
        BootGame(world, options);
        world.StepFrames(10);
        AssetsController& assets = *GameController::current->GetAssetsController();
        auto cycle = [&] {
            GameObject* popup = assets.LoadPopup(kind, world.Find("InGame"));
            world.StepSeconds(0.5f);
            if (popup)
                if (auto* p = popup->GetComponent<GenericPopup>()) p->ClosePopup();
            world.StepSeconds(0.5f);
        };
        // The look pad reads its sensitivity preference through a built key string each frame it
        // is not covered; that is the input's, not the popup's, and is left out here.
        for (TouchPad* pad : world.FindObjectsOfType<TouchPad>())
            pad->SetEnabled(false);
        // The first cycle copies the template; the second takes the first routine frames of a reopening.
        cycle();
        cycle();
        bench::TraceAllocations(true);
        uint64_t allocations = 0;
        for (auto _ : state) {
            const uint64_t before = bench::Allocations();
            cycle();
            allocations += bench::Allocations() - before;
        }
        bench::TraceAllocations(false);
        state.counters["allocs_per_cycle"] =
            static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    }
    DataFolder::Reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PopupOpenAndClose)
    ->Arg(static_cast<int>(PopupNames::ExitPopup))
    ->Arg(static_cast<int>(PopupNames::PausePopup))
    ->Arg(static_cast<int>(PopupNames::GameOverPopup))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
