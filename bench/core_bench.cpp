// Costs of the engine core: empty frame ticks, waiting routines, events, destroying a wide hierarchy.
#include <benchmark/benchmark.h>

#include "platform/core/Event.h"
#include "platform/core/World.h"

using namespace bulwark;

namespace {
struct Empty : Component {
    void Update() override {}
};

struct Sleeper : Component {
    Routine Sleep() {
        for (;;)
            co_await Wait::Seconds(1000.0f);
    }
};

struct Receiver {
    int sum = 0;
    void On(int v) { sum += v; }
};
}  // namespace

static void BM_EmptyFrameTick10k(benchmark::State& state) {
    World w;
    for (int i = 0; i < 10000; ++i)
        w.CreateObject("o").AddComponent<Empty>();
    w.Step(0.01f);
    for (auto _ : state)
        w.Step(1.0f / 60);
    state.SetLabel("10,000 components; one frame (target < 0.3 ms)");
}
BENCHMARK(BM_EmptyFrameTick10k)->Unit(benchmark::kMicrosecond);

// 100 live components among N inactive pooled objects with the same component: the frame walks
// skip the pool, so the frame costs about the same whatever N is.
static void BM_FrameTick100AmongPooled(benchmark::State& state) {
    World w;
    const int pooled = static_cast<int>(state.range(0));
    for (int i = 0; i < pooled + 100; ++i) {
        GameObject& o = w.CreateObject("o");
        o.AddComponent<Empty>();
        // The live ones spread through the pool.
        if (i % (pooled / 100 + 1) != 0) o.SetActive(false);
    }
    w.Step(0.01f);
    for (auto _ : state)
        w.Step(1.0f / 60);
}
BENCHMARK(BM_FrameTick100AmongPooled)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_WaitingRoutines10k(benchmark::State& state) {
    World w;
    GameObject& o = w.CreateObject("o");
    Sleeper* s = o.AddComponent<Sleeper>();
    for (int i = 0; i < 10000; ++i)
        s->StartCoroutine(s->Sleep());
    w.Step(0.01f);
    for (auto _ : state)
        w.Step(1.0f / 60);
    state.SetLabel("10,000 waiting routines; one frame (target < 0.5 ms)");
}
BENCHMARK(BM_WaitingRoutines10k)->Unit(benchmark::kMicrosecond);

static void BM_EventRaise100(benchmark::State& state) {
    Event<int> ev;
    std::vector<Receiver> receivers(100);
    for (auto& r : receivers)
        ev.Add(&r, &Receiver::On);
    for (auto _ : state) {
        ev.Raise(1);
        benchmark::DoNotOptimize(receivers[0].sum);
    }
    state.SetLabel("one raise, 100 listeners");
}
BENCHMARK(BM_EventRaise100)->Unit(benchmark::kNanosecond);

// Destroying one object with N children (each with a component), building the tree outside the timing.
// Linear: the cost per child stays about the same whatever N is.
static void BM_DestroyObjectWithChildren(benchmark::State& state) {
    const int children = static_cast<int>(state.range(0));
    World w;
    for (auto _ : state) {
        state.PauseTiming();
        GameObject& root = w.CreateObject("root");
        for (int i = 0; i < children; ++i)
            root.CreateChild("child").AddComponent<Empty>();
        state.ResumeTiming();
        w.DestroyImmediate(&root);
        w.Step(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * children);
}
BENCHMARK(BM_DestroyObjectWithChildren)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
