/*
 * Turns trigger contacts with tagged projectiles into lost strength. OnTriggerEnter hands the
 * shot's damage to GetHit, which either breaks the shield or restarts the flash, and Restore
 * undoes both. Awake keeps the dome's normal material because Flash and Restore both need it to
 * put the look back.
 */
#include "enemies/ShieldController.h"

#include "enemies/GenericEnemy.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "projectiles/GenericProjectile.h"
#include "projectiles/ProjectileReceivers.h"

namespace bulwark {

void ShieldController::Awake() {
    if (MeshRenderer* r = dome.Get()) domeMaterial_ = r->sharedMaterial();
}

void ShieldController::Start() {
    enemy = gameObject().GetComponentInParent<GenericEnemy>();
}

EnemyTarget* ShieldController::ShieldedEnemy() const {
    GenericEnemy* e = enemy.Get();
    // Covers a call made before Start has filled in the enemy.
    if (!e) e = gameObject().GetComponentInParent<GenericEnemy>();
    return e;
}

void ShieldController::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    const bool fromPlayer = o.CompareTag(kTagPlayerShot);
    if (!fromPlayer && !o.CompareTag(kTagAllyShot)) return;
    GenericProjectile* shot = o.GetComponentInParent<GenericProjectile>();
    if (!shot) return;
    if (fromPlayer) Log::Info("HIT SHIELD");
    GetHit(shot->damage);
    shot->Impact(ProjectileReceiver::EnemyShield);
}

void ShieldController::GetHit(float dmg) {
    hp -= dmg;
    // Exactly zero still holds: from 100, hits of 60 and 40 leave 0 and the shield stands until
    // the next damaging hit.
    if (hp < 0) {
        broken_ = true;
        if (shatterEffect.valid())
            if (GameObject* shards =
                    world().Instantiate(shatterEffect, transform().position(), transform().rotation()))
                world().Destroy(shards, 2.0f);
        gameObject().SetActive(false);
        return;
    }
    // Without the stop, an earlier flash would end in the middle of the new one, putting the
    // dome's material back early and clearing the newer routine's id.
    if (flash_) StopCoroutine(flash_);
    flash_ = StartCoroutine(Flash());
}

Routine ShieldController::Flash() {
    MeshRenderer* r = dome.Get();
    if (r && flashMaterial) r->SetSharedMaterial(flashMaterial);
    co_await Wait::Seconds(flashTime);
    if (MeshRenderer* d = dome.Get(); d && domeMaterial_) d->SetSharedMaterial(domeMaterial_);
    flash_ = 0;
}

void ShieldController::Restore() {
    hp = initialHp;
    broken_ = false;
    // The shield may have broken in mid-flash with the hit material still on the dome.
    if (MeshRenderer* r = dome.Get(); r && domeMaterial_) r->SetSharedMaterial(domeMaterial_);
    gameObject().SetActive(true);
}

}  // namespace bulwark
