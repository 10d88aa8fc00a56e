#include "projectiles/SmallGrenade.h"

#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace bulwark {

namespace {
constexpr float kDegToRad = 0.017453292f;
// Below this |sin 2 theta| the launch speed runs off to infinity: no solution.
constexpr float kMinSin2Theta = 1e-4f;
}  // namespace

Vec3 SmallGrenade::LaunchVelocity(const Vec3& from, const Vec3& targetPosition, float angleDegrees, float g,
                                  int aimOffsetX, int aimOffsetY) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const Vec3 aim = targetPosition + Vec3(static_cast<float>(aimOffsetX), static_cast<float>(aimOffsetY), 0);
    const float h = aim.y - from.y;
    Vec3 v{aim.x - from.x, 0, aim.z - from.z};
    const float distance = v.Length();
    const float theta = angleDegrees * kDegToRad;
    const float sin2 = std::sin(2.0f * theta);
    if (std::fabs(sin2) < kMinSin2Theta) return {kNaN, kNaN, kNaN};
    v.y = distance * std::tan(theta);
    const float speedSquared = (distance + h / std::tan(theta)) * g / sin2;
    return v.Normalized() * std::sqrt(speedSquared);
}

void SmallGrenade::Start() {
    timeRemaining = timeBeforeExplosion;
}

void SmallGrenade::OnEnable() {
    // A fuse lit on an earlier use (the grenade was taken back mid-countdown) must not burn in flight.
    triggered = false;
    rb = GetComponent<Rigidbody>();
    if (rb) rb->SetVelocity(Vec3::Zero());
    Transform* aim = target.Get();
    if (!aim) return;

    Transform& t = transform();
    const Vec3 d = aim->position() - t.position();
    const float elevation = Vec3::Angle(d, Vec3(d.x, 0, d.z));
    const float angle = elevation + 15.0f;
    const Vec3 e = t.eulerAngles();
    t.SetEulerAngles({e.x, e.y, -angle});
    t.SetRotation(Quat::Slerp(t.rotation(), Quat::LookRotation(d), followTarget));
    const Vec3 turned = t.eulerAngles();
    const float jitterX = static_cast<float>(Random::Range(-5, 4));
    const float jitterY = static_cast<float>(Random::Range(-5, 4));
    t.SetEulerAngles({turned.x + jitterX, turned.y + jitterY, turned.z});

    const float g = PhysicsWorld::Of(world()).gravity().Length();
    const int offsetX = Random::Range(-1, 0);
    const int offsetY = Random::Range(1, 2);
    const Vec3 velocity = LaunchVelocity(t.position(), aim->position(), angle, g, offsetX, offsetY);
    // The velocity that was checked is the one applied; none at all when there is no finite launch.
    if (!velocity.IsFinite()) {
        gameObject().SetActive(false);
        return;
    }
    if (rb) rb->SetVelocity(velocity);
}

void SmallGrenade::OnCollisionEnter(const Collision&) {
    triggered = true;
}

void SmallGrenade::Update() {
    if (!triggered) return;
    timeRemaining -= world().time().deltaTime;
    if (timeRemaining < kBlastTime) {
        if (auto* sphere = GetComponent<SphereCollider>(); sphere && sphere->radius() != kBlastRadius)
            sphere->SetRadius(kBlastRadius);
    }
    if (timeRemaining < kEffectTime) {
        triggered = false;
        ShowEffect(transform().rotation(), false);
        // Spent: back to the pool rather than lying about as a live blast.
        ReturnProjectile(ProjectileReturn::Deactivate);
    }
}

}  // namespace bulwark
