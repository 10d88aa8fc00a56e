// The enemies' frame in the test arena: N levelled enemies (the regular templates, or every template
// with the bosses) chase the suit over the navigation mesh, hold their standoff band and fire at it,
// with their projectiles in flight and the suit invincible and holding its fire so the fight goes on
// unchanged. One world frame (game logic, physics, navigation crowd, animators, rigs, pools, audio
// mixing, the null renderer) per iteration; the same frame without enemies is the baseline to
// subtract. Targets: 100 enemies under 1 ms of game logic per frame on one core, cost growing linearly
// to 1,000, and no heap allocation per frame in steady state (counted).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/App.h"
#include "content/EnemyContent.h"
#include "enemies/GenericEnemy.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/storage/DataFolder.h"
#include "player/MissionLevel.h"
#include "player/PlayerControllerNew.h"
#include "projectiles/GenericProjectile.h"
#include "projectiles/PoolingController.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace bulwark;

namespace {

struct Fight {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bulwark-enemy-bench-" + std::to_string(::getpid()));
    World world;
    PlayerControllerNew* suit = nullptr;
    int enemies = 0;

    static bool IsBossClass(const std::string& cls) {
        for (const char* boss : {"Enemy4", "Enemy6", "Enemy7", "Enemy8BossTutorial", "SpiderShield"})
            if (cls == boss) return true;
        return false;
    }

    Fight(int count, bool withBosses) {
        std::filesystem::create_directories(folder);
        AppOptions options;
        options.headless = true;
        options.dataDir = folder.string();
        options.scene = "arena";
        options.suit = 0;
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
            o->transform().SetPosition({Random::Range(-27.0f, 27.0f), 0, Random::Range(-5.0f, 27.0f)});
            o->SetActive(true);
            auto* e = o->GetComponent<GenericEnemy>();
            e->SetTheEnemy(1 + i % 5);
            ++enemies;
        }
        // Past the warm-up: everyone has a target, the fight is on and the pools have grown to it (the
        // large squad gets less time, its pools still grow while it is measured: see "pool growth").
        world.StepSeconds(count > 100 ? 6.0f : 20.0f);
    }
    ~Fight() {
        DataFolder::Reset();
        std::filesystem::remove_all(folder);
    }
    int LiveShots() const {
        int n = 0;
        for (const Ref<GameObject>& r : PoolingController::current->projectileObjects)
            if (GameObject* o = r.Get(); o && o->activeInHierarchy() && o->CompareTag("Projectile")) ++n;
        return n;
    }
};

void EnemiesFightingTheSuit(benchmark::State& state) {
    Log::SetEnabled(false);
    Fight fight(static_cast<int>(state.range(0)), state.range(1) != 0);
    long long frames = 0;
    PoolingController& pool = *PoolingController::current;
    const size_t pooled =
        pool.projectileObjects.size() + pool.effectsObjects.size() + pool.shellObjects.size();
    const long long before = g_allocations.load();
    for (auto _ : state) {
        fight.world.Step(1.0f / 60);
        ++frames;
    }
    state.counters["enemies"] = fight.enemies;
    state.counters["shots in flight"] = fight.LiveShots();
    state.counters["pool growth"] = static_cast<double>(
        pool.projectileObjects.size() + pool.effectsObjects.size() + pool.shellObjects.size() - pooled);
    state.counters["new/frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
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
