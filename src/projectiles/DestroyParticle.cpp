#include "projectiles/DestroyParticle.h"

#include "platform/core/GameObject.h"
#include "projectiles/FrameworkPool.h"

namespace bulwark {

void DestroyParticle::OnEnable() {
    Invoke("ReturnObject", second);
}

void DestroyParticle::OnDisable() {
    CancelInvoke();
}

void DestroyParticle::ReturnObject() {
    FrameworkPool::ReturnObject(gameObject());
}

const NamedOps* DestroyParticle::GetNamedOps() const {
    static const NamedOps ops =
        NamedOps(Component::GetNamedOps()).Add("ReturnObject", &DestroyParticle::ReturnObject);
    return &ops;
}

}  // namespace bulwark
