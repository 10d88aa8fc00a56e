/*
 * A jump is a single change of velocity at the start; gravity and the controller's ground check do
 * the rest.
 */
#include "platform/character/JumpAbility.h"

#include "platform/character/RigidbodyCharacterController.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace bulwark {

JumpAbility::JumpAbility() {
    startType = AbilityStartType::ButtonDown;
    startKey = KeyCode::Space;
    stopType = AbilityStopType::Automatic;
    transitionDuration = 0.1f;
}

bool JumpAbility::CanStartAbility() const {
    if (!Ability::CanStartAbility() || !controller() || !controller()->grounded()) return false;
    Rigidbody* b = controller()->body();
    // The fall back needs gravity, so a floating or kinematic body can't start. StartAbility
    // relies on these checks and uses controller and body without testing them.
    return b && b->useGravity() && !b->isKinematic();
}

void JumpAbility::StartAbility() {
    Ability::StartAbility();
    Rigidbody* b = controller()->body();
    Vec3 v = b->velocity();
    // Replaces only the vertical part: (3, -1, 2) with a jumpSpeed of 5 becomes (3, 5, 2).
    b->SetVelocity({v.x, controller()->jumpSpeed, v.z});
}

std::string JumpAbility::GetDestinationState(int layer) const {
    return layer == AbilityLayers::kBase ? "Jump" : "";
}

bool JumpAbility::ShouldStopAutomatically() const {
    // Give the body time to leave the ground before a landing counts.
    return ActiveTime() > 0.2f && controller() && controller()->grounded();
}

}  // namespace bulwark
