/*
 * Turns a chain of bones, one at a time over several passes, until an aim axis points at a target.
 * Awake records the rest rotations, and LateUpdate hands the frame time to Solve, which limits
 * each bone against its rest and, with a turn speed, against the pose at entry. rest_ and start_
 * match bones by index, so reordering bones after Awake would mix up their limits.
 */
#include "platform/character/AimIK.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace bulwark {

void AimIK::Awake() {
    rest_.clear();
    for (const Bone& b : bones)
        rest_.push_back(b.transform ? b.transform->localRotation() : Quat::Identity());
}

void AimIK::LateUpdate() {
    Solve(Time::deltaTime());
}

float AimIK::AngleToTarget() const {
    const Transform* aim = aimTransform.Get();
    const Transform* t = target_.Get();
    if (!aim || !t) return 0;
    return Vec3::Angle(aim->TransformDirection(axis), t->position() - aim->position());
}

void AimIK::Solve(float dt) {
    Transform* aim = aimTransform.Get();
    const Transform* t = target_.Get();
    if (!aim || !t || weight <= 0) return;
    // Bones added after waking take their pose of the first solve as rest.
    while (rest_.size() < bones.size()) {
        const Bone& b = bones[rest_.size()];
        rest_.push_back(b.transform ? b.transform->localRotation() : Quat::Identity());
    }
    const Vec3 goal = t->position();
    // A limited turn speed solves the whole way and then moves each bone only part of it.
    if (turnSpeed > 0) {
        start_.clear();
        for (const Bone& b : bones)
            start_.push_back(b.transform ? b.transform->localRotation() : Quat::Identity());
    }
    for (int it = 0; it < iterations; ++it) {
        for (size_t i = 0; i < bones.size(); ++i) {
            Transform* bone = bones[i].transform.Get();
            if (!bone) continue;
            // Read afresh for each bone, because turning the one before may have moved the aim
            // transform.
            const Vec3 from = aim->TransformDirection(axis);
            const Vec3 to = goal - aim->position();
            if (to.SqrLength() < 1e-8f || from.SqrLength() < 1e-8f) return;
            // With both weights at 0.5 the share is 0.25, so an error of 40 degrees gives this
            // bone a step of 10.
            const float share = std::clamp(bones[i].weight * weight, 0.0f, 1.0f);
            const Quat step = Quat::Slerp(Quat::Identity(), Quat::FromToRotation(from, to), share);
            const Transform* parent = bone->parent();
            const Quat parentRotation = parent ? parent->rotation() : Quat::Identity();
            // The step is a world-space turn, so it multiplies on the left; the parent's inverse
            // brings the result back to local space.
            Quat wanted = parentRotation.Inverse() * (step * bone->rotation());
            // Within the bone's limit of its rest pose.
            const Quat& rest = rest_[i];
            const float fromRest = Quat::Angle(rest, wanted);
            // Wanted 45 degrees from rest with a limit of 30, the slerp takes 30/45 of the way.
            // The second test avoids dividing by a near-zero angle.
            if (fromRest > bones[i].maxAngle && fromRest > 1e-4f)
                wanted = Quat::Slerp(rest, wanted, bones[i].maxAngle / fromRest);
            bone->SetLocalRotation(wanted);
        }
    }
    if (turnSpeed <= 0) return;
    // At 90 degrees per second and a dt of 0.02 each bone ends at most 1.8 degrees from its pose
    // at entry.
    for (size_t i = 0; i < bones.size() && i < start_.size(); ++i)
        if (Transform* bone = bones[i].transform.Get())
            bone->SetLocalRotation(Quat::RotateTowards(start_[i], bone->localRotation(), turnSpeed * dt));
}

}  // namespace bulwark
