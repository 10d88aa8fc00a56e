/*
 * Finds the scene's enemy level through the object called "LevelController" and hands out its boss
 * only while that boss exists and is active.
 */
#include "mission/EnemyLevel.h"

#include "enemies/GenericEnemy.h"
#include "platform/core/World.h"

namespace bulwark {

GenericEnemy* EnemyLevel::CurrentBoss() {
    GenericEnemy* boss = currentBoss.Get();
    return boss && boss->gameObject().activeInHierarchy() ? boss : nullptr;
}

EnemyLevel* EnemyLevel::Find() {
    World* w = World::CurrentOrNull();
    GameObject* o = w ? w->Find("LevelController") : nullptr;
    return o ? o->GetComponent<EnemyLevel>() : nullptr;
}

}  // namespace bulwark
