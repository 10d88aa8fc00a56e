/*
 * Applies a caller's velocity to the character at once, without acceleration, turns it towards its
 * travel and reports its pace to the animator.
 */
#include "platform/character/ThirdPersonCharacter.h"

#include <algorithm>

#include "platform/character/Animator.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace bulwark {

void ThirdPersonCharacter::Move(const Vec3& velocity, bool crouch, bool jump) {
    (void)crouch, (void)jump;
    const float dt = Time::deltaTime();
    last_ = Vec3{velocity.x, 0, velocity.z} * moveSpeedMultiplier;
    // A dynamic body keeps its own vertical velocity; otherwise the transform is stepped by the
    // frame time, once per call.
    Rigidbody* body = GetComponent<Rigidbody>();
    if (body && !body->isKinematic())
        body->SetVelocity({last_.x, body->velocity().y, last_.z});
    else
        transform().SetPosition(transform().position() + last_ * dt);
    // Below 0.01 units per second the heading is kept, since a near-zero vector gives no
    // direction.
    if (last_.SqrLength() > 1e-4f)
        transform().SetRotation(
            Quat::RotateTowards(transform().rotation(), Quat::LookRotation(last_), turnSpeed * dt));
    if (Animator* a = GetComponent<Animator>()) {
        const float speed = last_.Length();
        a->SetFloat("Forward", std::clamp(speed / std::max(fullSpeed, 0.01f), 0.0f, 1.0f), 0.1f, dt);
        a->SetFloat("Speed", speed);
        a->SetBool("Moving", speed > 0.1f);
    }
}

}  // namespace bulwark
