#pragma once
// The game's supplier for a framework weapon: its projectiles come from the mission pools
// (PoolingController::current) by kind, with the side tag and physics layer of whoever fires them; its
// tracers and muzzle flashes from a small pool of its own, filled when it is first enabled (under a
// root object of its own, gone with the supplier). Nothing is made or allocated per shot once the pools
// are full.

#include <string>

#include "platform/character/ObjectPool.h"
#include "platform/character/ShootableWeaponSupplier.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "shell/GameEnums.h"

namespace bulwark {

class PooledShotSupplier : public ShootableWeaponSupplier {
public:
    ProjectileType projectileType = ProjectileType::PlayerBullet;
    // Given to every projectile before it wakes (empty tag: the template's own).
    std::string sideTag;
    int layer = 0;
    Template tracerPrefab;
    int tracerCount = 4;
    Template muzzleFlashPrefab;
    int muzzleFlashCount = 2;

    void OnEnable() override;
    void OnDestroy() override;

    GameObject* TakeProjectile(ShootableWeapon& weapon, const Vec3& position, const Quat& rotation) override;
    GameObject* TakeTracer(ShootableWeapon& weapon, const Vec3& position, const Quat& rotation) override;
    GameObject* TakeMuzzleFlash(ShootableWeapon& weapon, const Vec3& position, const Quat& rotation) override;

    // Free tracers and flashes (what the next shots would find), for tools and tests.
    size_t FreeTracers() const { return visuals_.FreeCount(kTracer); }
    size_t FreeMuzzleFlashes() const { return visuals_.FreeCount(kMuzzleFlash); }

private:
    static constexpr int kTracer = 0;
    static constexpr int kMuzzleFlash = 1;
    GameObject* TakeVisual(int kind, const Vec3& position, const Quat& rotation);
    // The weapon parents each flash it shows under `parent`: room for all of them at once.
    void MakeFlashRoomIn(Transform& parent);
    bool filled_ = false;
    Ref<GameObject> holder_;
    Ref<Transform> flashRoomIn_;
    ObjectPool visuals_{*this};
};

}  // namespace bulwark
