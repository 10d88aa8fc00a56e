#pragma once
// The damage boost: while it runs, the shoulder weapon's, the hand weapon's and the air strike's
// damages are raised by `multiplier` and the suit's damage particles show; when it stops, exactly
// the values it saved come back. Without a shoulder weapon it boosts and restores nothing.

#include "player/SuitAbility.h"

namespace bulwark {

class GameStatus;

class DamageAbility : public SuitAbility {
public:
    float initialSpecialDamage = 0;
    float initialPrimaryDamage = 0;
    float initialSecondaryDamage = 0;
    GameStatus* gameStatus = nullptr;
    float multiplier = 1.4f;

    void StartAbility() override;
    void AbilityStopped() override;

private:
    bool boosted_ = false;
};

}  // namespace bulwark
