/*
 * Poses an enemy's legs, hips, arms and whole model from the state of its animator. Awake records
 * the rest pose of each part, and LateUpdate builds each pose from that record instead of from the
 * current transform, so small errors cannot add up over frames. OnEnable clears the fall and marks
 * the trigger counts so far as seen, which leaves NewDeath to report only later ones. The at-rest
 * flags let LateUpdate skip parts whose rest pose is already written.
 */
#include "enemies/EnemyRig.h"

#include <algorithm>
#include <cmath>

#include "platform/character/Animator.h"
#include "platform/core/World.h"

namespace bulwark {

namespace {
constexpr float kFallDegrees = 85.0f;
// fall_ gets from 0 to 1 in 0.4 seconds.
constexpr float kFallRate = 2.5f;  // of the whole fall per second
constexpr float kTuckRate = 4.0f;

Quat RestRotation(const Ref<Transform>& t) {
    return t ? t->localRotation() : Quat::Identity();
}
}  // namespace

void EnemyRig::Awake() {
    animator_ = gameObject().GetComponentInParent<Animator>();
    legRest_.clear();
    for (const Ref<Transform>& leg : legs)
        legRest_.push_back({RestRotation(leg), leg ? leg->localPosition() : Vec3{}});
    leftArm_ = {RestRotation(leftArm), {}};
    rightArm_ = {RestRotation(rightArm), {}};
    hips_ = {RestRotation(hips), hips ? hips->localPosition() : Vec3{}};
    model_ = {RestRotation(model), model ? model->localPosition() : Vec3{}};
}

// An unchanged generation ends the look early; otherwise the count of each trigger is compared
// with the one remembered. `back` is written only when some count rose, and the last one that rose
// decides it: if the first and third both did, it ends up false.
bool EnemyRig::NewDeath(const Animator& a, bool& back) {
    if (a.triggerGeneration() == seenTriggers_) return false;
    seenTriggers_ = a.triggerGeneration();
    bool any = false;
    seen_.resize(deathTriggers.size(), 0);
    for (size_t i = 0; i < deathTriggers.size(); ++i) {
        const int n = a.TriggerCount(deathTriggers[i]);
        if (n > seen_[i]) {
            any = true;
            back = i == 0;
        }
        seen_[i] = n;
    }
    return any;
}

void EnemyRig::OnEnable() {
    // Back from the pool: standing again, and only deaths from now on count.
    fall_ = 0;
    if (Transform* m = model.Get()) m->SetLocalRotation(model_.rotation);
    // The answer is dropped; the call is made for its update of seen_ and seenTriggers_.
    bool back = false;
    if (const Animator* a = animator_.Get()) NewDeath(*a, back);
}

// Works in world space, where the goal is given, then converts back to a local rotation through
// the inverse of the parent's. The weight blends from rest to aimed, so 0.5 turns the arm halfway.
bool EnemyRig::ReachFor(Transform& arm, const Rest& rest, const Vec3& goal, float weight) const {
    // The arm's own rotation moves neither its pivot nor its parent: the aim needs no rest pose first.
    if (weight > 0) {
        const Transform* parent = arm.parent();
        const Quat parentRot = parent ? parent->rotation() : Quat::Identity();
        const Quat restWorld = parentRot * rest.rotation;
        const Vec3 hang = restWorld * Vec3::Down();
        const Vec3 toGoal = (goal - arm.position()).Normalized();
        // A normalized direction has a squared length of about 1. Anything well below that means
        // the goal gave no direction, and the arm goes to rest.
        if (toGoal.SqrLength() >= 0.5f) {
            const Quat aimed = Quat::FromToRotation(hang, toGoal) * restWorld;
            arm.SetLocalRotation(parentRot.Inverse() * Quat::Slerp(restWorld, aimed, weight));
            return false;
        }
    }
    arm.SetLocalRotation(rest.rotation);
    return true;
}

void EnemyRig::LateUpdate() {
    const Animator* a = animator_.Get();
    if (!a) return;
    const float dt = Time::deltaTime();
    const float speed = a->GetFloat("speed");
    const bool jumping = a->GetBool("jump");
    const float amount = std::clamp(speed / std::max(fullSpeed, 0.01f), 0.0f, 1.0f);
    // One strideLength of travel is one full turn of the phase: at speed 4 with a stride of 1.2,
    // 0.03 seconds adds a tenth of a turn. The wrap keeps the angle small, so the sine stays
    // precise.
    phase_ = std::fmod(phase_ + speed * dt / std::max(strideLength, 0.01f) * 2.0f * kPi, 2.0f * kPi);
    const bool tucked = a->GetBool("roller") || jumping;
    tuck_ = math::MoveTowards(tuck_, tucked ? 1.0f : 0.0f, kTuckRate * dt);
    // No stride and no tuck: legs and hips in their rest pose, written once.
    const bool still = amount == 0 && tuck_ == 0;

    if (!(still && legsAtRest_)) {
        for (size_t i = 0; i < legs.size() && i < legRest_.size(); ++i)
            if (Transform* leg = legs[i].Get()) {
                const float p = i < legPhases.size() ? legPhases[i] : 0.0f;
                // The stride fades as the tuck grows: half tucked, a leg swings half as far around
                // an offset of half rollerTuck.
                const float swing = std::sin(phase_ + p) * legSwing * amount * (1 - tuck_);
                leg->SetLocalRotation(legRest_[i].rotation * Quat::Euler(swing - rollerTuck * tuck_, 0, 0));
            }
        legsAtRest_ = still;
    }
    if (!(still && hipsAtRest_)) {
        if (Transform* h = hips.Get()) {
            // The absolute sine lifts the hips twice per stride.
            const float bob = std::fabs(std::sin(phase_)) * 0.05f * amount;
            h->SetLocalPosition(hips_.position + Vec3{0, bob - rollerDrop * tuck_, 0});
        }
        hipsAtRest_ = still;
    }
    // An arm let go (weight 0) hangs at rest.
    const float leftWeight = a->GetIKPositionWeight(AvatarIKGoal::LeftHand);
    // The flag stays false after a reach, so the first frame with weight 0 still writes the rest
    // pose.
    if (!(leftWeight <= 0 && leftArmAtRest_))
        if (Transform* arm = leftArm.Get())
            leftArmAtRest_ = ReachFor(*arm, leftArm_, a->GetIKPosition(AvatarIKGoal::LeftHand), leftWeight);
    const float rightWeight = a->GetIKPositionWeight(AvatarIKGoal::RightHand);
    if (!(rightWeight <= 0 && rightArmAtRest_))
        if (Transform* arm = rightArm.Get())
            rightArmAtRest_ =
                ReachFor(*arm, rightArm_, a->GetIKPosition(AvatarIKGoal::RightHand), rightWeight);

    if (bool back = false; NewDeath(*a, back)) {
        fallSign_ = back ? -1.0f : 1.0f;
        // The tiny start value sets the fall below going; the maximum keeps a running fall from
        // starting over.
        fall_ = std::max(fall_, 0.001f);
    }
    // Over a jump the model follows an arc above the agent's straight crossing.
    jump_ = jumping && a->applyRootMotion ? jump_ + dt : 0.0f;
    const bool modelStill = jump_ == 0 && modelAtRest_;
    Transform* m = modelStill && fall_ <= 0 ? nullptr : model.Get();
    if (m && !modelStill) {
        const float p = std::min(1.0f, jump_ / std::max(jumpTime, 0.01f));
        // The parabola peaks at jumpHeight halfway: 0.3 of 0.6 seconds gives p = 0.5 and 4 * 0.5 *
        // 0.5 = 1. From p = 1 on it adds nothing.
        m->SetLocalPosition(model_.position + Vec3{0, 4 * jumpHeight * p * (1 - p), 0});
        modelAtRest_ = jump_ == 0;
    }
    if (fall_ > 0) {
        fall_ = std::min(1.0f, fall_ + kFallRate * dt);
        // Eased so it topples and lands.
        const float f = fall_ * fall_;
        if (m) m->SetLocalRotation(model_.rotation * Quat::Euler(fallSign_ * kFallDegrees * f, 0, 0));
    }
}

}  // namespace bulwark
