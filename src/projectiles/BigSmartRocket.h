#pragma once
// The special air strike's missile: its flight belongs to the visual effect that carries it to its
// target (scene data); the component keeps the speed record and starts at `minSpeed`.

#include "projectiles/GenericProjectile.h"

namespace bulwark {

class BigSmartRocket : public GenericProjectile {
public:
    float minSpeed = 10.0f;
    float maxSpeed = 40.0f;
    float currentSpeed = 0.0f;
    float acceleration = 60.0f;
    bool stop = false;

    void Start() override;
};

}  // namespace bulwark
