#pragma once
// The shoulder gun's shot (moved by its weapon, no flight of its own); at first start its damage
// becomes the gun table's damage at the saved gun level.

#include "projectiles/GenericProjectile.h"

namespace bulwark {

class SecondaryBullet : public GenericProjectile {
public:
    void Start() override;
};

}  // namespace bulwark
