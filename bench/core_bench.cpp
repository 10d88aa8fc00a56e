// Costs of the engine core: empty frame ticks, waiting routines, events, destroying a wide hierarchy.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/World.h"
#include "platform/render/Billboard.h"
#include "platform/render/Camera.h"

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

// A scene search by tag, by name and by type among N inactive pooled objects and 100 active ones: each
// costs what it finds, so the time stays about the same whatever N is.
namespace {
struct Marker : Component {};
}  // namespace

static void BM_SceneSearchesAmongPooled(benchmark::State& state) {
    World w;
    const int pooled = static_cast<int>(state.range(0));
    for (int i = 0; i < pooled; ++i) {
        GameObject& o = w.CreateObject("Enemy(Clone)");
        o.SetTag("Enemy");
        o.AddComponent<Marker>();
        o.SetActive(false);
    }
    for (int i = 0; i < 100; ++i)
        w.CreateObject("Prop").AddComponent<Empty>();
    GameObject& player = w.CreateObject("Player");
    player.SetTag("Player");
    // One frame of searches first, as a game's first frame after its pools were made: the frame's end
    // thins the lists the searches found long.
    benchmark::DoNotOptimize(w.FindWithTag("Enemy"));
    benchmark::DoNotOptimize(w.Find("Enemy(Clone)"));
    w.Step(0.01f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.FindWithTag("Player"));
        benchmark::DoNotOptimize(w.FindWithTag("Enemy"));
        benchmark::DoNotOptimize(w.Find("Player"));
        benchmark::DoNotOptimize(w.Find("Enemy(Clone)"));
    }
}
BENCHMARK(BM_SceneSearchesAmongPooled)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

// World position and rotation of every part of 100 rigs four levels deep, read ten times a frame while
// only the roots move (what enemies, their weapons and the renderer ask of a crowd).
static void BM_RigWorldPoseReads(benchmark::State& state) {
    World w;
    std::vector<Transform*> roots;
    std::vector<Transform*> parts;
    for (int r = 0; r < 100; ++r) {
        GameObject& root = w.CreateObject("Rig");
        roots.push_back(&root.transform());
        Transform* parent = &root.transform();
        for (int depth = 0; depth < 4; ++depth) {
            for (int k = 0; k < 3; ++k) {
                GameObject& part = w.CreateObject("Part", parent);
                part.transform().SetLocalPosition({0.1f * static_cast<float>(k), 0.5f, 0.2f});
                part.transform().SetLocalEulerAngles({0, 10.0f * static_cast<float>(k), 0});
                parts.push_back(&part.transform());
            }
            parent = parts.back();
        }
    }
    float step = 0;
    for (auto _ : state) {
        step += 0.01f;
        for (Transform* root : roots)
            root->SetPosition({step, 0, step});
        Vec3 sum{};
        for (int read = 0; read < 10; ++read)
            for (const Transform* t : parts)
                sum = sum + t->position();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(parts.size()) * 10);
}
BENCHMARK(BM_RigWorldPoseReads)->Unit(benchmark::kMicrosecond);

// 500 billboards turning to the main camera each late tick among other cameras: the camera is looked up
// once, not once per billboard.
static void BM_BillboardsFacingTheCamera(benchmark::State& state) {
    World w;
    GameObject& cam = w.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    for (int i = 0; i < 3; ++i)
        w.CreateObject("Other Camera").AddComponent<Camera>();
    for (int i = 0; i < 500; ++i) {
        GameObject& b = w.CreateObject("Halo");
        b.transform().SetPosition({static_cast<float>(i % 25), 1, static_cast<float>(i / 25)});
        b.AddComponent<Billboard>();
    }
    w.Step(0.01f);
    float yaw = 0;
    for (auto _ : state) {
        yaw += 1;
        cam.transform().SetEulerAngles({0, yaw, 0});
        w.Step(1.0f / 60);
    }
}
BENCHMARK(BM_BillboardsFacingTheCamera)->Unit(benchmark::kMicrosecond);
