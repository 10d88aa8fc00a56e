#pragma once
// What the mission pools need from the components that tell the kinds of pooled enemies and power-ups.
// GenericEnemy and PowerUpScript derive from these next to Component; the pool finds them with
// GetComponent<PoolableEnemy>() / GetComponent<PoolablePowerUp>() on each copy.

#include "shell/GameEnums.h"

namespace bulwark {

class PoolableEnemy {
public:
    virtual ~PoolableEnemy() = default;
    // `enemyProperties.enemyType`.
    virtual EnemyType PoolEnemyType() const = 0;
    // Adds to `maxDistance` (each further copy of a template reaches one unit further).
    virtual void AddToMaxDistance(float units) = 0;
};

class PoolablePowerUp {
public:
    virtual ~PoolablePowerUp() = default;
    // `powerUpType`.
    virtual PowerUps PoolPowerUpType() const = 0;
};

}  // namespace bulwark
