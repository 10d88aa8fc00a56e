// The enemies' frame in the test arena: N levelled enemies (the regular templates, or every template
// with the bosses) chase the suit over the navigation mesh, hold their standoff band and fire at it,
// with their projectiles in flight and the suit invincible and holding its fire so the fight goes on
// unchanged. The squad is spread over a field that grows with it (the same ground per enemy: the
// arena for 100, a walled field of a mission's size for 1,000), so the thousand meet the suit as a
// mission's waves would rather than packed into the arena. One world frame (game logic, physics, navigation
// crowd, animators, rigs, pools, audio mixing, the null renderer) per iteration; the same frame without
// enemies is the baseline to subtract. Targets: 100 enemies under 1 ms of game logic per frame on one core,
// cost growing linearly to 1,000, and no heap allocation per frame in steady state (counted).
#include <benchmark/benchmark.h>
#include <unistd.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "app/App.h"
#include "content/EnemyContent.h"
#include "enemies/GenericEnemy.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/DataFolder.h"
#include "player/MissionLevel.h"
#include "player/PlayerControllerNew.h"
#include "projectiles/GenericProjectile.h"
#include "projectiles/PoolingController.h"
#include "shell/ContentFolder.h"

using namespace bulwark;

namespace {

struct Fight {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bulwark-enemy-bench-" + std::to_string(::getpid()));
    World world;
    PlayerControllerNew* suit = nullptr;
    int enemies = 0;
    static constexpr int kQuietSeconds = 3;
    static constexpr int kMaxWarmUpSeconds = 30;

    static bool IsBossClass(const std::string& cls) {
        for (const char* boss : {"Enemy4", "Enemy6", "Enemy7", "Enemy8BossTutorial", "SpiderShield"})
            if (cls == boss) return true;
        return false;
    }

    // Ground per enemy: the arena's floor holds a hundred.
    static constexpr float kArenaSide = 60;
    static constexpr int kArenaEnemies = 100;

    // A copy of the game's content whose arena is a walled square field of `side` metres, with the
    // arena's covers and spots where they were.
    static std::string FieldContent(const std::filesystem::path& folder, float side) {
        const std::filesystem::path content = folder / "content";
        std::filesystem::copy(ContentFolder::Path(), content, std::filesystem::copy_options::recursive);
        const std::filesystem::path scene = content / "scenes" / "arena.json";
        nlohmann::json arena = nlohmann::json::parse(std::ifstream(scene));
        const float half = side / 2;
        for (nlohmann::json& e : arena["entries"]) {
            const std::string kind = e.value("kind", "");
            if (kind == "block" && e.value("name", "") == "Floor") {
                e["size"] = {side, 1, side};
            } else if (kind == "block" && e.value("name", "") == "Wall") {
                const bool alongX = e["size"][0].get<float>() > 1;
                const float sign =
                    (alongX ? e["position"][2] : e["position"][0]).get<float>() > 0 ? 1.0f : -1.0f;
                e["position"][alongX ? 2 : 0] = sign * (half + 0.5f);
                e["size"][alongX ? 0 : 2] = side + 2;
            } else if (kind == "remover") {
                for (int axis : {0, 2}) {
                    const float at = e["position"][axis].get<float>();
                    if (at != 0) e["position"][axis] = (at > 0 ? 1.0f : -1.0f) * (half + 3);
                    if (e["size"][axis].get<float>() > 10) e["size"][axis] = side + 10;
                }
            }
        }
        std::ofstream(scene) << arena.dump(1);
        return content.string();
    }

