#pragma once
// A jump: from the ground the character gets `jumpSpeed` upwards (the controller's) and the ability
// ends when it lands again. Starts on its key (Space) or when game code asks.

#include "platform/character/Ability.h"

namespace bulwark {

class JumpAbility : public Ability {
public:
    JumpAbility();

    bool CanStartAbility() const override;
    void StartAbility() override;
    std::string GetDestinationState(int layer) const override;
    bool ShouldStopAutomatically() const override;
};

}  // namespace bulwark
