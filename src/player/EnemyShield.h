#pragma once
// What the suit's targeting needs of an enemy's shield: the enemy it covers, so a reticle on the
// shield locks on the enemy behind it. ShieldController derives from it next to Component.

namespace bulwark {

class EnemyTarget;

class EnemyShield {
public:
    virtual ~EnemyShield() = default;
    // The carrier (ShieldController::enemy), or null.
    virtual EnemyTarget* ShieldedEnemy() const = 0;
};

}  // namespace bulwark
