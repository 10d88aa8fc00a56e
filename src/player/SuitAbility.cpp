/*
 * Gathers the references the suit's abilities share, looking up only those still empty, so Fetch
 * can be repeated at each start.
 */
#include "player/SuitAbility.h"

#include "player/PlayerControllerNew.h"

namespace bulwark {

void SuitAbility::Start() {
    Fetch();
}

void SuitAbility::Fetch() {
    if (!playerControllerNew) playerControllerNew = GetComponent<PlayerControllerNew>();
    if (!rigidbodyCharacterController)
        rigidbodyCharacterController = GetComponent<RigidbodyCharacterController>();
    // Keeps the component itself, which SuitItems casts back; if several match, the last one wins.
    if (!itemInventory)
        for (const auto& c : gameObject().components())
            if (!c->IsDestroyed() && dynamic_cast<SuitInventory*>(c.get())) itemInventory = c.get();
}

SuitInventory* SuitAbility::SuitItems() const {
    Component* c = itemInventory.Get();
    return c ? dynamic_cast<SuitInventory*>(c) : nullptr;
}

}  // namespace bulwark
