/*
 * Ends an entering shot through its own Impact, searching parents because the collider may sit on
 * a child.
 */
#include "projectiles/DestroyProjectiles.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "projectiles/GenericProjectile.h"

namespace bulwark {

void DestroyProjectiles::OnTriggerEnter(Collider& other) {
    GenericProjectile* shot = other.gameObject().GetComponentInParent<GenericProjectile>();
    // A shot already deactivated must not show a second impact.
    if (!shot || !shot->isActiveAndEnabled()) return;
    shot->Impact(ProjectileReceiver::RemoverVolume);
}

}  // namespace bulwark
