/*
 * Turns the rocket before moving it, so each frame's step already follows the new heading.
 */
#include "projectiles/SmallRocket.h"

#include <algorithm>

#include "platform/core/World.h"

namespace bulwark {

void SmallRocket::OnEnable() {
    // A rocket enabled again must not keep the speed of its earlier flight.
    currentSpeed = 0;
}

void SmallRocket::Update() {
    const float dt = world().time().deltaTime;
    // From rest with the defaults, a 0.02 s frame gives 60 * 0.02 = 1.2, which the clamp lifts to
    // 10 at once.
    currentSpeed = std::clamp(currentSpeed + acceleration * dt, minSpeed, maxSpeed);
    if (Transform* aim = target.Get()) {
        Transform& t = transform();
        const Quat look = Quat::LookRotation(aim->position() - t.position());
        t.SetRotation(Quat::Slerp(t.rotation(), look, followTarget));
    }
    FlyForward(currentSpeed);
}

}  // namespace bulwark
