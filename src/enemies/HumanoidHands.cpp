/*
 * Writes hand goals and weights to the Animator it is given and keeps no state: the caller stores
 * the blend value and passes it back in on the next frame.
 */
#include "enemies/HumanoidHands.h"

#include "platform/core/Transform.h"

namespace bulwark {

float HumanoidHands::Blend(float lookAtHeight, bool handsDown, float dt) {
    // At a dt of 0.02 the step is 0.06, so a lowered hand goes from 1 to 0.94.
    return math::Lerp(lookAtHeight, handsDown ? 0.0f : 1.0f, kBlendRate * dt);
}

void HumanoidHands::Attach(Animator& animator, AvatarIKGoal hand, const Transform& handle, float weight) {
    animator.SetIKPositionWeight(hand, weight);
    animator.SetIKRotationWeight(hand, weight);
    animator.SetIKPosition(hand, handle.position());
    animator.SetIKRotation(hand, handle.rotation());
}

void HumanoidHands::Release(Animator& animator) {
    for (AvatarIKGoal hand : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
        animator.SetIKPositionWeight(hand, 0);
        animator.SetIKRotationWeight(hand, 0);
    }
}

}  // namespace bulwark
