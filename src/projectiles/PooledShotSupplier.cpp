/*
 * Serves a weapon's shots from two sources: projectiles from the mission pools, tracers and muzzle
 * flashes from a private pool under two kind numbers. The private pool is filled on the first
 * enable, so a take before that finds no visuals. Each take returns null when nothing is free, and
 * the caller must cope with that.
 */
#include "projectiles/PooledShotSupplier.h"

#include <algorithm>

#include "platform/character/ShootableWeapon.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "projectiles/PoolingController.h"

namespace bulwark {

void PooledShotSupplier::OnEnable() {
    // Later enables keep the first fill, so changing the prefabs or counts afterwards has no
    // effect.
    if (filled_) return;
    filled_ = true;
    // A holder of its own at the root: kept under the suit, every copy would move with it each frame.
    GameObject& holder = world().CreateObject("ShotVisuals");
    holder_ = &holder;
    auto fill = [&](const Template& t, int count, int kind) {
        if (!t.valid() || count <= 0) return;
        visuals_.Reserve(kind, static_cast<size_t>(count));
        for (int c = 0; c < count; ++c) {
            GameObject* copy = world().Instantiate(t, &holder.transform());
            if (!copy) return;
            visuals_.Add(*copy, kind);
            copy->SetActive(false);
        }
    };
    fill(tracerPrefab, tracerCount, kTracer);
    fill(muzzleFlashPrefab, muzzleFlashCount, kMuzzleFlash);
    // The weapon this supplier sits on, as a rule: it makes room before play rather than at a first shot.
    if (muzzleFlashPrefab.valid()) MakeFlashRoomIn(transform());
}

void PooledShotSupplier::OnDestroy() {
    if (GameObject* holder = holder_.Get()) world().Destroy(holder);
}

GameObject* PooledShotSupplier::TakeProjectile(ShootableWeapon&, const Vec3& position, const Quat& rotation) {
    PoolingController* pool = PoolingController::current.Get();
    GameObject* shot = pool ? pool->GetProjectileObject(projectileType) : nullptr;
    if (!shot) return nullptr;
    shot->transform().SetPositionAndRotation(position, rotation);
    // Tag and layer are written on every take, since a pooled shot may still carry those of its
    // last shooter.
    if (!sideTag.empty()) shot->SetTag(sideTag);
    shot->SetLayer(layer);
    return shot;
}

GameObject* PooledShotSupplier::TakeTracer(ShootableWeapon&, const Vec3& position, const Quat& rotation) {
    return TakeVisual(kTracer, position, rotation);
}

GameObject* PooledShotSupplier::TakeMuzzleFlash(ShootableWeapon& weapon, const Vec3& position,
                                                const Quat& rotation) {
    MakeFlashRoomIn(weapon.transform());
    return TakeVisual(kMuzzleFlash, position, rotation);
}

void PooledShotSupplier::MakeFlashRoomIn(Transform& parent) {
    // Only the last parent is remembered, so repeated shots from one weapon skip the reservation.
    if (flashRoomIn_.Get() == &parent) return;
    flashRoomIn_ = &parent;
    // With 3 children already there and 2 flashes, room is reserved for 5; a negative count adds
    // nothing.
    parent.ReserveChildren(static_cast<size_t>(parent.childCount() + std::max(muzzleFlashCount, 0)));
}

GameObject* PooledShotSupplier::TakeVisual(int kind, const Vec3& position, const Quat& rotation) {
    GameObject* o = visuals_.Take(kind);
    if (o) o->transform().SetPositionAndRotation(position, rotation);
    return o;
}

}  // namespace bulwark
