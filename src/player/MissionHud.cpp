/*
 * Finds the HUD by object name, giving null when any step of the lookup fails.
 */
#include "player/MissionHud.h"

#include "platform/core/World.h"

namespace bulwark {

MissionHud* MissionHud::Find() {
    World* w = World::CurrentOrNull();
    GameObject* o = w ? w->Find("InGame") : nullptr;
    return o ? o->GetComponent<MissionHud>() : nullptr;
}

}  // namespace bulwark
