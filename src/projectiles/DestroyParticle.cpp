/*
 * Schedules a named deactivation on enable and drops it on disable, so each activation gets its
 * full `second`.
 */
#include "projectiles/DestroyParticle.h"

#include "platform/core/GameObject.h"

namespace bulwark {

void DestroyParticle::OnEnable() {
    Invoke("ReturnObject", second);
}

void DestroyParticle::OnDisable() {
    CancelInvoke();
}

void DestroyParticle::ReturnObject() {
    gameObject().SetActive(false);
}

// The name must match the one OnEnable schedules.
const NamedOps* DestroyParticle::GetNamedOps() const {
    static const NamedOps ops =
        NamedOps(Component::GetNamedOps()).Add("ReturnObject", &DestroyParticle::ReturnObject);
    return &ops;
}

}  // namespace bulwark
