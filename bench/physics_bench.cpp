// Physics tick and query costs (one core, release build).
//   BM_PhysicsTick_Projectiles: 1,000 trigger shots (small spheres on kinematic bodies moved every tick)
//     among 100 enemy-sized targets (kinematic body, solid capsule and a trigger capsule) in a walled
//     arena; shots that reach a target are handed back (deactivated) and fired again, as pools do.
//     One iteration is one physics tick; target under 2 ms.
//   BM_Raycast_500StaticBoxes: one ray cast among 500 static boxes; target under 2 us.
//   BM_ShotsReturnedAndFired: 1,000 shots handed back to their pool and fired again, then one tick;
//     counts heap allocations per cycle (the pools promise none in steady state): operator new calls
//     and blocks Bullet takes from the system heap.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "shell/GameLayers.h"

using namespace bulwark;

namespace {
std::atomic<uint64_t> g_allocations{0};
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

namespace {

constexpr float kArena = 100.0f;  // half size of the square arena
constexpr float kShotSpeed = 80.0f;

// Returns a shot to its pool when it reaches an enemy's trigger, like the enemy's hit handling.
class Target : public Component {
public:
    explicit Target(int* hits) : hits_(hits) {}
    void OnTriggerEnter(Collider& other) override {
        if (!other.CompareTag("ProjectilePlayer")) return;
        ++*hits_;
        other.gameObject().SetActive(false);
    }

private:
    int* hits_;
};

struct Arena {
    World world;
    std::vector<GameObject*> shots;
    std::vector<Vec3> directions;
    std::vector<GameObject*> enemies;
    std::mt19937 random{7};
    int hits = 0;

    Vec3 RandomPoint(float y) {
        std::uniform_real_distribution<float> d(-kArena + 2, kArena - 2);
        return {d(random), y, d(random)};
    }
    Vec3 RandomDirection() {
        std::uniform_real_distribution<float> a(0, 2 * kPi);
        const float t = a(random);
        return {std::cos(t), 0, std::sin(t)};
    }

    Arena() {
        RegisterGameLayers();
        const int projectile = LayerMask::NameToLayer("Projectile");
        const int enemy = LayerMask::NameToLayer("Enemy");
        const int ground = LayerMask::NameToLayer("Ground");
        PhysicsWorld& physics = PhysicsWorld::Of(world);
        physics.IgnoreLayerCollision(projectile, projectile);
        physics.IgnoreLayerCollision(projectile, ground);

        auto wall = [&](const Vec3& p, const Vec3& size) {
            GameObject& o = world.CreateObject("Wall");
            o.SetLayer(ground);
            o.transform().SetPosition(p);
            o.AddComponent<BoxCollider>()->SetSize(size);
        };
        wall({0, -0.5f, 0}, {2 * kArena, 1, 2 * kArena});
        wall({kArena, 2, 0}, {1, 4, 2 * kArena});
        wall({-kArena, 2, 0}, {1, 4, 2 * kArena});
        wall({0, 2, kArena}, {2 * kArena, 4, 1});
        wall({0, 2, -kArena}, {2 * kArena, 4, 1});

        for (int i = 0; i < 100; ++i) {
            GameObject& e = world.CreateObject("Enemy");
            e.SetTag("Enemy");
            e.SetLayer(enemy);
            e.transform().SetPosition(RandomPoint(1));
            e.AddComponent<Rigidbody>()->SetIsKinematic(true);
            auto* body = e.AddComponent<CapsuleCollider>();
            body->SetRadius(0.5f);
            body->SetHeight(2);
            GameObject& volume = e.CreateChild("HitVolume");
            volume.SetTag("Enemy");
            volume.SetLayer(enemy);
            auto* trigger = volume.AddComponent<CapsuleCollider>();
            trigger->SetRadius(0.7f);
            trigger->SetHeight(2.2f);
            trigger->SetIsTrigger(true);
            e.AddComponent<Target>(&hits);
            enemies.push_back(&e);
        }
        for (int i = 0; i < 1000; ++i) {
            GameObject& s = world.CreateObject("Shot");
            s.SetTag("ProjectilePlayer");
            s.SetLayer(projectile);
            s.transform().SetPosition(RandomPoint(1));
            s.AddComponent<Rigidbody>()->SetIsKinematic(true);
            auto* sphere = s.AddComponent<SphereCollider>();
            sphere->SetRadius(0.1f);
            sphere->SetIsTrigger(true);
            shots.push_back(&s);
            directions.push_back(RandomDirection());
        }
    }

