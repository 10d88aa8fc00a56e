/*
 * Adapts the common enemy to a boss: entrance, firing and hand placement are passed to shared
 * helpers, while this class keeps the state they work on. Each primary shot first aims the body,
 * then sets the bursts, then picks the opening delay. Hits and death go through the base class
 * first and then update the boss state in EnemyLevel.
 */
#include "enemies/SpiderShield.h"

#include "enemies/BossEntrance.h"
#include "enemies/BossFiring.h"
#include "enemies/EnemyHud.h"
#include "enemies/EnemyLevel.h"
#include "enemies/HumanoidHands.h"
#include "platform/core/World.h"

namespace bulwark {

namespace {
constexpr float kOpeningDelay = 5.0f;
constexpr float kOpeningDelayBelowHalf = 1.0f;
}  // namespace

void SpiderShield::Awake() {
    GenericEnemy::Awake();
    wavesController = BossEntrance::FindWavesController(world());
}

void SpiderShield::OnDisable() {
    // Starts as false and is set on the way out, so the next OnEnable hands true to
    // BossEntrance::Enter.
    first = true;
}

void SpiderShield::OnEnable() {
    BossEntrance::Enter(*this, first, BossEntrance::Slot::First, "DEFEAT THE SENTINEL ");
}

void SpiderShield::LookAtTarget() {
    if (death || !target) return;
    if (Transform* top = enemyTopBody.Get()) top->LookAt(AimPoint());
    TurnTowardTarget(transform());
}

void SpiderShield::ShootPrimaryWeapon(float d) {
    LookAtTarget();
    BossFiring::SetBursts(*this);
    // Chosen anew on each call, so the delay drops from 5 s to 1 s as soon as life falls below the
    // long-burst threshold.
    const float delay = LifeBelow(BossFiring::kLongBurstBelow) ? kOpeningDelayBelowHalf : kOpeningDelay;
    BossFiring::Primary(*this, d, {t, t1}, delay);
}

void SpiderShield::ShootSecondaryWeapon(float d) {
    BossFiring::Secondary(*this, d);
}

void SpiderShield::HitEnemy(float value, bool playerHit, bool critical) {
    GenericEnemy::HitEnemy(value, playerHit, critical);
    EnemyHud::TriggerWaveChangedEvent();
    EnemyLevel::currentBoss = this;
    // Done after the base call, so the bar ends up hidden whatever that call did to it.
    if (GameObject* bar = lifeBarGO.Get()) bar->SetActive(false);
}

void SpiderShield::KillEnemy(bool playerHit) {
    // Read before the base call can change it: a repeated kill of a dead boss must not clear a
    // flag that a later boss wave may have set.
    const bool wasDead = death;
    GenericEnemy::KillEnemy(playerHit);
    if (!wasDead) EnemyLevel::isBossWave = false;
}

void SpiderShield::OnAnimatorIK(int) {
    if (!enemyAnimator) return;
    // The result is stored back, so the blend carries on from frame to frame; it has to be updated
    // before the hand is attached with it.
    lookAtHeight = HumanoidHands::Blend(lookAtHeight, isReloading || isRunning, Time::deltaTime());
    if (Transform* handle = leftHandPos.Get()) AttachHandToHandle(AvatarIKGoal::LeftHand, handle);
}

void SpiderShield::AttachHandToHandle(AvatarIKGoal hand, const Transform* handle) {
    Animator* a = enemyAnimator.Get();
    if (!a || !handle) return;
    // The shield's own hand stays where the shield holds it.
    if (hand == AvatarIKGoal::LeftHand && hasShield) return;
    HumanoidHands::Attach(*a, hand, *handle, lookAtHeight);
}

}  // namespace bulwark
