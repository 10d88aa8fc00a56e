/*
 * LateUpdate reads the animator's speed, layer 0 state and goals, and rebuilds the pose from the
 * rest transforms stored in Awake. Speed drives a step phase, while crouch_, tuck_ and fly_ ease
 * between 0 and 1 and weight the bends added by Pose. The body and swinging limbs come first; the
 * arm and head goals are then laid over them. Without an animator the bones are left alone.
 */
#include "platform/character/CharacterRig.h"

#include <algorithm>
#include <cmath>

#include "platform/character/Animator.h"
#include "platform/core/World.h"

namespace bulwark {

namespace {

// During a transition the state being entered counts, so a pose starts to change with the
// crossfade and not after it.
bool Playing(const Animator& a, std::string_view state) {
    const Animator::Layer* l = a.GetLayer(0);
    if (!l) return false;
    return l->nextState.empty() ? l->currentState == state : l->nextState == state;
}

bool PlayingAnyPrefix(const Animator& a, const std::vector<std::string>& prefixes) {
    const Animator::Layer* l = a.GetLayer(0);
    if (!l) return false;
    const std::string& s = l->nextState.empty() ? l->currentState : l->nextState;
    // A position of 0 from rfind means the name starts with the prefix: "Fly" matches "Fly.Loop".
    // An empty list matches nothing.
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&s](const std::string& prefix) { return s.rfind(prefix, 0) == 0; });
}

float Approach(float value, float target, float rate, float dt) {
    return math::MoveTowards(value, target, rate * dt);
}

}  // namespace

CharacterRig::Rest CharacterRig::RestOf(const Ref<Transform>& t) {
    if (!t) return {};
    return {t->localRotation(), t->localPosition()};
}

void CharacterRig::Awake() {
    animator_ = gameObject().GetComponentInParent<Animator>();
    hips_ = RestOf(hips);
    torso_ = RestOf(torso);
    head_ = RestOf(head);
    leftArm_ = RestOf(leftArm);
    rightArm_ = RestOf(rightArm);
    leftLeg_ = RestOf(leftLeg);
    rightLeg_ = RestOf(rightLeg);
}

// Starts from the stored rest rotation and not the current one; otherwise the extra turn would add
// up frame after frame.
void CharacterRig::Pose(const Ref<Transform>& bone, const Rest& rest, const Quat& extra) const {
    if (Transform* b = bone.Get()) b->SetLocalRotation(rest.rotation * extra);
}

// Works from the arm's current rotation, so Pose must have set the swing first. The aim is found
// in world space, blended by the weight, and taken back into the parent's frame.
void CharacterRig::ReachFor(const Animator& a, const Ref<Transform>& bone, AvatarIKGoal goal) const {
    const float w = a.GetIKPositionWeight(goal);
    Transform* arm = bone.Get();
    if (!arm || w <= 0) return;
    const Transform* parent = arm->parent();
    const Quat parentRot = parent ? parent->rotation() : Quat::Identity();
    const Quat swungWorld = parentRot * arm->localRotation();
    const Vec3 hang = swungWorld * Vec3::Down();
    const Vec3 toGoal = (a.GetIKPosition(goal) - arm->position()).Normalized();
    // A unit vector has length 1, so this catches only the zero vector of a goal lying on the
    // joint, which gives no direction.
    if (toGoal.SqrLength() < 0.5f) return;
    const Quat aimedWorld = Quat::FromToRotation(hang, toGoal) * swungWorld;
    arm->SetLocalRotation(parentRot.Inverse() * Quat::Slerp(swungWorld, aimedWorld, w));
}

