#pragma once
// What the suit's own abilities share: the references they fetch from the suit when they start
// (its controller, its character controller, the item inventory) and the inventory item they act on.

#include "platform/character/Ability.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/core/Object.h"
#include "player/SuitInventory.h"

namespace bulwark {

class PlayerControllerNew;

class SuitAbility : public Ability {
public:
    int currentItemIndex = 0;
    Ref<Component> itemInventory;  // carries SuitInventory
    InventoryObj currentInventoryObj;
    Ref<PlayerControllerNew> playerControllerNew;
    Ref<RigidbodyCharacterController> rigidbodyCharacterController;

    void Start() override;
    // The item inventory on the suit, or null.
    SuitInventory* SuitItems() const;

protected:
    // Takes the references it does not hold yet from the suit's object.
    void Fetch();
};

}  // namespace bulwark
