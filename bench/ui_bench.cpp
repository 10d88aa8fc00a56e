// Cost of the canvas per frame with 300 elements: a whole layout pass (anchors and list layouts, after a
// panel changed size) plus a hit test for the pointer (target: under 0.2 ms), the same frame of a still
// canvas (no change since the last pass: no pass runs), and the draw list the renderer takes.
#include <benchmark/benchmark.h>

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"

using namespace bulwark;
using namespace bulwark::ui;

namespace {

// 20 panels, each a vertical list of 7 buttons with a label: 20 x (1 + 7 x 2) = 300 elements.
void BuildCanvas(World& world) {
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    for (int p = 0; p < 20; ++p) {
        GameObject& panel = world.CreateObject("Panel" + std::to_string(p), &canvas.transform());
        RectTransform& pr = EnsureRectTransform(panel);
        pr.SetSizeDelta({200, 420});
        pr.SetAnchoredPosition({-540.0f + 57 * p, 0});
        panel.AddComponent<Image>();
        panel.AddComponent<CanvasGroup>();
        auto* list = panel.AddComponent<LayoutGroup>();
        list->padding = Padding{8, 8, 8, 8};
        list->spacing = {0, 6};
        for (int b = 0; b < 7; ++b) {
            GameObject& button = world.CreateObject("Button" + std::to_string(p * 7 + b), &panel.transform());
            EnsureRectTransform(button).SetSizeDelta({184, 50});
            button.AddComponent<Image>();
            button.AddComponent<Button>();
            GameObject& label = world.CreateObject("Label", &button.transform());
            RectTransform& lr = EnsureRectTransform(label);
            lr.SetAnchors({0, 0}, {1, 1});
            lr.SetSizeDelta({0, 0});
            auto* text = label.AddComponent<Text>();
            text->SetText("Upgrade");
            text->raycastTarget = false;
        }
    }
}

}  // namespace

// Args: whether a panel changes size every frame (a whole layout pass runs) or the canvas stays still.
static void Canvas300Frame(benchmark::State& state, bool changing) {
    World world;
    BuildCanvas(world);
    EventSystem& events = EventSystem::Of(world);
    world.Step(1.0f / 60);
    RectTransform& panel = *world.Find("Panel0")->GetComponent<RectTransform>();
    const uint64_t passes = events.layoutPasses();
    int i = 0;
    for (auto _ : state) {
        if (changing) panel.SetSizeDelta({200, i % 2 == 0 ? 421.0f : 420.0f});
        events.UpdateLayout();
        Graphic* hit = events.RaycastTop({100.0f + static_cast<float>(i++ % 1000), 300});
        benchmark::DoNotOptimize(hit);
    }
    state.counters["passes/frame"] =
        static_cast<double>(events.layoutPasses() - passes) / static_cast<double>(state.iterations());
}
static void BM_Canvas300LayoutAndHitTest(benchmark::State& state) {
    Canvas300Frame(state, true);
}
BENCHMARK(BM_Canvas300LayoutAndHitTest)->Unit(benchmark::kMicrosecond);
static void BM_Canvas300StillFrame(benchmark::State& state) {
    Canvas300Frame(state, false);
}
BENCHMARK(BM_Canvas300StillFrame)->Unit(benchmark::kMicrosecond);

static void BM_Canvas300DrawList(benchmark::State& state) {
    World world;
    BuildCanvas(world);
    world.Step(1.0f / 60);
    UiDrawList list;
    for (auto _ : state) {
        BuildUiDrawList(world, list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_Canvas300DrawList)->Unit(benchmark::kMicrosecond);
