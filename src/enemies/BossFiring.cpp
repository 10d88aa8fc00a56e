/*
 * Fires a boss's two weapon pairs according to its remaining life and the distance to its target.
 * The elapsed times belong to the caller and Timers only refers to them, so nothing about a single
 * boss is kept here. Primary and Secondary share the life limit kWreckAt, so the second pair
 * starts where the first one stops.
 */
#include "enemies/BossFiring.h"

#include "enemies/BossEntrance.h"
#include "enemies/GenericEnemy.h"
#include "enemies/WeaponProperties.h"
#include "platform/core/World.h"

namespace bulwark {

namespace {
constexpr float kWreckAt = 0.3f;
}  // namespace

bool BossFiring::Primary(GenericEnemy& boss, float d, Timers timers, float openingDelay) {
    const WeaponEquipped& pair = boss.enemyProperties.primaryWeapon;
    WeaponProperties* left = pair.leftWeapon.Get();
    WeaponProperties* right = pair.rightWeapon.Get();
    // The timer is never reset: only the first shots of the boss's first life wait.
    if (timers.t < openingDelay) {
        timers.t += Time::deltaTime();
        return false;
    }
    if (boss.LifeAtMost(kWreckAt)) {
        BossEntrance::WreckOnce(boss, left);
        BossEntrance::WreckOnce(boss, right);
        return false;
    }
    if (right) {
        right->FireWeapon();
        // Three calls of 0.25 s fill the gate and the fourth fires. Out of range a full gate stays
        // full, so the left mount fires on the first call back in range.
        if (timers.t1 < kLeftGate) {
            timers.t1 += Time::deltaTime();
        } else if (d <= pair.weaponRangeLeft && left) {
            timers.t1 = 0;
            left->FireWeapon();
        }
        return true;
    }
    // Reached only without a right mount; the left one then fires with no gate.
    if (d <= pair.weaponRangeLeft && pair.weaponRangeLeft > pair.weaponRangeRight) {
        boss.LookAtTarget();
        if (left) left->FireWeapon();
        if (d <= pair.weaponRangeRight && right) right->FireWeapon();
    } else {
        boss.ResetLookAtTarget();
    }
    return false;
}

void BossFiring::Secondary(GenericEnemy& boss, float d) {
    boss.LookAtTarget();
    if (!boss.LifeAtMost(kWreckAt)) return;
    if (!boss.FireByRange(boss.enemyProperties.secondaryWeapon, d, true)) boss.ResetLookAtTarget();
}

void BossFiring::SetBursts(GenericEnemy& boss) {
    WeaponProperties* right = boss.enemyProperties.primaryWeapon.rightWeapon.Get();
    if (!right) return;
    right->ammo = boss.LifeBelow(kLongBurstBelow) ? kLongBurst : kBurst;
}

}  // namespace bulwark