    // What the game does between ticks: shots fly, returned shots are fired again, enemies walk.
    void Move(float dt) {
        for (size_t i = 0; i < shots.size(); ++i) {
            GameObject& s = *shots[i];
            if (!s.activeSelf()) {
                s.transform().SetPosition(RandomPoint(1));
                directions[i] = RandomDirection();
                s.SetActive(true);
                continue;
            }
            const Vec3 p = s.transform().position() + directions[i] * (kShotSpeed * dt);
            // Past the walls a remover volume would take it back to the pool.
            if (std::fabs(p.x) > kArena - 1 || std::fabs(p.z) > kArena - 1) {
                s.SetActive(false);
                continue;
            }
            s.transform().SetPosition(p);
        }
        for (size_t i = 0; i < enemies.size(); ++i) {
            Transform& t = enemies[i]->transform();
            t.SetPosition(t.position() +
                          Vec3{std::sin(static_cast<float>(i)), 0, std::cos(static_cast<float>(i))} *
                              (2.0f * dt));
        }
    }
};

void BM_PhysicsTick_Projectiles(benchmark::State& state) {
    Arena arena;
    PhysicsWorld& physics = PhysicsWorld::Of(arena.world);
    const float dt = arena.world.time().fixedDeltaTime;
    for (int i = 0; i < 50; ++i) {  // settle: every shot registered and flying
        arena.Move(dt);
        physics.FixedStep(dt);
    }
    arena.hits = 0;
    size_t pairs = 0;
    for (auto _ : state) {
        arena.Move(dt);
        physics.FixedStep(dt);
        pairs += physics.stats().touchingTriggerPairs;
    }
    state.counters["hits/tick"] = static_cast<double>(arena.hits) / static_cast<double>(state.iterations());
    state.counters["trigger pairs/tick"] =
        static_cast<double>(pairs) / static_cast<double>(state.iterations());
    state.counters["bullet objects"] = static_cast<double>(physics.stats().bulletObjects);
}
BENCHMARK(BM_PhysicsTick_Projectiles)->Unit(benchmark::kMillisecond);

void BM_ShotsReturnedAndFired(benchmark::State& state) {
    Arena arena;
    PhysicsWorld& physics = PhysicsWorld::Of(arena.world);
    const float dt = arena.world.time().fixedDeltaTime;
    auto cycle = [&] {
        for (GameObject* s : arena.shots)
            s->SetActive(false);
        for (GameObject* s : arena.shots) {
            s->transform().SetPosition(arena.RandomPoint(1));
            s->SetActive(true);
        }
        physics.FixedStep(dt);
    };
    for (int i = 0; i < 20; ++i)
        cycle();
    const uint64_t before = g_allocations.load();
    const uint64_t bulletBefore = physics.stats().heapAllocations;
    for (auto _ : state)
        cycle();
    const auto n = static_cast<double>(state.iterations());
    // operator new (engine, game and physics code) and Bullet's own heap, per cycle of 1,000 shots.
    state.counters["new/cycle"] = static_cast<double>(g_allocations.load() - before) / n;
    state.counters["bullet heap/cycle"] =
        static_cast<double>(physics.stats().heapAllocations - bulletBefore) / n;
}
BENCHMARK(BM_ShotsReturnedAndFired)->Unit(benchmark::kMillisecond);

void BM_Raycast_500StaticBoxes(benchmark::State& state) {
    World world;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> pos(-kArena, kArena), size(0.5f, 4.0f), turn(0, 360);
    for (int i = 0; i < 500; ++i) {
        GameObject& o = world.CreateObject("Box");
        o.transform().SetPosition({pos(random), size(random), pos(random)});
        o.transform().SetRotation(Quat::Euler(0, turn(random), 0));
        o.AddComponent<BoxCollider>()->SetSize({size(random), size(random), size(random)});
    }
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    world.Step(world.time().fixedDeltaTime);
    struct RayCase {
        Vec3 origin, direction;
    };
    std::vector<RayCase> rays;
    std::uniform_real_distribution<float> angle(0, 2 * kPi), height(0.2f, 3.0f);
    for (int i = 0; i < 1024; ++i) {
        const float a = angle(random);
        rays.push_back({{pos(random), height(random), pos(random)}, {std::cos(a), -0.02f, std::sin(a)}});
    }
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const RayCase& r = rays[i++ & 1023];
        hits += physics.Raycast(r.origin, r.direction, hit, 60.0f, Physics::kDefaultRaycastLayers,
                                QueryTriggerInteraction::UseGlobal);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast_500StaticBoxes)->Unit(benchmark::kMicrosecond);

}  // namespace
