#pragma once
// The suit's primary-weapon shot: straight flight; at first start its damage becomes the current suit's
// primary-weapon damage at the suit's saved primary-weapon level, kept on every later use.

#include "projectiles/GenericProjectile.h"

namespace bulwark {

class PlayerBullet : public GenericProjectile {
public:
    void Start() override;
    void Update() override;
};

}  // namespace bulwark
