#pragma once
// Aim inverse kinematics for a turning weapon: a chain of bones (root first) is turned, each by its
// share, so the aim transform's axis points at a target, each bone staying within its limit of its
// rest pose. Solved after the frame's ticks, from the pose the chain holds, so the aim follows a
// moving target without drifting away from the rest pose by more than the limits allow.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace bulwark {

class Transform;

class AimIK : public Component {
public:
    struct Bone {
        Ref<Transform> transform;
        // The share of each step this bone takes (0 keeps it still).
        float weight = 1;
        // Greatest angle from its rest rotation, degrees.
        float maxAngle = 180;
    };

    // Root first.
    std::vector<Bone> bones;
    // What must point at the target (a muzzle), and its local axis that must.
    Ref<Transform> aimTransform;
    Vec3 axis{0, 0, 1};
    // Blend of the whole solve, 0 (rest pose kept) to 1.
    float weight = 1;
    int iterations = 4;
    // Degrees per second the chain may turn by (0: at once).
    float turnSpeed = 0;

    void SetTarget(Transform* target) { target_ = target; }
    Transform* target() const { return target_.Get(); }

    // Turns the chain toward the target now (the late tick calls it).
    void Solve(float dt);
    // Degrees between the aim axis and the line from the aim transform to the target; 0 without one.
    float AngleToTarget() const;

    void Awake() override;
    void LateUpdate() override;

private:
    Ref<Transform> target_;
    std::vector<Quat> rest_;
    std::vector<Quat> start_;
};

}  // namespace bulwark
