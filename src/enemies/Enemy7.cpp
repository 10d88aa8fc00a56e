/*
 * Drives a boss whose primary mounts get their burst size from its life on each primary call,
 * before the range and wreck checks. The left mount uses BossFiring's gate length but the boss's
 * own timer t, and the secondary pair follows the plain range rule. A death during a boss wave
 * prepares the counters for the next wave; outside one it does nothing beyond the base kill.
 */
#include "enemies/Enemy7.h"

#include "enemies/BossEntrance.h"
#include "enemies/BossFiring.h"
#include "enemies/EnemyHud.h"
#include "enemies/EnemyLevel.h"
#include "enemies/WeaponProperties.h"
#include "platform/core/World.h"

namespace bulwark {

namespace {
constexpr float kShortBurstsAbove = 0.75f;
constexpr float kRightShort = 9, kLeftShort = 6, kRightLong = 22, kLeftLong = 15;
constexpr float kWreckAt = 0.5f;
// The wave after the squad leader.
constexpr int kNextWaveEnemies = 22;
}  // namespace

void Enemy7::Awake() {
    GenericEnemy::Awake();
    wavesController = BossEntrance::FindWavesController(world());
    first = false;
}

void Enemy7::OnDisable() {
    first = true;
}

void Enemy7::OnEnable() {
    BossEntrance::ShowOnRadar(*this);
    BossEntrance::Enter(*this, first, BossEntrance::Slot::Intermediate, "DEFEAT THE SQUAD LEADER");
}

void Enemy7::Update() {
    BossUpdate(true);
}

void Enemy7::LookAtTarget() {
    if (death || !target) return;
    const Vec3 aim = AimPoint();
    for (const Ref<Transform>& w : {rightWeapon, leftWeapon, upperWeapon})
        if (Transform* tr = w.Get()) tr->LookAt(aim);
    TurnTowardTarget(transform());
}

void Enemy7::ShootPrimaryWeapon(float d) {
    LookAtTarget();
    const WeaponEquipped& pair = enemyProperties.primaryWeapon;
    WeaponProperties* right = pair.rightWeapon.Get();
    WeaponProperties* left = pair.leftWeapon.Get();
    // At 0.8 life the right and left mounts get 9 and 6 rounds; at exactly 0.75 they already get
    // 22 and 15.
    const bool shortBursts = !LifeAtMost(kShortBurstsAbove);
    if (right) right->ammo = shortBursts ? kRightShort : kRightLong;
    if (left) left->ammo = shortBursts ? kLeftShort : kLeftLong;
    if (!(pair.weaponRangeLeft <= pair.weaponRangeRight && d <= pair.weaponRangeRight)) return;
    // Checked after the range test, so the mounts are wrecked only with the target in range, even
    // if life fell to half earlier.
    if (LifeAtMost(kWreckAt)) {
        BossEntrance::WreckOnce(*this, left);
        BossEntrance::WreckOnce(*this, right);
        ResetLookAtTarget();
        return;
    }
    LookAtTarget();
    if (!right) return;
    right->FireWeapon();
    // The right mount has been asked to fire by now; this early return holds back only the left
    // one.
    if (t < BossFiring::kLeftGate) {
        t += Time::deltaTime();
        return;
    }
    if (d <= pair.weaponRangeLeft && left) left->FireWeapon();
    // Reset whether or not the left mount fired, so a turn spent out of range costs it a full
    // gate.
    t = 0;
}

void Enemy7::ShootSecondaryWeapon(float d) {
    FireByRange(enemyProperties.secondaryWeapon, d);
}

void Enemy7::HitEnemy(float value, bool playerHit, bool critical) {
    GenericEnemy::HitEnemy(value, playerHit, critical);
    EnemyHud::TriggerWaveChangedEvent();
}

void Enemy7::KillEnemy(bool playerHit) {
    // Taken before the base call, which may set death: a second kill must not restart the next
    // wave's count.
    const bool wasDead = death;
    GenericEnemy::KillEnemy(playerHit);
    if (wasDead || !EnemyLevel::isBossWave) return;
    EnemyLevel::isBossWave = false;
    EnemyHud::enemiesOnCurrentWave = kNextWaveEnemies;
    // A bare reset would leave the objective's target counting the kills before it.
    if (EnemyLevel* level = EnemyLevel::Find())
        level->RestartKillCounter();
    else
        EnemyHud::enemyKills = 0;
}

}  // namespace bulwark