void CharacterRig::LateUpdate() {
    const Animator* a = animator_.Get();
    if (!a) return;
    const float dt = Time::deltaTime();
    const float speed = a->GetFloat("Speed");
    const float amount = std::clamp(speed / std::max(fullSpeed, 0.01f), 0.0f, 1.0f);
    // At speed 1.4 and stride 1.4 the phase gains one full turn per second; wrapping keeps it
    // small, so the sine stays precise.
    phase_ = std::fmod(phase_ + speed * dt / std::max(strideLength, 0.01f) * 2.0f * kPi, 2.0f * kPi);

    // The rates are per second: a full crouch takes 0.25 s, flight a third of a second and the
    // tuck a sixth.
    crouch_ = Approach(crouch_, Playing(*a, "Cover.Idle") ? 1.0f : 0.0f, 4.0f, dt);
    const bool airborne = Playing(*a, "Fall") || Playing(*a, "Jump");
    fly_ = Approach(fly_, PlayingAnyPrefix(*a, flightStates) ? 1.0f : 0.0f, 3.0f, dt);
    tuck_ = Approach(tuck_, airborne ? 1.0f : 0.0f, 6.0f, dt);

    // At speed 2 with fullSpeed 4 the legs reach 17.5 of their 35 degrees; a full crouch stops the
    // swing.
    const float swing = std::sin(phase_) * amount * (1.0f - crouch_);
    const float legs = swing * legSwing;
    const float arms = swing * armSwing;
    // Thighs forward in the crouch, a little apart in the air, trailing back while flying.
    const float legBend = -55.0f * crouch_ - 15.0f * tuck_ + 20.0f * fly_;
    // The legs take opposite signs, and each arm swings against the leg on its own side.
    Pose(leftLeg, leftLeg_, Quat::Euler(legBend + legs, 0, -6.0f * tuck_));
    Pose(rightLeg, rightLeg_, Quat::Euler(legBend - legs, 0, 6.0f * tuck_));
    Pose(leftArm, leftArm_, Quat::Euler(-arms - 10.0f * crouch_, 0, -12.0f * fly_));
    Pose(torso, torso_, Quat::Euler(18.0f * crouch_ + 8.0f * amount + 10.0f * fly_, 0, 0));
    if (Transform* h = hips.Get()) {
        // The absolute sine peaks twice per cycle, giving one rise of up to 0.04 for each step.
        const float bob = std::fabs(std::sin(phase_)) * 0.04f * amount;
        h->SetLocalPosition(hips_.position + Vec3{0, bob - crouchDrop * crouch_, 0});
    }

    // The right arm swings, then each arm turns towards its hand's goal by the goal's weight.
    Pose(rightArm, rightArm_, Quat::Euler(arms - 10.0f * crouch_, 0, 12.0f * fly_));
    // Runs after hips and torso are posed, since moving a parent bone would spoil an aim already
    // made.
    ReachFor(*a, rightArm, AvatarIKGoal::RightHand);
    ReachFor(*a, leftArm, AvatarIKGoal::LeftHand);

    // The head turns towards the look-at goal within comfortable limits.
    Pose(head, head_, Quat::Identity());
    const float lw = a->lookAtWeight();
    if (Transform* h = head.Get(); h && lw > 0) {
        const Transform* parent = h->parent();
        const Quat parentRot = parent ? parent->rotation() : Quat::Identity();
        // In the parent's frame, a goal at (0, 1, 1) gives a pitch of -45, clamped to -40; a
        // weight of 0.5 makes it -20.
        const Vec3 local = parentRot.Inverse() * (a->lookAtPosition() - h->position());
        if (local.SqrLength() > 1e-4f) {
            const float yawDeg = std::clamp(std::atan2(local.x, local.z) * kRad2Deg, -70.0f, 70.0f);
            const float flat = std::sqrt(local.x * local.x + local.z * local.z);
            const float pitchDeg = std::clamp(-std::atan2(local.y, flat) * kRad2Deg, -40.0f, 40.0f);
            h->SetLocalRotation(head_.rotation * Quat::Euler(pitchDeg * lw, yawDeg * lw, 0));
        }
    }
}

}  // namespace bulwark
