/*
 * Update times how long the body has been airborne under gravity, CanStartAbility compares that
 * time with the minimum, and landing ends the fall.
 */
#include "platform/character/FallAbility.h"

#include "platform/character/RigidbodyCharacterController.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace bulwark {

FallAbility::FallAbility() {
    startType = AbilityStartType::Automatic;
    stopType = AbilityStopType::Automatic;
    transitionDuration = 0.15f;
}

// With frames of 0.06 s the default 0.15 is reached on the third. Touching ground or losing
// gravity restarts the count, so small hops don't add up.
void FallAbility::Update() {
    const RigidbodyCharacterController* c = controller();
    const Rigidbody* b = c ? c->body() : nullptr;
    if (c && b && b->useGravity() && !c->grounded())
        airTime_ += Time::deltaTime();
    else
        airTime_ = 0;
}

bool FallAbility::CanStartAbility() const {
    return Ability::CanStartAbility() && airTime_ >= minimumAirTime;
}

std::string FallAbility::GetDestinationState(int layer) const {
    return layer == AbilityLayers::kBase ? "Fall" : "";
}

// Also ends when gravity is switched off in mid-air.
bool FallAbility::ShouldStopAutomatically() const {
    const RigidbodyCharacterController* c = controller();
    const Rigidbody* b = c ? c->body() : nullptr;
    return !c || c->grounded() || (b && !b->useGravity());
}

}  // namespace bulwark
