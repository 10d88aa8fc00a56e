#pragma once
// Flight: the suit rises by `lift` units and hovers at that height (gravity off, vertical position
// frozen), moving by the combat movement with root motion off and its thrusters lit; when it stops,
// gravity returns and the suit drops with an initial downward speed of `dropSpeed`.

#include "platform/character/Ability.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/core/Object.h"
#include "player/SuitInventory.h"

namespace bulwark {

class PlayerControllerNew;

class FlyAbility : public Ability {
public:
    int currentItemIndex = 0;
    Ref<Component> itemInventory;  // carries SuitInventory
    InventoryObj currentInventoryObj;
    Ref<PlayerControllerNew> playerControllerNew;
    Ref<RigidbodyCharacterController> rigidbodyCharacterController;
    MovementType setMovement = MovementType::Combat;
    float lift = 4;
    float dropSpeed = 10;

    void Start() override;
    void StartAbility() override;
    std::string GetDestinationState(int layer) const override;
    void AbilityStopped() override;

private:
    void Fetch();
};

}  // namespace bulwark
