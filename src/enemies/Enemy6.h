#pragma once
// The commander boss: announced in the second boss slot; its right primary fires above half life and
// is blown off below, its left one fires every 0.75 s above 40 % life and is blown off below; its
// upper weapon aims the secondary pair, whose right mount reloads slower below 30 % life.

#include "enemies/GenericEnemy.h"

namespace bulwark {

class Enemy6 : public GenericEnemy {
public:
    Ref<Transform> rightWeapon;
    Ref<Transform> leftWeapon;
    Ref<Transform> centralWeapon;
    Ref<Transform> upperWeapon;
    Vec3 targetOffset{0, 0.5f, 0};
    Ref<Component> wavesController;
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
};

}  // namespace bulwark
