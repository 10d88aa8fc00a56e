#pragma once
// A weapon record's shot: kind, damage, speed, homing target and homing strength (scene data).

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "shell/GameEnums.h"

namespace bulwark {

struct BulletProperties {
    ProjectileType projectileType = ProjectileType::PlayerBullet;
    float damage = 0;
    float moveSpeed = 0;
    Ref<Transform> target;
    float followTarget = 0;
};

}  // namespace bulwark
