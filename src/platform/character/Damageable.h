#pragma once
// What a hitscan shot of a shootable weapon hurts: a component on the hit object or one of its parents
// that implements this interface.

#include "platform/core/Math.h"

namespace bulwark {

class GameObject;

class Damageable {
public:
    virtual ~Damageable() = default;
    // `attacker` is the weapon's character (may be null).
    virtual void Damage(float amount, const Vec3& point, const Vec3& direction, GameObject* attacker) = 0;
};

}  // namespace bulwark
