// Pool and projectile costs: taking and returning 1,000 pooled objects per frame (with the heap
// allocations counted: none are wanted in steady state), and 1,000 pooled shots flying through the
// arena with trigger contacts against 100 enemy-sized targets.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <vector>

#include "content/ArenaScene.h"
#include "content/ProjectileContent.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/Resources.h"
#include "projectiles/GenericProjectile.h"
#include "projectiles/PoolingController.h"
#include "shell/GameLayers.h"

using namespace bulwark;

namespace {

PoolingController& MakePool(World& w, std::vector<ProjectileType> kinds, int count, bool withEffects) {
    PoolingController& pool = CreatePoolingController(w);
    for (ProjectileType k : kinds)
        pool.projectilesPrefab.push_back(*Resources::LoadTemplate(ProjectileResourcePath(k)));
    if (withEffects)
        for (int e = 0; e < EnumCount<ProjectileEffectsOnHit>(); ++e)
            pool.effectsPrefabs.push_back(
                *Resources::LoadTemplate(EffectResourcePath(static_cast<ProjectileEffectsOnHit>(e))));
    pool.projectilesAndShellAmount = count;
    pool.numberOfEachTypeOfEffect = 200;
    pool.willGrow = false;
    pool.gameObject().SetActive(true);
    return pool;
}

// Effects-like objects: a component or two and no collider, to see the pool's own cost.
const Template& PlainTemplate() {
    static const Template t{"Plain", [](GameObject& root) {
                                auto* p = root.AddComponent<GenericProjectile>();
                                p->projectileType = ProjectileType::SmallBullet;
                            }};
    return t;
}

// Counts the heap allocations of the pool's own work (the takes) apart from the engine's activation
// and deactivation of the objects (colliders joining and leaving the physics world, lifecycle).
void TakeAndReturn(benchmark::State& state, PoolingController& pool, std::vector<GameObject*>& taken) {
    uint64_t poolAllocations = 0;
    auto frame = [&] {
        taken.clear();
        for (int i = 0; i < 1000; ++i) {
            const uint64_t before = bench::Allocations();
            GameObject* o = pool.GetProjectileObject(ProjectileType::SmallBullet);
            poolAllocations += bench::Allocations() - before;
            if (!o) break;
            o->transform().SetPosition({static_cast<float>(i % 50), 1, static_cast<float>(i / 50)});
            o->SetActive(true);
            taken.push_back(o);
        }
        for (GameObject* o : taken)
            o->SetActive(false);
    };
    frame();  // warm-up: buffers reach their working size
    poolAllocations = 0;
    uint64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        frame();
        allocations += bench::Allocations() - before;
        ++frames;
    }
    if (taken.size() != 1000) state.SkipWithError("the pool ran short");
    const double n = static_cast<double>(frames);
    state.counters["pool_allocs_per_frame"] = static_cast<double>(poolAllocations) / n;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
}

}  // namespace

static void BM_PoolTakeReturn1000Plain(benchmark::State& state) {
    World w;
    PoolingController& pool = CreatePoolingController(w);
    pool.projectilesPrefab = {PlainTemplate()};
    pool.projectilesAndShellAmount = 1000;
    pool.gameObject().SetActive(true);
    std::vector<GameObject*> taken;
    taken.reserve(1000);
    TakeAndReturn(state, pool, taken);
}
BENCHMARK(BM_PoolTakeReturn1000Plain)->Unit(benchmark::kMicrosecond);

// N takes and returns per frame from a pool holding N copies of each of three kinds, asking for the kind
// whose copies come last in the pool's list. Constant time: the cost per take stays the same whatever
// N is (10,000 per frame costs at most 10 times what 1,000 do).
static void BM_PoolTakeReturnPerFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World w;
    PoolingController& pool = CreatePoolingController(w);
    for (ProjectileType kind :
         {ProjectileType::BigBullet, ProjectileType::Flame, ProjectileType::SmallBullet})
        pool.projectilesPrefab.push_back(Template{"Plain", [kind](GameObject& root) {
                                                      root.AddComponent<GenericProjectile>()->projectileType =
                                                          kind;
                                                  }});
    pool.projectilesAndShellAmount = n;
    pool.willGrow = false;
    pool.gameObject().SetActive(true);
    std::vector<GameObject*> taken;
    taken.reserve(static_cast<size_t>(n));
    auto frame = [&] {
        taken.clear();
        for (int i = 0; i < n; ++i) {
            GameObject* o = pool.GetProjectileObject(ProjectileType::SmallBullet);
            if (!o) break;
            o->SetActive(true);
            taken.push_back(o);
        }
        for (GameObject* o : taken)
            o->SetActive(false);
    };
    frame();
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        frame();
        allocations += bench::Allocations() - before;
    }
    if (taken.size() != static_cast<size_t>(n)) state.SkipWithError("the pool ran short");
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
// On a shared machine one run can read several times another: the budget compares the medians of
// many short runs, on the thread's CPU time.
BENCHMARK(BM_PoolTakeReturnPerFrame)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(11)
    ->DisplayAggregatesOnly(true);

