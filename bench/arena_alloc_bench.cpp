// Heap allocations per frame in the headless arena in steady state: the suit locked on a practice dummy
// and firing (the rifle suit, the beam suit), and during an air strike. Every operator new of the
// process is counted; a benchmark fails when a steady frame allocates at all.
// Target: 0 allocations per frame.
//
// BULWARK_ALLOC_TRACE=1 prints a stack for every allocation in the measured frames, to find them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "AllocationCounter.h"
#include "BenchArena.h"
#include "platform/character/CameraController.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/character/ShootableWeapon.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "player/PlayerControllerNew.h"

using namespace bulwark;

namespace {

constexpr float kFrame = 1.0f / 60;

// The arena standing in the clear of the covers with a dummy under the reticle.
struct Arena : bench::Arena {
    explicit Arena(int suitIndex) : bench::Arena(suitIndex) {
        suit->transform().SetPosition({6.25f, 0.02f, -20});
        Aim();
    }
    // The player's hand on the view, held on the dummy at (7, 0, 11) every frame: the zoom that follows
    // a lock moves the camera beside the suit and its release after a kill moves it back.
    void Aim() {
        Camera* camera = Camera::main();
        const Vec3 eye = camera->transform().position();
        const float yaw = std::atan2(7.0f - eye.x, 11.0f - eye.z) * 57.29578f;
        camera->GetComponent<CameraController>()->SetYawPitch(yaw, 1);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            Aim();
            world.Step(kFrame);
        }
    }
};

// Steps `warmUp` seconds so pools, buffers and the dummies' fall-and-stand cycle reach their working
// size, then counts the allocations of every measured frame.
void CountFrames(benchmark::State& state, Arena& arena, float warmUp, const char* what) {
    arena.Step(static_cast<int>(warmUp / kFrame));
    const int shotsBefore = arena.suit->primaryWeapon ? arena.suit->primaryWeapon->shotsFired() : 0;
    bench::TraceAllocations(true);
    uint64_t allocations = 0;
    int64_t frames = 0;
    int64_t lockedFrames = 0;
    for (auto _ : state) {
        arena.Aim();
        const uint64_t before = bench::Allocations();
        arena.world.Step(kFrame);
        allocations += bench::Allocations() - before;
        ++frames;
        if (arena.suit->isTargeting) ++lockedFrames;
    }
    bench::TraceAllocations(false);
    const double perFrame = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["allocs"] = static_cast<double>(allocations);
    state.counters["locked_frames"] = static_cast<double>(lockedFrames);
    if (arena.suit->primaryWeapon)
        state.counters["shots"] = arena.suit->primaryWeapon->shotsFired() - shotsBefore;
    state.SetLabel(what);
    if (allocations > 0) {
        std::fprintf(stderr, "%s: %llu allocations in %lld frames\n", what,
                     static_cast<unsigned long long>(allocations), static_cast<long long>(frames));
        state.SkipWithError("steady frames allocate on the heap (target: none)");
    }
}

void ArenaFrameAllocations(benchmark::State& state) {
    const int suit = static_cast<int>(state.range(0));
    Arena arena(suit);
    CountFrames(state, arena, 20, suit == 4 ? "beam suit burning the dummies" : "suit firing at the dummies");
    // A dummy that was shot down lies on the ground for a while, so the lock comes and goes; a run
    // without any locked frame measured no firing at all.
    if (state.counters["locked_frames"] == 0) state.SkipWithError("no dummy under the reticle");
}
BENCHMARK(ArenaFrameAllocations)->Arg(0)->Arg(4)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// An air strike called every few seconds while the suit fires: the salvo, the aircraft and the missiles
// come from pools too.
void ArenaAirStrikeFrameAllocations(benchmark::State& state) {
    Arena arena(0);
    // Two overlapping strikes while warming up (the dummies fall and stand up meanwhile), then one that
    // starts inside the measured frames: its first frames, the aircraft, the missile's flight and the
    // start of the reload.
    arena.suit->FireSpecialWeapon();
    arena.world.StepSeconds(4, kFrame);
    arena.suit->FireSpecialWeapon();
    arena.world.StepSeconds(30, kFrame);
    arena.suit->FireSpecialWeapon();
    CountFrames(state, arena, 0, "air strike during fire");
}
BENCHMARK(ArenaAirStrikeFrameAllocations)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
