#pragma once
// Flight: the suit rises by `lift` units and hovers at that height (gravity off, vertical position
// frozen), moving by the combat movement with root motion off and its thrusters lit; when it stops,
// gravity returns and the suit drops with an initial downward speed of `dropSpeed`.

#include "player/SuitAbility.h"

namespace bulwark {

class FlyAbility : public SuitAbility {
public:
    MovementType setMovement = MovementType::Combat;
    float lift = 4;
    float dropSpeed = 10;

    void StartAbility() override;
    std::string GetDestinationState(int layer) const override;
    void AbilityStopped() override;

private:
};

}  // namespace bulwark
