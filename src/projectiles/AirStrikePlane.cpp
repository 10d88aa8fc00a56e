#include "projectiles/AirStrikePlane.h"

#include "platform/character/ObjectPool.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace bulwark {

void AirStrikePlane::OnEnable() {
    age_ = 0;
}

void AirStrikePlane::Update() {
    transform().SetPosition(transform().position() + transform().forward() * (speed * Time::deltaTime()));
    age_ += Time::deltaTime();
    if (age_ < lifetime) return;
    // A pooled aircraft goes back to its pool; a plain copy is gone.
    if (ObjectPool::Of(gameObject()))
        gameObject().SetActive(false);
    else
        world().Destroy(&gameObject());
}

}  // namespace bulwark
