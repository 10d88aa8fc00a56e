#pragma once
// A homing rocket: from rest it speeds up by `acceleration`, held between `minSpeed` and `maxSpeed`, and
// each frame turns the fraction `followTarget` of the way towards its target. Without a target it flies
// straight ahead at its growing speed.

#include "projectiles/GenericProjectile.h"

namespace bulwark {

class SmallRocket : public GenericProjectile {
public:
    float minSpeed = 10.0f;
    float maxSpeed = 40.0f;
    float currentSpeed = 0.0f;
    float acceleration = 60.0f;  // units per second squared

    void OnEnable() override;
    void Update() override;
};

}  // namespace bulwark
