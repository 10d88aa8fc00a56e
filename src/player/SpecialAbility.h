#pragma once
// The special abilities on ability list entry 5: each fires the air strike and stops itself
// `duration` seconds later. SpecialWeaponAbility also uses up one of the inventory's selected item,
// removing the slot with its last one.

#include <string>

#include "platform/character/Ability.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/core/Object.h"
#include "player/SuitInventory.h"

namespace bulwark {

class PlayerControllerNew;

class SpecialAbility : public Ability {
public:
    int currentItemIndex = 0;
    Ref<Component> itemInventory;  // carries SuitInventory
    InventoryObj currentInventoryObj;
    Ref<PlayerControllerNew> playerControllerNew;
    Ref<RigidbodyCharacterController> rigidbodyCharacterController;
    float duration = 4;

    void Start() override;
    void StartAbility() override;
    void AbilityStopped() override;
    // Stops ability list entry 5.
    void Stop();
    const NamedOps* GetNamedOps() const override;

protected:
    void Fetch();
};

class SpecialWeaponAbility : public Ability {
public:
    int currentItemIndex = 0;
    Ref<Component> itemInventory;  // carries SuitInventory
    InventoryObj currentInventoryObj;
    Ref<PlayerControllerNew> playerControllerNew;
    Ref<RigidbodyCharacterController> rigidbodyCharacterController;
    float duration = 4;

    void Start() override;
    void StartAbility() override;
    std::string GetDestinationState(int layer) const override;
    // Stops ability list entry 5.
    void Stop();
    const NamedOps* GetNamedOps() const override;

    SuitInventory* SuitItems() const;

private:
    void Fetch();
    void UseSelectedItem();
};

}  // namespace bulwark
