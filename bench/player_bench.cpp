// The suit's frame in the test arena: its own tick (cover check, the targeting sphere cast through the
// screen centre, shooting, vault), the character controller's frame and physics ticks with its
// abilities, the animator, the rig's pose and the camera rig, with a dummy locked under the reticle.
// Target: under 50 us for the whole suit tick on one core.
#include <benchmark/benchmark.h>

#include "BenchArena.h"
#include "platform/character/Animator.h"
#include "platform/character/CameraController.h"
#include "platform/character/CharacterRig.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "player/PlayerControllerNew.h"

using namespace bulwark;

namespace {

using bench::Arena;

void SuitFrameTick(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)));
    PlayerControllerNew& pc = *arena.suit;
    RigidbodyCharacterController& controller = *pc.rigidBodyCharacterController;
    Animator& animator = *pc.anim;
    CharacterRig& rig = *pc.transform().GetChild(1)->gameObject().GetComponent<CharacterRig>();
    CameraController& camera = *Camera::main()->GetComponent<CameraController>();
    // Walking towards the dummies with one of them under the reticle, in the clear of the covers.
    pc.transform().SetPosition({6.25f, 0.02f, -20});
    camera.SetYawPitch(0, 1);
    controller.SetInputVector({0, 0.5f});
    arena.world.StepFrames(20);
    for (auto _ : state) {
        pc.Update();
        pc.FixedUpdate();
        controller.Update();
        controller.FixedUpdate();
        animator.Update();
        rig.LateUpdate();
        camera.LateUpdate();
    }
    state.SetLabel(pc.isTargeting ? "locked on a dummy" : "no enemy under the reticle");
}
BENCHMARK(SuitFrameTick)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

// The whole arena world's frame with the suit in it (physics, pools, HUD, rendering to no backend).
void ArenaFrameWithSuit(benchmark::State& state) {
    Arena arena(0);
    arena.suit->rigidBodyCharacterController->SetInputVector({0.3f, 0.3f});
    for (auto _ : state)
        arena.world.Step(1.0f / 60);
}
BENCHMARK(ArenaFrameWithSuit)->Unit(benchmark::kMicrosecond);

}  // namespace
