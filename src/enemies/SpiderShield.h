#pragma once
// The shielded spider boss: announced in the first boss slot, phased primary fire after a 5 s opening
// delay, its secondary pair at 30 % life; its left hand holds the shield's handle.

#include "enemies/GenericEnemy.h"

namespace bulwark {

class SpiderShield : public GenericEnemy, public AnimatorIKHandler {
public:
    Vec3 targetOffset{0, 0.5f, 0};
    Ref<Component> wavesController;
    GameStatus* gameStatus = nullptr;
    bool first = false;
    Ref<Transform> leftHandPos;
    bool hasShield = false;
    float lookAtHeight = 0;
    float t = 0, t1 = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void ShootPrimaryWeapon(float distanceToTarget) override;
    void ShootSecondaryWeapon(float distanceToTarget) override;
    void LookAtTarget() override;
    void HitEnemy(float value, bool playerHit, bool critical) override;
    void KillEnemy(bool playerHit) override;
    void OnAnimatorIK(int layerIndex) override;
    void AttachHandToHandle(AvatarIKGoal hand, const Transform* handle);
};

}  // namespace bulwark
