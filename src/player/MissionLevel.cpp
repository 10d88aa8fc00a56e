/*
 * Finds the level controller by object name; the component lookup builds on the object lookup and
 * passes its null on.
 */
#include "player/MissionLevel.h"

#include "platform/core/World.h"

namespace bulwark {

GameObject* MissionLevel::FindObject() {
    World* w = World::CurrentOrNull();
    return w ? w->Find("LevelController") : nullptr;
}

MissionLevel* MissionLevel::Find() {
    GameObject* o = FindObject();
    return o ? o->GetComponent<MissionLevel>() : nullptr;
}

}  // namespace bulwark
