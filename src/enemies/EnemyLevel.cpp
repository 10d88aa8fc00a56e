#include "enemies/EnemyLevel.h"

#include "platform/core/World.h"

namespace bulwark {

EnemyLevel* EnemyLevel::Find() {
    World* w = World::CurrentOrNull();
    GameObject* o = w ? w->Find("LevelController") : nullptr;
    return o ? o->GetComponent<EnemyLevel>() : nullptr;
}

}  // namespace bulwark
