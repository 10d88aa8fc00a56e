/*
 * Looks the HUD up by object name on each call and caches nothing; without a current world it
 * gives null.
 */
#include "mission/LevelHud.h"

#include "platform/core/World.h"

namespace bulwark {

LevelHud* LevelHud::Find() {
    World* w = World::CurrentOrNull();
    GameObject* o = w ? w->Find("InGame") : nullptr;
    return o ? o->GetComponent<LevelHud>() : nullptr;
}

}  // namespace bulwark
