/*
 * Supplies the primary weapon's saved level, writable through the returned pointer, and its
 * read-only configured stats, each null without its suit record.
 */
#include "menus/PrimaryWeaponPanel.h"

namespace bulwark {

GameSaves::Level* PrimaryWeaponPanel::TrackedLevel() {
    GameSaves::PlayerProperties* up = Upgrades();
    return up ? &up->primaryWeaponLevel : nullptr;
}

const GameConfigData::WeaponProperties* PrimaryWeaponPanel::Stats() const {
    const GameConfigData::PlayerProperties* suit = Suit();
    return suit ? &suit->deffensiveProperties.primaryWeaponProperties : nullptr;
}

}  // namespace bulwark
