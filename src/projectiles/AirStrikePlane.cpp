#include "projectiles/AirStrikePlane.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace bulwark {

void AirStrikePlane::Start() {
    world().Destroy(&gameObject(), lifetime);
}

void AirStrikePlane::Update() {
    transform().SetPosition(transform().position() + transform().forward() * (speed * Time::deltaTime()));
}

}  // namespace bulwark
