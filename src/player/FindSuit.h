#pragma once
// The suit's controller in a world: the object tagged "Player", or null when there is none.

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "player/PlayerControllerNew.h"

namespace bulwark {

inline PlayerControllerNew* FindSuit(World& world) {
    GameObject* suit = world.FindWithTag("Player");
    return suit ? suit->GetComponent<PlayerControllerNew>() : nullptr;
}

}  // namespace bulwark
