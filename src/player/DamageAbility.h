#pragma once
// The damage boost: while it runs, the shoulder weapon's, the hand weapon's and the air strike's
// damages are raised by `multiplier` and the suit's damage particles show; when it stops, exactly
// the values it saved come back. Without a shoulder weapon it boosts and restores nothing.

#include "platform/character/Ability.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/core/Object.h"
#include "player/SuitInventory.h"

namespace bulwark {

class GameStatus;
class PlayerControllerNew;

class DamageAbility : public Ability {
public:
    int currentItemIndex = 0;
    Ref<Component> itemInventory;  // carries SuitInventory
    InventoryObj currentInventoryObj;
    Ref<PlayerControllerNew> playerControllerNew;
    Ref<RigidbodyCharacterController> rigidbodyCharacterController;
    float initialSpecialDamage = 0;
    float initialPrimaryDamage = 0;
    float initialSecondaryDamage = 0;
    GameStatus* gameStatus = nullptr;
    float multiplier = 1.4f;

    void Start() override;
    void StartAbility() override;
    void AbilityStopped() override;

private:
    void Fetch();
    bool boosted_ = false;
};

}  // namespace bulwark
