#pragma once
// The shoulder sniper's shot (moved by its weapon, no flight of its own); at first start its damage
// becomes the sniper table's damage at the saved sniper level.

#include "projectiles/GenericProjectile.h"

namespace bulwark {

class SniperBullet : public GenericProjectile {
public:
    void Start() override;
};

}  // namespace bulwark
