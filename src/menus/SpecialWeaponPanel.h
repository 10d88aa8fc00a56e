#pragma once
// The special weapon's tab of the weapon panels: it prices, caps and raises the equipped suit's
// `specialLevel`, the level the mission arms the suit with.

#include "menus/WeaponUpgradePanel.h"

namespace bulwark {

class SpecialWeaponPanel : public WeaponUpgradePanel {
protected:
    GameSaves::Level* TrackedLevel() override;
    const GameConfigData::WeaponProperties* Stats() const override;
};

}  // namespace bulwark
