/*
 * Looks up two scene objects by name in the current world, giving null when the world, the object
 * or the wanted component is absent.
 */
#include "player/MissionContacts.h"

#include "platform/core/World.h"

namespace bulwark {

MissionContacts* MissionContacts::Find() {
    World* w = World::CurrentOrNull();
    GameObject* o = w ? w->Find("LevelController") : nullptr;
    return o ? o->GetComponent<MissionContacts>() : nullptr;
}

TutorialSteps* TutorialSteps::Find() {
    World* w = World::CurrentOrNull();
    GameObject* o = w ? w->Find("InGame") : nullptr;
    return o ? o->GetComponent<TutorialSteps>() : nullptr;
}

}  // namespace bulwark
