#pragma once
// The hand inverse kinematics the weapon-holding enemies share: the blend that lowers the hands while
// the enemy reloads or runs and raises them again, and a hand's goal on its handle.

#include "platform/character/Animator.h"

namespace bulwark {

class Transform;

class HumanoidHands {
public:
    // The IK blend one frame on: toward 0 while the hands are down, toward 1 otherwise.
    static float Blend(float lookAtHeight, bool handsDown, float dt);
    // The hand's position and rotation goals on `handle`, both with `weight`.
    static void Attach(Animator& animator, AvatarIKGoal hand, const Transform& handle, float weight);
    // Both hands' goal weights to 0 (a dead humanoid's hands go limp).
    static void Release(Animator& animator);

    // Blend factor per second.
    static constexpr float kBlendRate = 3.0f;
};

}  // namespace bulwark
