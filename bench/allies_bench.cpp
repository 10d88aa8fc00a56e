// Allied squads and the shoulder weapon in the test arena. Ten squads of four soldiers fight 100
// levelled enemies (suit invincible and holding its hand weapon's fire, squads too tough to retreat):
// the soldiers' own logic for one frame (every soldier's frame tick; on the frame their once-a-second
// checks fall due, those checks too) and the whole world frame with and without the squads. Then the
// shoulder weapon's burst at an enemy, counting heap allocations. Targets: the soldiers' logic under
// 0.3 ms in a frame, checks included; no heap allocation during a burst.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "app/App.h"
#include "content/AllyContent.h"
#include "content/EnemyContent.h"
#include "enemies/GenericEnemy.h"
#include "enemies/NPCController.h"
#include "enemies/NPCGroupController.h"
#include "platform/character/CameraController.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Camera.h"
#include "platform/storage/DataFolder.h"
#include "player/MissionLevel.h"
#include "player/PlayerControllerNew.h"
#include "player/SecondaryWeaponController.h"
#include "projectiles/PoolingController.h"

using namespace bulwark;

namespace {

struct Battle {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bulwark-allies-bench-" + std::to_string(::getpid()));
    World world;
    PlayerControllerNew* suit = nullptr;
    std::vector<NPCController*> soldiers;
    std::vector<NPCGroupController*> squads;

    Battle(int squadCount, int enemies) {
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
        MissionLevel::gameWon = true;
        Random::Seed(11);
        PlaceArenaSquads(world, squadCount);
        squads = world.FindObjectsOfType<NPCGroupController>();
        for (NPCGroupController* g : squads)
            g->initialHp = 1e9f;
        soldiers = world.FindObjectsOfType<NPCController>();
        std::vector<const EnemyDefinition*> defs;
        for (const EnemyDefinition& d : EnemyContent().enemies)
            if (d.className == "Enemy1" || d.className == "Enemy2" || d.className == "Enemy3")
                defs.push_back(&d);
        for (int i = 0; i < enemies; ++i) {
            const EnemyDefinition& d = *defs[static_cast<size_t>(i) % defs.size()];
            GameObject* o = PoolingController::current->GetEnemy(d.enemyType);
            if (!o) continue;
            o->transform().SetPosition({Random::Range(-27.0f, 27.0f), 0, Random::Range(0.0f, 27.0f)});
            o->SetActive(true);
            auto* e = o->GetComponent<GenericEnemy>();
            e->SetTheEnemy(1 + i % 5);
            // Nobody dies: the fight stays the same size.
            e->enemyLife = 1e9f;
        }
        world.StepSeconds(5.0f);
    }
    ~Battle() {
        DataFolder::Reset();
        std::filesystem::remove_all(folder);
    }
};

// Every soldier's frame tick, and the once-a-second checks of the soldiers whose checks fall in the
// frame `frame` of the second (their first checks are spread over 30 frames).
[[gnu::noinline]] void SoldiersFrame(const std::vector<NPCController*>& soldiers, int frame) {
    for (NPCController* s : soldiers)
        s->Update();
    for (size_t i = 0; i < soldiers.size(); ++i)
        if (static_cast<int>(i % 30) == frame % 60) {
            soldiers[i]->CheckForTarget();
            soldiers[i]->CheckForRaycast();
        }
}

// The soldiers' logic over one second of frames, per frame; Arg 1: every check at once instead, as a
// crowd whose checks all fell in one frame would cost.
void SoldiersLogic(benchmark::State& state) {
    Log::SetEnabled(false);
    Battle battle(10, 100);
    const bool allAtOnce = state.range(0) != 0;
    int frame = 0;
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (allAtOnce) {
            for (NPCController* s : battle.soldiers) {
                s->Update();
                s->CheckForTarget();
                s->CheckForRaycast();
            }
        } else {
            SoldiersFrame(battle.soldiers, frame++);
        }
        worst = std::max(
            worst,
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["soldiers"] = static_cast<double>(battle.soldiers.size());
    state.counters["worst us"] = worst;
}
BENCHMARK(SoldiersLogic)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// Args: squads, enemies. The whole world frame, for the squads' share of it.
void WorldFrameWithSquads(benchmark::State& state) {
    Log::SetEnabled(false);
    Battle battle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        battle.world.Step(1.0f / 60);
}
BENCHMARK(WorldFrameWithSquads)->Args({0, 100})->Args({10, 100})->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// A burst of each shoulder weapon at an enemy held in front of the suit, after one burst to warm its
// pools: heap allocations counted over the measured burst.
void ShoulderBurst(benchmark::State& state) {
    Log::SetEnabled(false);
    const int kind = static_cast<int>(state.range(0));
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bulwark-shoulder-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        World world;
        AppOptions options;
        options.headless = true;
        options.dataDir = folder.string();
        options.scene = "arena";
        options.suit = kind;
        BootGame(world, options);
        for (GameObject* d : world.FindObjectsWithTag("Enemy"))
            world.DestroyImmediate(d);
        world.StepFrames(3);
        auto* suit = world.FindWithTag("Player")->GetComponent<PlayerControllerNew>();
        suit->invincible = true;
        suit->SetEnabled(false);
        auto* weapon = dynamic_cast<SecondaryWeaponController*>(suit->secondaryWeaponController.Get());
        const EnemyDefinition* walker = EnemyContent().FindByName("walker");
        GameObject* o = PoolingController::current->GetEnemy(walker->enemyType);
        const Vec3 at = suit->transform().position() + Vec3{0, 0, 7};
        o->transform().SetPosition(at);
        o->SetActive(true);
        auto* enemy = o->GetComponent<GenericEnemy>();
        enemy->SetTheEnemy(1);
        enemy->SetEnabled(false);
        if (NavMeshAgent* agent = enemy->navMeshAgent.Get()) agent->SetEnabled(false);
        enemy->enemyLife = 1e9f;
        Camera* cam = Camera::main();
        cam->GetComponent<CameraController>()->SetEnabled(false);
        cam->transform().SetPosition(suit->transform().position() + Vec3{0.4f, 2.2f, -3.0f});
        cam->transform().LookAt(at + Vec3{0, 1, 0});
        const int burstFrames =
            static_cast<int>((weapon->totalShootingTime + weapon->cooldownDuration) * 60) + 2;
        auto burst = [&] {
            weapon->ammo = 1000;
            weapon->StartShooting();
            for (int f = 0; f < burstFrames; ++f)
                world.Step(1.0f / 60);
        };
        burst();
        long long allocations = 0;
        int shots = 0;
        for (auto _ : state) {
            const int before = weapon->shotsFired();
            const uint64_t allocated = bench::Allocations();
            bench::TraceAllocations(true);
            burst();
            bench::TraceAllocations(false);
            allocations += static_cast<long long>(bench::Allocations() - allocated);
            shots += weapon->shotsFired() - before;
        }
        state.counters["shots/burst"] = static_cast<double>(shots) / static_cast<double>(state.iterations());
        state.counters["new/burst"] =
            static_cast<double>(allocations) / static_cast<double>(state.iterations());
        if (allocations != 0) state.SetLabel("ALLOCATES during a burst");
    }
    DataFolder::Reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(ShoulderBurst)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
