#pragma once
// A heavy shot that flies straight ahead at `speed`; its damage is set by the shooter.

#include "projectiles/GenericProjectile.h"

namespace bulwark {

class BigBullet : public GenericProjectile {
public:
    void Update() override;
};

}  // namespace bulwark
