#pragma once
// The shoulder minigun's shot: straight flight; at first start its damage becomes the minigun table's
// damage at the saved minigun level, kept on every later use from the pool.

#include "projectiles/GenericProjectile.h"

namespace bulwark {

class MinigunBullet : public GenericProjectile {
public:
    void Start() override;
    void Update() override;
};

}  // namespace bulwark
