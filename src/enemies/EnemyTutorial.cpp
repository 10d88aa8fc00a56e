/*
 * Looks up the tutorial in the current world, null without a world.
 */
#include "enemies/EnemyTutorial.h"

#include "platform/core/World.h"

namespace bulwark {

EnemyTutorial* EnemyTutorial::Find() {
    World* w = World::CurrentOrNull();
    return w ? w->FindObjectOfType<EnemyTutorial>() : nullptr;
}

}  // namespace bulwark
