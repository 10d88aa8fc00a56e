#pragma once
// The squad leader: announced in the intermediate boss slot; its primaries fire short bursts above
// 75 % life and long ones below, and are blown off at half life; its death ends the boss wave and
// sets the next wave's count.

#include "enemies/GenericEnemy.h"

namespace bulwark {

class Enemy7 : public GenericEnemy {
public:
    Ref<Transform> rightWeapon;
    Ref<Transform> leftWeapon;
    Ref<Transform> upperWeapon;
    Vec3 targetOffset{0.6f, 0, 0};
    Ref<Component> wavesController;
    GameStatus* gameStatus = nullptr;
    bool first = false;
    float t = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ShootPrimaryWeapon(float distanceToTarget) override;
    void ShootSecondaryWeapon(float distanceToTarget) override;
    void LookAtTarget() override;
    void HitEnemy(float value, bool playerHit, bool critical) override;
    void KillEnemy(bool playerHit) override;
};

}  // namespace bulwark
