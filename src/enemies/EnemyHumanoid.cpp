/*
 * Poses a humanoid around its weapon: the shooting calls turn the body, while the IK pass moves
 * the hands and the weapon. One weight, lookAtHeight, decides how far the hands hold on, and
 * weaponPosUpdated records whether the weapon currently hangs on the hand. Start must record the
 * weapon's resting place before the IK pass can bring it back there. Death fades out the arm
 * layers and releases the hands.
 */
#include "enemies/EnemyHumanoid.h"

#include <cstdio>

#include "enemies/HumanoidHands.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bulwark {

namespace {
// The two animation layers that carry the weapon-holding arms.
constexpr int kArmLayers[] = {1, 2};

// Layers the animator lacks are skipped: with a layer count of 2 only layer 1 is set.
void SetArmLayers(Animator* a, float weight) {
    if (!a) return;
    for (int layer : kArmLayers)
        if (layer < a->layerCount()) a->SetLayerWeight(layer, weight);
}
}  // namespace

void EnemyHumanoid::Start() {
    GenericEnemy::Start();
    if (Transform* top = enemyTopBody.Get()) defaultWeaponPos = top->localPosition();
    SetArmLayers(enemyAnimator.Get(), 1);
}

void EnemyHumanoid::LookAtTarget() {
    if (death || !target) return;
    Transform* hand = rightHandTransform.Get();
    if (!hand) return;
    if (Transform* top = enemyTopBody.Get()) top->SetRotation(hand->rotation());
    const Vec3 direction = AimPoint() - hand->position();
    // Closer than about 0.001 units the direction is too short to give a heading.
    if (direction.SqrLength() < 1e-6f) return;
    const float clock = static_cast<float>(world().time().time);
    transform().SetRotation(
        Quat::RotateTowards(transform().rotation(), Quat::LookRotation(direction), 2 * clock));
}

void EnemyHumanoid::ShootPrimaryWeapon(float d) {
    // While reloading the figure is not aimed, though the weapons are still asked to fire.
    if (!isReloading) LookAtTarget();
    FireByRange(enemyProperties.primaryWeapon, d);
}

void EnemyHumanoid::ShootSecondaryWeapon(float d) {
    if (!FireByRange(enemyProperties.secondaryWeapon, d)) ResetLookAtTarget();
}

void EnemyHumanoid::KillEnemy(bool playerHit) {
    GenericEnemy::KillEnemy(playerHit);
    if (Animator* a = enemyAnimator.Get()) {
        SetArmLayers(a, 0);
        HumanoidHands::Release(*a);
    }
}

void EnemyHumanoid::OnAnimatorIK(int) {
    if (!enemyAnimator || !target) return;
    Transform* top = enemyTopBody.Get();
    Transform* hand = rightHandTransform.Get();
    const float dt = Time::deltaTime();
    if (isReloading || isRunning) {
        lookAtHeight = HumanoidHands::Blend(lookAtHeight, true, dt);
        // The weapon goes down with the hand.
        if (!weaponPosUpdated && top && hand) {
            const Vec3 p = top->position();
            char buf[96];
            std::snprintf(buf, sizeof(buf), "(%.2f, %.2f, %.2f)", static_cast<double>(p.x),
                          static_cast<double>(p.y), static_cast<double>(p.z));
            Log::Info(buf);
            top->SetParent(hand);
            top->LookAt(AimPoint());
            // Set so that the weapon is logged and reparented once per reload or run, not on each
            // pass.
            weaponPosUpdated = true;
        }
    } else {
        lookAtHeight = HumanoidHands::Blend(lookAtHeight, false, dt);
        if (weaponPosUpdated && top) {
            // Comes before the Lerp below, because a local position is measured in the parent's
            // space and would otherwise be taken relative to the hand.
            top->SetParent(&transform());
            weaponPosUpdated = false;
        }
        // Each pass starts from the current place: a weight of 0.5 halves the remaining distance,
        // and 1 lands on the default.
        if (top)
            top->SetLocalPosition(
                Vec3::Lerp(top->localPosition(), defaultWeaponPos, math::Clamp01(lookAtHeight)));
    }
    // Weight 0 leaves the hand on its bone, 1 puts it on rightHandPos, and 0.25 moves it a quarter
    // of the way.
    if (hand)
        if (Transform* bone = rightHandBoneTransform.Get(); bone && rightHandPos)
            hand->SetPosition(
                Vec3::Lerp(bone->position(), rightHandPos->position(), math::Clamp01(lookAtHeight)));
    if (Transform* left = leftHandPos.Get()) AttachHandToHandle(AvatarIKGoal::LeftHand, left);
    if (Transform* right = rightHandPos.Get()) AttachHandToHandle(AvatarIKGoal::RightHand, right);
}

void EnemyHumanoid::AttachHandToHandle(AvatarIKGoal hand, const Transform* handle) {
    Animator* a = enemyAnimator.Get();
    if (!a || !handle) return;
    // A shield bearer keeps both hands at full weight even while it reloads or runs.
    HumanoidHands::Attach(*a, hand, *handle, hasShield ? 1.0f : lookAtHeight);
}

}  // namespace bulwark
