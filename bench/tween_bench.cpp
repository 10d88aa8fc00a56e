// Cost of advancing running tweens by one frame: 1,000 tweens of every kind on their own objects
// (target: under 0.2 ms a frame).
#include <benchmark/benchmark.h>

#include "platform/core/World.h"
#include "platform/tween/QuickTween.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/Image.h"

using namespace bulwark;

static void BM_Advance1000Tweens(benchmark::State& state) {
    World world;
    float sink = 0;
    for (int i = 0; i < 1000; ++i) {
        GameObject& g = world.CreateObject("T" + std::to_string(i));
        float f = static_cast<float>(i);
        // Ping-pong forever so every frame of the run advances all of them.
        auto loop = [&](TweenArgs a) {
            return a.Set("looptype", LoopType::pingPong).Set("time", 0.5f + (i % 7) * 0.1f);
        };
        switch (i % 5) {
            case 0:
                Tween::MoveTo(g,
                              loop(TweenArgs::Hash("x", f, "y", 2.0f, "easetype", EaseType::easeInOutCubic)));
                break;
            case 1:
                Tween::ScaleTo(
                    g, loop(TweenArgs::Hash("scale", Vec3{2, 2, 2}, "easetype", EaseType::easeOutBack)));
                break;
            case 2:
                g.AddComponent<ui::Image>();
                Tween::ColorTo(g, loop(TweenArgs::Hash("color", Color::Yellow(), "ignoretimescale", true)));
                break;
            case 3:
                Tween::ValueTo(g, loop(TweenArgs::Hash(
                                      "from", 0.0f, "to", 100.0f, "onupdate",
                                      [&sink](const MessageArg& v) { sink += MessageArgAs<float>(v); })));
                break;
            default:
                QuickTween::MoveLocal(g, Vec3{f, 1, 0}, 0.7f).SetLoopPingPong().SetIgnoreTimeScale(true);
                break;
        }
    }
    TweenRunner& runner = TweenRunner::Of(world);
    world.Step(1.0f / 60);  // past the frame they were made in
    world.time().deltaTime = world.time().unscaledDeltaTime = 1.0f / 60;
    for (auto _ : state)
        runner.FrameStep(1.0f / 60);
    benchmark::DoNotOptimize(sink);
    state.counters["tweens"] = runner.count();
}
BENCHMARK(BM_Advance1000Tweens)->Unit(benchmark::kMicrosecond);
