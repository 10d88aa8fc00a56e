/*
 * Drives a boss that loses its primary mounts one after the other as its life falls, while the
 * secondary pair follows range rules of its own. ShootPrimaryWeapon aims the body and the weapon
 * transforms; ShootSecondaryWeapon aims just the upper one, without turning the body. The timer t
 * advances only in primary calls that get as far as the left mount.
 */
#include "enemies/Enemy6.h"

#include "enemies/BossEntrance.h"
#include "enemies/BossFiring.h"
#include "enemies/EnemyHud.h"
#include "enemies/EnemyLevel.h"
#include "enemies/WeaponProperties.h"
#include "platform/core/World.h"

namespace bulwark {

namespace {
constexpr float kRightLostAt = 0.5f;
constexpr float kLeftLostAt = 0.4f;
constexpr float kSlowReloadBelow = 0.3f;
constexpr float kSlowReload = 3.0f;
}  // namespace

void Enemy6::Awake() {
    GenericEnemy::Awake();
    wavesController = BossEntrance::FindWavesController(world());
}

void Enemy6::OnDisable() {
    first = true;
}

void Enemy6::OnEnable() {
    BossEntrance::ShowOnRadar(*this);
    BossEntrance::Enter(*this, first, BossEntrance::Slot::Second, "DEFEAT THE COMMANDER ");
}

void Enemy6::Update() {
    BossUpdate(true);
}

void Enemy6::LookAtTarget() {
    if (death || !target) return;
    const Vec3 aim = AimPoint();
    for (const Ref<Transform>& w : {rightWeapon, leftWeapon, upperWeapon, centralWeapon})
        if (Transform* tr = w.Get()) tr->LookAt(aim);
    TurnTowardTarget(transform());
}

void Enemy6::ShootPrimaryWeapon(float d) {
    const WeaponEquipped& pair = enemyProperties.primaryWeapon;
    // With ranges of 10 left and 20 right, a distance of 15 passes here and the right mount can
    // fire, but the left one is held back by its own range check below.
    if (!(pair.weaponRangeLeft <= pair.weaponRangeRight && d <= pair.weaponRangeRight)) return;
    LookAtTarget();
    LookAtTarget();
    WeaponProperties* right = pair.rightWeapon.Get();
    WeaponProperties* left = pair.leftWeapon.Get();
    if (!right) {
        ResetLookAtTarget();
        return;
    }
    if (!LifeAtMost(kRightLostAt)) {
        right->FireWeapon();
    } else {
        FrameLog("EXPLODE RIGHT WEAPON");
        BossEntrance::WreckOnce(*this, right);
    }
    if (t < BossFiring::kLeftGate) {
        t += Time::deltaTime();
        return;
    }
    if (!LifeAtMost(kLeftLostAt)) {
        if (d <= pair.weaponRangeLeft && left) left->FireWeapon();
        // The gate restarts even when the left mount was out of range, so that turn is lost and
        // the next one comes after another 0.75 s of calls.
        t = 0;
    } else {
        // t is not reset here, so the next call that gets this far comes straight back to
        // WreckOnce.
        BossEntrance::WreckOnce(*this, left);
    }
}

void Enemy6::ShootSecondaryWeapon(float d) {
    if (Transform* upper = upperWeapon.Get(); upper && target)
        upper->LookAt(target->position() + targetOffset);
    const WeaponEquipped& pair = enemyProperties.secondaryWeapon;
    WeaponProperties* left = pair.leftWeapon.Get();
    WeaponProperties* right = pair.rightWeapon.Get();
    // The longer reload is written before the mounts are asked to fire, and this method does not
    // put the old value back.
    if (right && LifeBelow(kSlowReloadBelow)) right->reloadingTime = kSlowReload;
    const float rangeL = pair.weaponRangeLeft, rangeR = pair.weaponRangeRight;
    if (rangeL <= rangeR && d <= rangeR) {
        if (right) right->FireWeapon();
        if (d <= rangeL && left && !LifeAtMost(kSlowReloadBelow)) left->FireWeapon();
    } else if (d <= rangeL && rangeL > rangeR) {
        if (left) left->FireWeapon();
        if (d <= rangeR && right) right->FireWeapon();
    }
}

void Enemy6::HitEnemy(float value, bool playerHit, bool critical) {
    GenericEnemy::HitEnemy(value, playerHit, critical);
    EnemyHud::TriggerWaveChangedEvent();
    EnemyLevel::currentBoss = this;
    // Done after the base hit, so the bar ends up hidden even if the base call showed it.
    if (GameObject* bar = lifeBarGO.Get()) bar->SetActive(false);
}

}  // namespace bulwark
