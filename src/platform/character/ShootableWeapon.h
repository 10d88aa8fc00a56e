#pragma once
// A weapon that shoots on request. Every TryFire() is a request; the weapon decides whether a shot
// leaves: not while reloading, not before 1 / fireRate seconds have passed since the last shot, and not
// with an empty clip (which starts the reload when autoReload is set). A shot goes from the fire point
// towards the aim point (the character's, or one set on the weapon) with a random spread, and is either
// a hitscan ray (the first Damageable above the collider hit takes hitscanDamageAmount; a tracer is drawn
// to the hit point) or a projectile sent off along the shot direction. Projectiles, tracers and muzzle
// flashes come from the weapon's supplier (see ShootableWeaponSupplier.h).

#include "platform/character/ShootableWeaponSupplier.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace bulwark {

class GameObject;
class RigidbodyCharacterController;
class Transform;

enum class WeaponFireMode { Hitscan, Projectile };

class ShootableWeapon : public Component {
public:
    WeaponFireMode fireMode = WeaponFireMode::Hitscan;
    float fireRate = 8.0f;  // shots per second
    int clipSize = 30;
    float reloadTime = 1.5f;
    bool autoReload = true;
    float spread = 0.01f;  // sideways offset per unit of shot direction
    // Hitscan.
    float hitscanDamageAmount = 10.0f;
    float hitscanFireRange = 100.0f;
    int hitscanImpactLayers = ~(1 << 2);
    // Projectile: its speed, given to its rigid body when it has one (the projectile's own component may
    // move it instead).
    float projectileSpeed = 40.0f;
    // Where projectiles, tracers and muzzle flashes come from; without one, projectile shots carry
    // nothing and hitscan shots show nothing.
    Ref<ShootableWeaponSupplier> supplier;
    // The muzzle (the weapon's own transform when empty) and the character it belongs to.
    Ref<Transform> firePoint;
    Ref<RigidbodyCharacterController> character;

    float HitscanDamageAmount() const { return hitscanDamageAmount; }
    void SetHitscanDamageAmount(float damage) { hitscanDamageAmount = damage; }

    // The fire request; true when a shot left.
    bool TryFire();
    void Reload();
    bool reloading() const { return reloading_; }
    int clipRemaining() const { return clip_ < 0 ? clipSize : clip_; }
    int shotsFired() const { return shotsFired_; }
    // Aim at this point (cleared by ClearAimPoint); otherwise at the character's aim point, otherwise
    // straight ahead of the fire point.
    void SetAimPoint(const Vec3& point) {
        aimPoint_ = point;
        hasAimPoint_ = true;
    }
    void ClearAimPoint() { hasAimPoint_ = false; }

    // Raised for every shot that leaves: the weapon, the shot's start and direction.
    Event<ShootableWeapon*, Vec3, Vec3> onShot;

    void Update() override;

private:
    Vec3 AimPoint() const;
    void FireHitscan(const Vec3& from, const Vec3& direction);
    void FireProjectile(const Vec3& from, const Vec3& direction);
    int clip_ = -1;  // filled from clipSize on first use
    bool reloading_ = false;
    double reloadEnd_ = 0;
    double nextShot_ = 0;
    int shotsFired_ = 0;
    bool hasAimPoint_ = false;
    Vec3 aimPoint_{};
};

}  // namespace bulwark
