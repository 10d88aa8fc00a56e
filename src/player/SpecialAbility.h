#pragma once
// The special abilities on ability list entry 5: each fires the air strike and stops itself
// `duration` seconds later. SpecialWeaponAbility also uses up one of the inventory's selected item,
// removing the slot with its last one.

#include <string>

#include "player/SuitAbility.h"

namespace bulwark {

class SpecialAbility : public SuitAbility {
public:
    float duration = 4;

    void StartAbility() override;
    void AbilityStopped() override;
    // Stops ability list entry 5.
    void Stop();
    const NamedOps* GetNamedOps() const override;
};

class SpecialWeaponAbility : public SuitAbility {
public:
    float duration = 4;

    void StartAbility() override;
    std::string GetDestinationState(int layer) const override;
    // Stops ability list entry 5.
    void Stop();
    const NamedOps* GetNamedOps() const override;

private:
    void UseSelectedItem();
};

}  // namespace bulwark
