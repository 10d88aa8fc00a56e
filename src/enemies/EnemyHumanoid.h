#pragma once
// A two-handed humanoid: it aims with its right hand, and both hands hold the weapon through IK
// handles; while it reloads or runs the hands let go and the weapon goes down with the right hand.

#include "enemies/GenericEnemy.h"

namespace bulwark {

class EnemyHumanoid : public GenericEnemy, public AnimatorIKHandler {
public:
    Ref<Transform> leftHandPos;
    Ref<Transform> rightHandPos;
    Ref<Transform> rightHandBoneTransform;
    Ref<Transform> rightHandTransform;
    bool hasShield = false;
    Vec3 defaultWeaponPos{};
    float lookAtHeight = 0;
    bool weaponPosUpdated = false;

    void Start() override;
    void LookAtTarget() override;
    void ShootPrimaryWeapon(float distanceToTarget) override;
    void ShootSecondaryWeapon(float distanceToTarget) override;
    void KillEnemy(bool playerHit) override;
    void OnAnimatorIK(int layerIndex) override;
    void AttachHandToHandle(AvatarIKGoal hand, const Transform* handle);
};

}  // namespace bulwark