static void BM_PoolTakeReturn1000Shots(benchmark::State& state) {
    RegisterGameLayers();
    RegisterProjectileContent();
    World w;
    PhysicsWorld::Of(w);
    PoolingController& pool = MakePool(w, {ProjectileType::SmallBullet}, 1000, false);
    std::vector<GameObject*> taken;
    taken.reserve(1000);
    TakeAndReturn(state, pool, taken);
}
BENCHMARK(BM_PoolTakeReturn1000Shots)->Unit(benchmark::kMicrosecond);

namespace {

// An enemy-sized target that takes the player's shots the way an enemy does.
class Target : public Component {
public:
    int hits = 0;
    void OnTriggerEnter(Collider& other) override {
        auto* shot = other.gameObject().GetComponentInParent<GenericProjectile>();
        if (shot && shot->Impact(ProjectileReceiver::Enemy)) ++hits;
    }
};

// The arena scene with 100 enemy-sized trigger capsules scattered over it; with `receivers` they take
// the player's shots as enemies do.
std::vector<Target*> LoadArenaWithTargets(World& w, uint64_t seed, bool receivers) {
    RegisterGameLayers();
    RegisterProjectileContent();
    RegisterArenaScene(w);
    w.LoadSceneNow(kArenaSceneName);
    // The shots meet this bench's targets only: the arena's practice dummies and the suit go.
    w.StepFrames(1);
    for (const char* tag : {"Enemy", "Player"})
        for (GameObject* o : w.FindObjectsWithTag(tag))
            w.DestroyImmediate(o);
    Random::Seed(seed);
    std::vector<Target*> targets;
    for (int i = 0; i < 100; ++i) {
        GameObject& o = w.CreateObject("Enemy");
        o.transform().SetPosition({Random::Range(-25.0f, 25.0f), 1, Random::Range(-25.0f, 25.0f)});
        o.AddComponent<CapsuleCollider>()->SetIsTrigger(true);
        if (receivers) targets.push_back(o.AddComponent<Target>());
    }
    return targets;
}

}  // namespace

static void BM_ArenaThousandShotsFrame(benchmark::State& state) {
    World w;
    std::vector<Target*> targets = LoadArenaWithTargets(w, 3, true);
    PoolingController& pool =
        MakePool(w, {ProjectileType::SmallBullet, ProjectileType::PlayerBullet}, 700, true);
    auto refill = [&] {
        int active = 0;
        for (const auto& r : pool.projectileObjects)
            if (r->activeInHierarchy()) ++active;
        for (int i = active; i < 1000; ++i) {
            const ProjectileType kind = i % 2 ? ProjectileType::PlayerBullet : ProjectileType::SmallBullet;
            GameObject* shot = pool.GetProjectileObject(kind);
            if (!shot) break;
            shot->transform().SetPosition({Random::Range(-25.0f, 25.0f), 1, Random::Range(-25.0f, 25.0f)});
            shot->transform().SetEulerAngles({0, Random::Range(0.0f, 360.0f), 0});
            // Slowed down so they stay in flight for a while.
            shot->GetComponent<GenericProjectile>()->speed = 8;
            shot->SetActive(true);
        }
    };
    refill();
    for (int i = 0; i < 10; ++i)
        w.Step(0.02f);
    for (auto _ : state) {
        state.PauseTiming();
        refill();
        state.ResumeTiming();
        w.Step(0.02f);  // one frame holding one physics tick
    }
    int hits = 0;
    for (Target* t : targets)
        hits += t->hits;
    state.counters["target_hits"] = hits;
    state.counters["trigger_pairs"] = static_cast<double>(PhysicsWorld::Of(w).stats().touchingTriggerPairs);
}
BENCHMARK(BM_ArenaThousandShotsFrame)->Unit(benchmark::kMillisecond);

static void BM_ArenaThousandShotsPhysicsTick(benchmark::State& state) {
    World w;
    LoadArenaWithTargets(w, 5, false);
    PoolingController& pool = MakePool(w, {ProjectileType::PlayerBullet}, 1000, false);
    std::vector<GameObject*> shots;
    for (int i = 0; i < 1000; ++i) {
        GameObject* shot = pool.GetProjectileObject(ProjectileType::PlayerBullet);
        shot->transform().SetPosition({Random::Range(-25.0f, 25.0f), 1, Random::Range(-25.0f, 25.0f)});
        shot->transform().SetEulerAngles({0, Random::Range(0.0f, 360.0f), 0});
        shot->SetActive(true);
        shots.push_back(shot);
    }
    PhysicsWorld& physics = PhysicsWorld::Of(w);
    physics.FixedStep(0.02f);
    int64_t frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every shot moves as its flight moves it in a frame; player bullets pass through what they touch.
        const float sway = (frame++ % 2) ? 0.4f : -0.4f;
        for (GameObject* s : shots)
            s->transform().Translate({sway, 0, 0}, Space::Self);
        state.ResumeTiming();
        physics.FixedStep(0.02f);
    }
    state.counters["trigger_pairs"] = static_cast<double>(physics.stats().touchingTriggerPairs);
    state.counters["colliders"] = static_cast<double>(physics.stats().colliders);
}
BENCHMARK(BM_ArenaThousandShotsPhysicsTick)->Unit(benchmark::kMicrosecond);
