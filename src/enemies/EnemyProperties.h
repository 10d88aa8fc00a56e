#pragma once
// The plain records an enemy carries: its kind and stats, the left/right pairs of weapon mounts and
// each mount's projectile settings. Every enemy object holds its own copies (from its template).

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "shell/GameEnums.h"

namespace bulwark {

class WeaponProperties;

struct ProjectileProperties {
    ProjectileType projectileType = ProjectileType::SmallBullet;
    // Levelled by the mount.
    float damage = 0;
    float moveSpeed = 0;
    float damageMultiplierPerLevel = 0;
    // Homing target handed to each projectile; the enemy's target.
    Ref<Transform> target;
    float followMultiplierTarget = 0;
    // Levelled by the mount.
    float followTarget = 0;
    float ammoMultiplierPerLevel = 0;
};

struct WeaponEquipped {
    // Either may be absent.
    Ref<WeaponProperties> leftWeapon;
    Ref<WeaponProperties> rightWeapon;
    float delayBetwenLeftAndRight = 0;
    float weaponRangeLeft = 0;
    float weaponRangeRight = 0;
};

struct EnemyProperties {
    EnemyType enemyType = EnemyType::E1Cannon;
    WeaponEquipped primaryWeapon;
    WeaponEquipped secondaryWeapon;
    // The template's level-1 values; SetTheEnemy overwrites them with the levelled ones.
    float life = 0;
    float armor = 0;
    float score = 0;
    Vec3 targetOffset{};
    std::vector<std::string> enemyMaterial;
};

}  // namespace bulwark
