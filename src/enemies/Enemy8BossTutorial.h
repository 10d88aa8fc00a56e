#pragma once
// The tutorial's boss: announced in the first boss slot, fires its primaries by the plain range rule
// and never its secondary pair; its death ends the boss wave.

#include "enemies/GenericEnemy.h"

namespace bulwark {

class Enemy8BossTutorial : public GenericEnemy {
public:
    Ref<Transform> rightWeapon;
    Ref<Transform> leftWeapon;
    Ref<Transform> upperWeapon;
    Vec3 targetOffset{0, 0.5f, 0};
    Ref<Component> wavesController;
    GameStatus* gameStatus = nullptr;
    bool first = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void ShootPrimaryWeapon(float distanceToTarget) override;
    void ShootSecondaryWeapon(float distanceToTarget) override;
    void LookAtTarget() override;
    void HitEnemy(float value, bool playerHit, bool critical) override;
    void KillEnemy(bool playerHit) override;
};

}  // namespace bulwark
