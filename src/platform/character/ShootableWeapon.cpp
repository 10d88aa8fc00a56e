/*
 * Decides whether a fire request becomes a shot, then aims it and delivers it as a ray or a
 * projectile. TryFire first completes a reload that is due, then tests the reload, the fire
 * interval and the clip, and spends a round only when all three pass. Reload end and next shot are
 * times on the world clock, so both waits are simple comparisons with the current time.
 */
#include "platform/character/ShootableWeapon.h"

#include "platform/character/Damageable.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/character/Tracer.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace bulwark {

void ShootableWeapon::Reload() {
    // A clip not yet filled (-1) counts as full here, so a fresh weapon does not reload.
    if (reloading_ || clipRemaining() == clipSize) return;
    reloading_ = true;
    reloadEnd_ = world().time().time + reloadTime;
}

void ShootableWeapon::Update() {
    if (reloading_ && world().time().time >= reloadEnd_) {
        reloading_ = false;
        clip_ = clipSize;
    }
}

Vec3 ShootableWeapon::AimPoint() const {
    if (hasAimPoint_) return aimPoint_;
    if (const RigidbodyCharacterController* c = character.Get()) return c->aimPoint();
    const Transform& muzzle = firePoint ? *firePoint : transform();
    return muzzle.position() + muzzle.forward() * hitscanFireRange;
}

bool ShootableWeapon::TryFire() {
    if (!isActiveAndEnabled()) return false;
    // Completes a reload whose time has come even if this component's own tick has not run yet
    // this frame; otherwise the request would be refused.
    Update();
    if (clip_ < 0) clip_ = clipSize;
    if (reloading_) return false;
    const double now = world().time().time;
    if (now < nextShot_) return false;
    if (clip_ <= 0) {
        if (autoReload) Reload();
        return false;
    }
    const Transform& muzzle = firePoint ? *firePoint : transform();
    const Vec3 from = muzzle.position();
    Vec3 direction = (AimPoint() - from).Normalized();
    // With the aim point right on the muzzle there is no direction to normalise, so the shot
    // follows the muzzle.
    if (direction.SqrLength() < 1e-6f) direction = muzzle.forward();
    if (spread > 0) {
        // A random sideways offset: the up vector turned about the shot by a random angle.
        const Vec3 side = Quat::AngleAxis(static_cast<float>(Random::Range(0, 359)), direction) *
                          Vec3::ProjectOnPlane(Vec3::Up(), direction).Normalized();
        // The side vector is perpendicular to the shot, so the offset grows with distance: a
        // spread of 0.01 strays at most about 1 unit at range 100.
        direction = (direction + side * Random::Range(0.0f, spread)).Normalized();
    }
    --clip_;
    ++shotsFired_;
    // At 8 shots per second the next one is allowed 0.125 seconds from now; a rate of zero or less
    // sets no wait. Time lost between requests is not made up.
    nextShot_ = now + (fireRate > 0 ? 1.0 / fireRate : 0.0);
    if (ShootableWeaponSupplier* s = supplier.Get())
        if (GameObject* flash = s->TakeMuzzleFlash(*this, from, Quat::LookRotation(direction))) {
            flash->transform().SetParent(&gameObject().transform(), true);
            flash->SetActive(true);
        }
    if (fireMode == WeaponFireMode::Hitscan)
        FireHitscan(from, direction);
    else
        FireProjectile(from, direction);
    onShot.Raise(this, from, direction);
    // Reloading starts with the last round, without waiting for another request to find the clip
    // empty.
    if (clip_ <= 0 && autoReload) Reload();
    return true;
}

void ShootableWeapon::FireHitscan(const Vec3& from, const Vec3& direction) {
    RaycastHit hit;
    const bool any = Physics::Raycast(from, direction, hit, hitscanFireRange, hitscanImpactLayers,
                                      QueryTriggerInteraction::Ignore);
    const Vec3 end = any ? hit.point : from + direction * hitscanFireRange;
    if (ShootableWeaponSupplier* s = supplier.Get())
        if (GameObject* t = s->TakeTracer(*this, from, Quat::LookRotation(direction))) {
            t->SetActive(true);
            if (Tracer* tracer = t->GetComponent<Tracer>()) tracer->Initialize(end);
        }
    if (!any) return;
    if (Damageable* d = hit.collider->gameObject().GetComponentInParent<Damageable>()) {
        // The damage names the character as attacker, or the weapon's own object when it belongs
        // to none.
        GameObject* attacker = character ? &character->gameObject() : &gameObject();
        d->Damage(hitscanDamageAmount, hit.point, direction, attacker);
    }
}

void ShootableWeapon::FireProjectile(const Vec3& from, const Vec3& direction) {
    ShootableWeaponSupplier* s = supplier.Get();
    GameObject* p = s ? s->TakeProjectile(*this, from, Quat::LookRotation(direction)) : nullptr;
    if (!p) return;
    p->SetActive(true);
    if (Rigidbody* b = p->GetComponent<Rigidbody>(); b && !b->isKinematic())
        b->SetVelocity(direction * projectileSpeed);
}

}  // namespace bulwark
