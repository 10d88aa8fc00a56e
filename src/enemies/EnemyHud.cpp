/*
 * Looks up the mission HUD; a missing world, tagged object or component gives null.
 */
#include "enemies/EnemyHud.h"

#include "platform/core/World.h"

namespace bulwark {

EnemyHud* EnemyHud::Find() {
    World* w = World::CurrentOrNull();
    GameObject* o = w ? w->FindWithTag("InGame") : nullptr;
    return o ? o->GetComponent<EnemyHud>() : nullptr;
}

}  // namespace bulwark
