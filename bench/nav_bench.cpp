// Navigation costs: baking a 200 x 200 arena (target under 0.5 s), loading the same arena's mesh from
// the cache instead (a start-up cost, so a few ms at most), and one crowd update of 100 agents walking
// it (target under 1 ms per frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavigationSystem.h"

using namespace bulwark;

namespace {

void AddBox(World& w, Vec3 center, Vec3 size) {
    GameObject& o = w.CreateObject("Block");
    o.transform().SetPosition(center);
    o.transform().SetLocalScale(size);
    o.AddComponent<NavMeshSource>();
}

// A 200 x 200 floor walled in, with 120 covers and 20 long walls scattered over it.
void BuildArena(World& w) {
    AddBox(w, {0, -0.5f, 0}, {200, 1, 200});
    AddBox(w, {0, 2, 100.5f}, {202, 4, 1});
    AddBox(w, {0, 2, -100.5f}, {202, 4, 1});
    AddBox(w, {100.5f, 2, 0}, {1, 4, 202});
    AddBox(w, {-100.5f, 2, 0}, {1, 4, 202});
    Random::Seed(7);
    for (int i = 0; i < 120; ++i)
        AddBox(w, {Random::Range(-90.0f, 90.0f), 0.75f, Random::Range(-90.0f, 90.0f)}, {2, 1.5f, 1});
    for (int i = 0; i < 20; ++i) {
        const bool alongX = i % 2 == 0;
        AddBox(w, {Random::Range(-80.0f, 80.0f), 1.5f, Random::Range(-80.0f, 80.0f)},
               alongX ? Vec3{16, 3, 1} : Vec3{1, 3, 16});
    }
}

Vec3 RandomSpot() {
    return {Random::Range(-95.0f, 95.0f), 0, Random::Range(-95.0f, 95.0f)};
}

}  // namespace

static void BM_BakeArena200x200(benchmark::State& state) {
    World w;
    BuildArena(w);
    NavigationSystem& nav = NavigationSystem::Of(w);
    for (auto _ : state) {
        if (!nav.Bake()) state.SkipWithError("bake failed");
    }
    state.counters["tiles"] = nav.tileCount();
    state.counters["polys"] = nav.polygonCount();
}
BENCHMARK(BM_BakeArena200x200)->Unit(benchmark::kMillisecond);

static void BM_LoadArena200x200FromCache(benchmark::State& state) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("bulwark-navbench-" + std::to_string(::getpid()));
    NavMeshCache::SetFolder(folder.string());
    World w;
    BuildArena(w);
    NavigationSystem& nav = NavigationSystem::Of(w);
    // The first bake writes the cache file; every timed one reads it back.
    if (!nav.Bake()) state.SkipWithError("bake failed");
    for (auto _ : state) {
        if (!nav.Bake() || nav.origin() != NavMeshOrigin::Cache) {
            state.SkipWithError("the mesh did not come from the cache");
            break;
        }
    }
    state.counters["tiles"] = nav.tileCount();
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder, error))
        state.counters["file_kib"] = static_cast<double>(file.file_size()) / 1024.0;
    NavMeshCache::SetFolder({});
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadArena200x200FromCache)->Unit(benchmark::kMillisecond);

static void BM_Crowd100AgentsFrame(benchmark::State& state) {
    World w;
    BuildArena(w);
    NavigationSystem& nav = NavigationSystem::Of(w);
    if (!nav.Bake()) state.SkipWithError("bake failed");
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 100; ++i) {
        GameObject& o = w.CreateObject("Agent");
        NavMeshHit hit = nav.SamplePosition(RandomSpot(), 4);
        o.transform().SetPosition(hit.position);
        agents.push_back(o.AddComponent<NavMeshAgent>());
        agents.back()->SetDestination(RandomSpot());
    }
    // Let the path requests settle so the timing is of walking, not of the first plans.
    for (int i = 0; i < 60; ++i)
        nav.FrameStep(1.0f / 60);
    for (auto _ : state) {
        nav.FrameStep(1.0f / 60);
        state.PauseTiming();
        for (NavMeshAgent* a : agents)
            if (!a->pathPending() && a->remainingDistance() < 1.0f) a->SetDestination(RandomSpot());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Crowd100AgentsFrame)->Unit(benchmark::kMicrosecond);
