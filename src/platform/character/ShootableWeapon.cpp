#include "platform/character/ShootableWeapon.h"

#include "platform/character/Damageable.h"
#include "platform/character/ObjectPool.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/character/Tracer.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace bulwark {

void ShootableWeapon::Reload() {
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
    if (direction.SqrLength() < 1e-6f) direction = muzzle.forward();
    if (spread > 0) {
        // A random sideways offset: the up vector turned about the shot by a random angle.
        const Vec3 side = Quat::AngleAxis(static_cast<float>(Random::Range(0, 359)), direction) *
                          Vec3::ProjectOnPlane(Vec3::Up(), direction).Normalized();
        direction = (direction + side * Random::Range(0.0f, spread)).Normalized();
    }
    --clip_;
    ++shotsFired_;
    nextShot_ = now + (fireRate > 0 ? 1.0 / fireRate : 0.0);
    if (!muzzleFlashPath.empty())
        ObjectPool::Instantiate(muzzleFlashPath, from, Quat::LookRotation(direction),
                                &gameObject().transform());
    if (fireMode == WeaponFireMode::Hitscan)
        FireHitscan(from, direction);
    else
        FireProjectile(from, direction);
    onShot.Raise(this, from, direction);
    if (clip_ <= 0 && autoReload) Reload();
    return true;
}

void ShootableWeapon::FireHitscan(const Vec3& from, const Vec3& direction) {
    RaycastHit hit;
    const bool any = Physics::Raycast(from, direction, hit, hitscanFireRange, hitscanImpactLayers,
                                      QueryTriggerInteraction::Ignore);
    const Vec3 end = any ? hit.point : from + direction * hitscanFireRange;
    if (!tracerPath.empty()) {
        if (GameObject* t = ObjectPool::Instantiate(tracerPath, from, Quat::LookRotation(direction)))
            if (Tracer* tracer = t->GetComponent<Tracer>()) tracer->Initialize(end);
    }
    if (!any) return;
    if (Damageable* d = hit.collider->gameObject().GetComponentInParent<Damageable>()) {
        GameObject* attacker = character ? &character->gameObject() : &gameObject();
        d->Damage(hitscanDamageAmount, hit.point, direction, attacker);
    }
}

void ShootableWeapon::FireProjectile(const Vec3& from, const Vec3& direction) {
    if (projectilePath.empty()) return;
    const std::string tag = projectileTag;
    const int layer = projectileLayer;
    GameObject* p = ObjectPool::Instantiate(projectilePath, from, Quat::LookRotation(direction), nullptr,
                                            [&](GameObject& o) {
                                                if (!tag.empty()) o.SetTag(tag);
                                                o.SetLayer(layer);
                                            });
    if (!p) return;
    if (Rigidbody* b = p->GetComponent<Rigidbody>(); b && !b->isKinematic())
        b->SetVelocity(direction * projectileSpeed);
}

}  // namespace bulwark
