// Heap allocations of effects in steady play, counted over every operator new of the process:
// - particle systems replayed and emitting every frame (ParticleSystem::Play and its emission), and
// - the arena's pooled hit effects shown every few frames (blast layers, light flares, scorch marks laid
//   from their fixed pool, the camera shake), as a fight shows them.
// Target: 0 allocations per frame once warmed up (buffers sized, pools at their working size).
//
// BULWARK_ALLOC_TRACE=1 prints a stack for every allocation in the measured frames, to find them.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <vector>

#include "AllocationCounter.h"
#include "BenchArena.h"
#include "content/EffectDefs.h"
#include "platform/core/World.h"
#include "platform/render/ParticleSystem.h"
#include "projectiles/PoolingController.h"

using namespace bulwark;

namespace {

constexpr float kFrame = 1.0f / 60;

void Report(benchmark::State& state, uint64_t allocations, int64_t frames, const char* what) {
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["allocs"] = static_cast<double>(allocations);
    state.SetLabel(what);
    if (allocations > 0) {
        std::fprintf(stderr, "%s: %llu allocations in %lld frames\n", what,
                     static_cast<unsigned long long>(allocations), static_cast<long long>(frames));
        state.SkipWithError("steady frames allocate on the heap (target: none)");
    }
}

// Counts the allocations of each measured frame (`frame` steps one) and reports them.
template <class Frame>
void Measure(benchmark::State& state, Frame frame, const char* what) {
    bench::TraceAllocations(true);
    uint64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        frame();
        allocations += bench::Allocations() - before;
        ++frames;
    }
    bench::TraceAllocations(false);
    Report(state, allocations, frames, what);
}

// Every layer of every hit effect in content/effects.json, ten copies each, replayed in turn.
void BM_ParticlesPlayAndEmit(benchmark::State& state) {
    World world;
    const EffectContentDef def = LoadEffectContentDef();
    MakeEffectMaterials(def);
    std::vector<ParticleSystem*> systems;
    for (int copy = 0; copy < 10; ++copy)
        for (const ImpactLookDef& impact : def.impacts)
            for (const ParticleDef& layer : impact.layers) {
                GameObject& o = world.CreateObject("Fx");
                o.transform().SetPosition({static_cast<float>(copy), 1, 0});
                systems.push_back(&AddParticles(o, layer));
            }
    size_t next = 0;
    auto frame = [&] {
        // A few systems start over each frame, one emits a handful by hand.
        for (int k = 0; k < 4; ++k) {
            ParticleSystem* ps = systems[next];
            next = (next + 1) % systems.size();
            ps->Stop(true);
            ps->Play();
        }
        systems[next]->Emit(3);
        world.Step(kFrame);
    };
    // Warm-up: every system has played several times over.
    for (int i = 0; i < 600; ++i)
        frame();
    state.counters["systems"] = static_cast<double>(systems.size());
    Measure(state, frame, "hit-effect layers replayed and emitting");
}
BENCHMARK(BM_ParticlesPlayAndEmit)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The arena's pools: a blast and a bullet hit near the suit every few frames.
void BM_ArenaHitEffects(benchmark::State& state) {
    bench::Arena arena(1);
    PoolingController& pool = *PoolingController::current;
    const Vec3 at = arena.suit->transform().position();
    constexpr std::array kKinds = {
        ProjectileEffectsOnHit::RocketImpact, ProjectileEffectsOnHit::BigBulletImpact,
        ProjectileEffectsOnHit::PlayerBulletImpact, ProjectileEffectsOnHit::ScoreDeath};
    int step = 0;
    auto frame = [&] {
        if (step % 6 == 0) {
            const ProjectileEffectsOnHit kind = kKinds[static_cast<size_t>(step / 6) % kKinds.size()];
            if (GameObject* fx = pool.GetEffectObject(kind)) {
                const float side = static_cast<float>((step / 6) % 7) - 3.0f;
                fx->transform().SetPosition(at + Vec3{side, 0.3f, 6});
                fx->SetActive(true);
            }
        }
        ++step;
        arena.world.Step(kFrame);
    };
    // Warm-up: longer than a scorch mark lives, so its pool has been laid round more than once.
    for (int i = 0; i < 60 * 25; ++i)
        frame();
    Measure(state, frame, "arena: pooled hit effects shown every 6 frames");
}
BENCHMARK(BM_ArenaHitEffects)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace
