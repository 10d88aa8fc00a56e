#pragma once
// A humanoid built of modules: its upper body and an optional second weapon turn to the target; its
// hands hold the weapon through IK handles and let go while it reloads or runs.

#include "enemies/GenericEnemy.h"

namespace bulwark {

class EnemyModularHumanoid : public GenericEnemy, public AnimatorIKHandler {
public:
    Ref<Transform> secondaryWeapon;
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
    void OnAnimatorIK(int layerIndex) override;
    void AttachHandToHandle(AvatarIKGoal hand, const Transform* handle);
};

}  // namespace bulwark
