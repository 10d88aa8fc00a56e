/*
 * Drives a boss whose primary fire has no life phases: each call aims, asks FireByRange and drops
 * the aim when that reports false. Enabling it announces the boss, each hit makes it the current
 * one, and its first kill ends the boss wave. It has no Update of its own, so the one it inherits
 * applies.
 */
#include "enemies/Enemy8BossTutorial.h"

#include "enemies/BossEntrance.h"
#include "enemies/EnemyHud.h"
#include "enemies/EnemyLevel.h"
#include "platform/core/World.h"
#include "shell/GameController.h"

namespace bulwark {

void Enemy8BossTutorial::Awake() {
    GenericEnemy::Awake();
    wavesController = BossEntrance::FindWavesController(world());
    // Without a current GameController the status stays null.
    if (GameController* gc = GameController::current.Get()) gameStatus = gc->GetGameStatus();
}

void Enemy8BossTutorial::OnDisable() {
    first = true;
}

void Enemy8BossTutorial::OnEnable() {
    BossEntrance::Enter(*this, first, BossEntrance::Slot::First, "DEFEAT THE SENTINEL ");
}

void Enemy8BossTutorial::LookAtTarget() {
    if (death || !target) return;
    // The base aim comes first, so the weapon transforms are pointed last, whatever the base call
    // has moved.
    GenericEnemy::LookAtTarget();
    const Vec3 aim = target->position() + targetOffset;
    for (const Ref<Transform>& w : {rightWeapon, upperWeapon, leftWeapon})
        if (Transform* tr = w.Get()) tr->LookAt(aim);
}

void Enemy8BossTutorial::ShootPrimaryWeapon(float d) {
    LookAtTarget();
    if (!FireByRange(enemyProperties.primaryWeapon, d, true)) ResetLookAtTarget();
}

void Enemy8BossTutorial::ShootSecondaryWeapon(float d) {
    LookAtTarget();
    // The tutorial boss's secondary pair stays silent while it lives.
    if (enemyLife <= 0) FireByRange(enemyProperties.secondaryWeapon, d, true);
}

void Enemy8BossTutorial::HitEnemy(float value, bool playerHit, bool critical) {
    GenericEnemy::HitEnemy(value, playerHit, critical);
    EnemyHud::TriggerWaveChangedEvent();
    EnemyLevel::currentBoss = this;
    if (GameObject* bar = lifeBarGO.Get()) bar->SetActive(false);
}

void Enemy8BossTutorial::KillEnemy(bool playerHit) {
    // Remembers the state before the base call, so a repeated kill leaves the flag of a later boss
    // wave alone.
    const bool wasDead = death;
    GenericEnemy::KillEnemy(playerHit);
    if (!wasDead) EnemyLevel::isBossWave = false;
}

}  // namespace bulwark
