#pragma once
// The sentinel boss: announced in the first boss slot, fires its right primary mount in long bursts
// (longer below half life) with the left one every 0.75 s, loses both primaries at 30 % life and then
// fires its secondary pair; its death clears the rest of the level and ends the boss wave.

#include "enemies/GenericEnemy.h"

namespace bulwark {

class Enemy4 : public GenericEnemy {
public:
    Ref<Transform> rightWeapon;
    Ref<Transform> leftWeapon;
    Ref<Transform> upperWeapon;
    Vec3 targetOffset{0, 0.5f, 0};
    Ref<Component> wavesController;
    GameStatus* gameStatus = nullptr;
    bool first = false;
    float t = 0, t1 = 0;
    float waitTime = 2;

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
