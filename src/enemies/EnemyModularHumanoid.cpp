/*
 * Turns the upper body, the second weapon and the whole figure to the target, and blends the hands
 * between their animated place and the weapon. OnAnimatorIK updates lookAtHeight first, so the
 * hand placing and the attachments after it use the same new weight. Unlike aiming, the IK pass
 * needs no target.
 */
#include "enemies/EnemyModularHumanoid.h"

#include "enemies/HumanoidHands.h"
#include "platform/core/World.h"

namespace bulwark {

void EnemyModularHumanoid::Start() {
    GenericEnemy::Start();
    if (Transform* top = enemyTopBody.Get()) defaultWeaponPos = top->localPosition();
}

void EnemyModularHumanoid::LookAtTarget() {
    if (death || !target) return;
    // A missing part is skipped and the whole figure still turns.
    for (const Ref<Transform>& part : {enemyTopBody, secondaryWeapon})
        if (Transform* tr = part.Get()) TurnTowardTarget(*tr);
    TurnTowardTarget(transform());
}

void EnemyModularHumanoid::ShootPrimaryWeapon(float d) {
    if (!isReloading) LookAtTarget();
    FireByRange(enemyProperties.primaryWeapon, d);
}

void EnemyModularHumanoid::ShootSecondaryWeapon(float d) {
    if (!FireByRange(enemyProperties.secondaryWeapon, d)) ResetLookAtTarget();
}

void EnemyModularHumanoid::OnAnimatorIK(int) {
    if (!enemyAnimator) return;
    lookAtHeight = HumanoidHands::Blend(lookAtHeight, isReloading || isRunning, Time::deltaTime());
    if (Transform* hand = rightHandTransform.Get())
        if (Transform* bone = rightHandBoneTransform.Get(); bone && rightHandPos) {
            // Only the position is blended: at weight 0.5 the hand is halfway to rightHandPos, yet
            // it takes the bone's rotation in full.
            hand->SetPosition(
                Vec3::Lerp(bone->position(), rightHandPos->position(), math::Clamp01(lookAtHeight)));
            hand->SetRotation(bone->rotation());
        }
    if (Transform* left = leftHandPos.Get()) AttachHandToHandle(AvatarIKGoal::LeftHand, left);
    if (Transform* right = rightHandPos.Get()) AttachHandToHandle(AvatarIKGoal::RightHand, right);
}

void EnemyModularHumanoid::AttachHandToHandle(AvatarIKGoal hand, const Transform* handle) {
    Animator* a = enemyAnimator.Get();
    if (!a || !handle) return;
    // With a shield the left hand is not attached at all, while the right one still follows the
    // weight.
    if (hand == AvatarIKGoal::LeftHand && hasShield) return;
    HumanoidHands::Attach(*a, hand, *handle, lookAtHeight);
}

}  // namespace bulwark
