/*
 * Points the shared upgrade panel at the suit's special weapon, its saved level and its configured
 * stats; each is null without a suit.
 */
#include "menus/SpecialWeaponPanel.h"

namespace bulwark {

GameSaves::Level* SpecialWeaponPanel::TrackedLevel() {
    GameSaves::PlayerProperties* up = Upgrades();
    return up ? &up->specialLevel : nullptr;
}

const GameConfigData::WeaponProperties* SpecialWeaponPanel::Stats() const {
    const GameConfigData::PlayerProperties* suit = Suit();
    return suit ? &suit->deffensiveProperties.specialWeaponProperties : nullptr;
}

}  // namespace bulwark
