/*
 * Drives a boss that turns its body and weapon transforms to the target, then leaves the
 * life-based firing to BossFiring. Its own t and t1 are passed by reference, so the opening delay
 * and the left gate carry on between calls. Each hit makes it the current boss and raises the
 * wave-changed event.
 */
#include "enemies/Enemy4.h"

#include "enemies/BossEntrance.h"
#include "enemies/BossFiring.h"
#include "enemies/EnemyHud.h"
#include "enemies/EnemyLevel.h"
#include "enemies/WeaponProperties.h"
#include "platform/core/World.h"

namespace bulwark {

namespace {
constexpr float kShortWaitBelowHalf = 1.0f;
constexpr float kWaitAfterFirstShots = 0.75f;
}  // namespace

void Enemy4::Awake() {
    GenericEnemy::Awake();
    wavesController = BossEntrance::FindWavesController(world());
}

void Enemy4::OnDisable() {
    first = true;
}

void Enemy4::OnEnable() {
    BossEntrance::ShowOnRadar(*this);
    BossEntrance::Enter(*this, first, BossEntrance::Slot::First, "DEFEAT THE SENTINEL ");
}

void Enemy4::Update() {
    BossUpdate(false);
}

void Enemy4::LookAtTarget() {
    if (death || !target) return;
    const Vec3 aim = AimPoint();
    for (const Ref<Transform>& w : {rightWeapon, leftWeapon, upperWeapon})
        if (Transform* tr = w.Get()) tr->LookAt(aim);
    TurnTowardTarget(transform());
}

void Enemy4::ShootPrimaryWeapon(float d) {
    LookAtTarget();
    BossFiring::SetBursts(*this);
    // Set before Primary runs, so a boss that drops below half life with t at 1.2 stops waiting at
    // once: the limit is now 1, not 2.
    if (LifeBelow(BossFiring::kLongBurstBelow)) waitTime = kShortWaitBelowHalf;
    if (BossFiring::Primary(*this, d, {t, t1}, waitTime)) waitTime = kWaitAfterFirstShots;
}

void Enemy4::ShootSecondaryWeapon(float d) {
    BossFiring::Secondary(*this, d);
}

void Enemy4::HitEnemy(float value, bool playerHit, bool critical) {
    GenericEnemy::HitEnemy(value, playerHit, critical);
    EnemyHud::TriggerWaveChangedEvent();
    EnemyLevel::currentBoss = this;
}

void Enemy4::KillEnemy(bool playerHit) {
    // Read before the base call, which may set it, so a repeated kill does not clear the level
    // again.
    const bool wasDead = death;
    GenericEnemy::KillEnemy(playerHit);
    if (wasDead) return;
    if (EnemyLevel* level = Level()) level->KillRemainingEnemies();
    EnemyLevel::isBossWave = false;
}

}  // namespace bulwark
