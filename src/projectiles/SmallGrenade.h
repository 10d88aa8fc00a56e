#pragma once
// A lobbed grenade. Launched when enabled with a target: it is turned up by the target's elevation plus
// 15 degrees and given the ballistic velocity for that angle. Its first physical contact starts the
// fuse; below 0.3 s left its sphere grows to radius 2 (what the blast reaches handles it as a hit), below
// 0.1 s it shows its effect and goes back to its pool. The countdown is set at first start only, so a
// grenade used again blasts at its first landing; the grown radius stays too.

#include "platform/core/Object.h"
#include "platform/physics/Rigidbody.h"
#include "projectiles/GenericProjectile.h"

namespace bulwark {

class SmallGrenade : public GenericProjectile {
public:
    static constexpr float kBlastRadius = 2.0f;
    static constexpr float kBlastTime = 0.3f;
    static constexpr float kEffectTime = 0.1f;

    Ref<Rigidbody> rb;
    float timeBeforeExplosion = 3.0f;
    float timeRemaining = 0.0f;
    bool triggered = false;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    // A collision only lights the fuse.
    void OnCollisionEnter(const Collision& collision) override;

    // The launch velocity from `from` towards `targetPosition` at `angleDegrees` above the horizon under
    // gravity `g`, aimed at the target offset by (aimOffsetX, aimOffsetY, 0). Not finite when the angle
    // has no solution (sin 2 theta = 0, or the square of the speed comes out negative).
    static Vec3 LaunchVelocity(const Vec3& from, const Vec3& targetPosition, float angleDegrees, float g,
                               int aimOffsetX, int aimOffsetY);
};

}  // namespace bulwark