    Fight(int count, bool withBosses) {
        std::filesystem::create_directories(folder);
        const float side = kArenaSide * std::sqrt(std::max(1.0f, static_cast<float>(count) / kArenaEnemies));
        AppOptions options;
        options.headless = true;
        options.dataDir = folder.string();
        options.scene = "arena";
        options.suit = 0;
        if (side > kArenaSide) options.contentDir = FieldContent(folder, side);
        BootGame(world, options);
        for (GameObject* d : world.FindObjectsWithTag("Enemy"))
            world.DestroyImmediate(d);
        world.StepFrames(3);
        suit = world.FindWithTag("Player")->GetComponent<PlayerControllerNew>();
        suit->invincible = true;
        // The suit holds its fire (as once a mission is won), so the squad stays whole.
        MissionLevel::gameWon = true;
        // The crowd takes every enemy.
        Random::Seed(7);
        // A wave's enemies: the regular templates in turn (bosses come one at a time, not by the hundred);
        // with `withBosses` every template in turn.
        std::vector<const EnemyDefinition*> defs;
        for (const EnemyDefinition& d : EnemyContent().enemies)
            if (withBosses || !IsBossClass(d.className)) defs.push_back(&d);
        for (int i = 0; i < count; ++i) {
            const EnemyDefinition& d = *defs[static_cast<size_t>(i) % defs.size()];
            GameObject* o = PoolingController::current->GetEnemy(d.enemyType);
            if (!o) continue;
            // Anywhere on the field but the suit's end of it.
            const float half = side / 2 - 3;
            o->transform().SetPosition({Random::Range(-half, half), 0, Random::Range(-half * 5 / 27, half)});
            o->SetActive(true);
            auto* e = o->GetComponent<GenericEnemy>();
            e->SetTheEnemy(1 + i % 5);
            ++enemies;
        }
        // Warm-up: everyone gets a target, the fight starts, the pools grow to what it needs and every
        // pooled effect has played once (a particle system sizes its buffer on first use). It ends once
        // whole seconds of the fight go by without a heap allocation: the measured frames are the
        // steady state.
        world.StepSeconds(3.0f);
        int quiet = 0;
        for (int second = 0; second < kMaxWarmUpSeconds && quiet < kQuietSeconds; ++second) {
            const uint64_t before = bench::Allocations();
            world.StepSeconds(1.0f);
            quiet = bench::Allocations() == before ? quiet + 1 : 0;
        }
    }
    ~Fight() {
        DataFolder::Reset();
        ContentFolder::Reset();
        std::filesystem::remove_all(folder);
    }
    static size_t PooledCount() {
        const PoolingController& pool = *PoolingController::current;
        return pool.projectileObjects.size() + pool.effectsObjects.size() + pool.shellObjects.size() +
               pool.enemyObjects.size();
    }
    int LiveShots() const {
        int n = 0;
        for (const Ref<GameObject>& r : PoolingController::current->projectileObjects)
            if (GameObject* o = r.Get(); o && o->activeInHierarchy() && o->CompareTag("Projectile")) ++n;
        return n;
    }
};

// One measured frame, kept out of line so a profiler can collect it alone
// (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*'). Under callgrind started with
// --instr-atstart=no only the measured frames are instrumented, so the long warm-up runs at speed, and
// the frame count is printed to divide the dump's instruction count by.
[[gnu::noinline]] void MeasuredFrame(World& world) {
    world.Step(1.0f / 60);
}

void EnemiesFightingTheSuit(benchmark::State& state) {
    Log::SetEnabled(false);
    Fight fight(static_cast<int>(state.range(0)), state.range(1) != 0);
    long long frames = 0;
    const size_t pooled = Fight::PooledCount();
    const long long before = static_cast<long long>(bench::Allocations());
    bench::TraceAllocations(true);
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        MeasuredFrame(fight.world);
        ++frames;
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS;
    if (RUNNING_ON_VALGRIND) std::fprintf(stderr, "measured frames: %lld\n", frames);
    bench::TraceAllocations(false);
    const long long allocations = static_cast<long long>(bench::Allocations()) - before;
    state.counters["enemies"] = fight.enemies;
    state.counters["shots in flight"] = fight.LiveShots();
    state.counters["pool growth"] = static_cast<double>(Fight::PooledCount() - pooled);
    state.counters["new/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // What the physics tick walks: pairs of overlapping boxes and pairs with contact generation. Both
    // grow with the squad, not with its square (no all-pairs search).
    const PhysicsWorld::Stats physics = PhysicsWorld::Of(fight.world).stats();
    state.counters["box pairs"] = static_cast<double>(physics.broadphasePairs);
    state.counters["manifolds"] = static_cast<double>(physics.contactManifolds);
    // The steady state allocates nothing: a frame that does is marked in the report.
    if (allocations != 0) state.SetLabel("ALLOCATES in steady state");
}
// Args: enemies, and whether bosses are among them (their mounts throw shells, each a rigid body).
BENCHMARK(EnemiesFightingTheSuit)
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace
