/*
 * Hands its object to the world for delayed destruction, so no per-frame countdown is needed.
 */
#include "projectiles/SelfDestruct.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace bulwark {

void SelfDestruct::Start() {
    world().Destroy(&gameObject(), lifetime);
}

}  // namespace bulwark
