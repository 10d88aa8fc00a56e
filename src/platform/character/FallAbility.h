#pragma once
// Falling: starts by itself when a character under gravity has been off the ground for `minimumAirTime`
// and ends when it lands ("Fall" on the base layer).

#include "platform/character/Ability.h"

namespace bulwark {

class FallAbility : public Ability {
public:
    float minimumAirTime = 0.15f;

    FallAbility();

    bool CanStartAbility() const override;
    std::string GetDestinationState(int layer) const override;
    bool ShouldStopAutomatically() const override;
    void Update() override;

private:
    float airTime_ = 0;
};

}  // namespace bulwark
