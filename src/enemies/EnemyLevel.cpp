/*
 * Finds the mission's level controller, giving null when the world, object or component is
 * missing, and supplies the default kill-counter reset.
 */
#include "enemies/EnemyLevel.h"

#include "enemies/EnemyHud.h"
#include "platform/core/World.h"

namespace bulwark {

EnemyLevel* EnemyLevel::Find() {
    World* w = World::CurrentOrNull();
    GameObject* o = w ? w->Find("LevelController") : nullptr;
    return o ? o->GetComponent<EnemyLevel>() : nullptr;
}

void EnemyLevel::RestartKillCounter() {
    EnemyHud::enemyKills = 0;
}

}  // namespace bulwark
