/*
 * Each tick ages the missile, speeds it up, turns it and then moves it along the new heading;
 * enabling resets speed and age, so a reused object starts afresh.
 */
#include "platform/character/MissileEffect.h"

#include "platform/core/World.h"

namespace bulwark {

void MissileEffect::OnEnable() {
    speed_ = startSpeed;
    age_ = 0;
}

void MissileEffect::Update() {
    const float dt = Time::deltaTime();
    age_ += dt;
    if (age_ >= lifetime) {
        gameObject().SetActive(false);
        return;
    }
    // From 8 at 40 per second, the default top speed of 38 takes 0.75 s.
    speed_ = std::min(maxSpeed, speed_ + acceleration * dt);
    Transform& t = transform();
    if (GameObject* goal = target.Get(); goal && goal->activeInHierarchy()) {
        const Vec3 to = goal->transform().position() + Vec3{0, targetHeight, 0} - t.position();
        if (to.SqrLength() > 1e-4f)
            t.SetRotation(Quat::RotateTowards(t.rotation(), Quat::LookRotation(to), turnRate * dt));
    }
    t.SetPosition(t.position() + t.forward() * (speed_ * dt));
}

}  // namespace bulwark
