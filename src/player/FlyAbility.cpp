/*
 * Switches the suit's rigid body between normal movement and a hover at fixed height. The start
 * saves the movement type that the stop puts back, so the two calls must come in pairs.
 */
#include "player/FlyAbility.h"

#include "platform/physics/Rigidbody.h"
#include "player/PlayerControllerNew.h"

namespace bulwark {

void FlyAbility::StartAbility() {
    Ability::StartAbility();
    Fetch();
    if (PlayerControllerNew* pc = playerControllerNew.Get()) pc->ActivateThrusters();
    RigidbodyCharacterController* c = rigidbodyCharacterController.Get();
    if (Rigidbody* body = c ? c->body() : GetComponent<Rigidbody>()) {
        body->SetUseGravity(false);
        body->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
        // Only the vertical speed is dropped; a running or falling suit keeps its horizontal
        // motion.
        const Vec3 v = body->velocity();
        body->SetVelocity({v.x, 0, v.z});
    }
    if (c) {
        setMovement = c->movementType();
        c->SetMovementType(MovementType::Combat);
    }
    // The lift moves the transform directly, as the frozen vertical axis keeps physics from
    // raising the body.
    transform().SetPosition(transform().position() + Vec3{0, lift, 0});
    if (c) c->SetUseRootMotion(false);
}

std::string FlyAbility::GetDestinationState(int layer) const {
    return layer == AbilityLayers::kAdditive ? std::string() : std::string("FlyAbility.FlyMovement");
}

void FlyAbility::AbilityStopped() {
    Ability::AbilityStopped();
    Fetch();
    if (PlayerControllerNew* pc = playerControllerNew.Get()) pc->DeActivateThrusters();
    RigidbodyCharacterController* c = rigidbodyCharacterController.Get();
    if (c) c->SetMovementType(setMovement);
    if (Rigidbody* body = c ? c->body() : GetComponent<Rigidbody>()) {
        body->SetUseGravity(true);
        // Leaving out the vertical freeze here is what lets the downward push below take effect,
        // while rotation stays locked.
        body->SetConstraints(RigidbodyConstraints::FreezeRotation);
        body->AddForce({0, -dropSpeed, 0}, ForceMode::VelocityChange);
    }
    if (c) c->SetUseRootMotion(true);
}

}  // namespace bulwark
