#pragma once
// Where a shootable weapon's shots come from. The game supplies one (taking its objects from its own
// pools and giving them its side tags and layers), so the weapon names no template, tag or layer.
// Every object handed out is placed and prepared but inactive: the weapon activates it, so the
// object's enable-time set-up sees how it was prepared.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bulwark {

class GameObject;
class ShootableWeapon;

class ShootableWeaponSupplier : public Component {
public:
    // The projectile of a shot leaving `position` facing `rotation`; null: no projectile this shot.
    virtual GameObject* TakeProjectile(ShootableWeapon& weapon, const Vec3& position,
                                       const Quat& rotation) = 0;
    // The tracer of a hitscan shot; the weapon initialises it with the end point. Null: none.
    virtual GameObject* TakeTracer(ShootableWeapon& weapon, const Vec3& position, const Quat& rotation) {
        (void)weapon, (void)position, (void)rotation;
        return nullptr;
    }
    // The flash shown at the muzzle, carried along with the weapon. Null: none.
    virtual GameObject* TakeMuzzleFlash(ShootableWeapon& weapon, const Vec3& position, const Quat& rotation) {
        (void)weapon, (void)position, (void)rotation;
        return nullptr;
    }
};

}  // namespace bulwark
