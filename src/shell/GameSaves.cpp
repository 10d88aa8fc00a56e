/*
 * Builds a save record's starting values and finds weapon upgrade levels by index. The
 * constructors size each array and fill it with defaults, mostly through FirstEntry, and the
 * record's constructor then patches the few entries that differ. The two lookups return pointers
 * into the record itself, so a write through one changes the live level.
 */
#include "shell/GameSaves.h"

namespace bulwark {
namespace {
// An array of `length` zeros whose first entry is `first`.
std::vector<int32_t> FirstEntry(size_t length, int32_t first) {
    std::vector<int32_t> v(length, 0);
    // Needs a length of at least 1, as this write is unchecked; FirstEntry(20, 1) gives a 1
    // followed by nineteen zeros.
    v[0] = first;
    return v;
}
}  // namespace

GameSaves::PlayerProperties::PlayerProperties()
    : armorPrices(FirstEntry(20, 1)),
      skinOwned(FirstEntry(20, 1)),
      primaryWeaponsOwned(FirstEntry(20, 1)),
      sniperWeaponsOwned(FirstEntry(20, 1)),
      minigunWeaponsOwned(FirstEntry(20, 1)),
      specialWeaponsOwned(FirstEntry(20, 1)) {}

GameSaves::GameSaves()
    : playerProperties(20),
      missionsLocked(25, 1),
      money(5, 0.0f),
      level(5, 1),
      levelPoints(5, 0),
      levelExperience{0,     300,   600,   1200,  2400,  4800,  7200,   12000,  22000,  33000,
                      44000, 55000, 66000, 77000, 88000, 99000, 110000, 121000, 132000, 143000},
      characterOwned(FirstEntry(20, 1)),
      charactersPrices(20, 0),
      secondaryWeaponsOwned(FirstEntry(20, 1)),
      secondaryWeaponsPrices(FirstEntry(20, 1)),
      gunWeaponPrices(FirstEntry(20, 1)),
      minigunWeaponsPrices(FirstEntry(20, 1)),
      sniperWeaponsPrices(FirstEntry(20, 1)) {
    // All 25 entries start at 1, so clearing this one leaves entries 1 to 24 locked.
    missionsLocked[0] = 0;
    characterOwned[1] = 1;
    const int32_t prices[] = {1, 1, 10, 15, 20};
    // The bound must match the length of prices; entries 5 to 19 keep their 0.
    for (size_t i = 0; i < 5; ++i)
        charactersPrices[i] = prices[i];
}

GameSaves::Level* GameSaves::SecondaryWeaponLevel(int32_t weapon) {
    switch (weapon) {
        case 0:
            return &currentGunWeapon;
        case 1:
            return &currentRocketWeapon;
        case 2:
            return &currentMinigunWeapon;
        case 3:
            return &currentRifleWeapon;
        case 4:
            return &currentSniperWeapon;
        default:
            return nullptr;
    }
}

const GameSaves::Level* GameSaves::SecondaryWeaponLevel(int32_t weapon) const {
    return const_cast<GameSaves*>(this)->SecondaryWeaponLevel(weapon);
}

// Index 1 is the minigun here but the rockets in SecondaryWeaponLevel, so an index must go to the
// lookup of its own numbering.
GameSaves::Level* GameSaves::MenuSecondaryWeaponLevel(int32_t weapon) {
    switch (weapon) {
        case 0:
            return &currentGunWeapon;
        case 1:
            return &currentMinigunWeapon;
        case 2:
            return &currentSniperWeapon;
        default:
            return nullptr;
    }
}

const GameSaves::Level* GameSaves::MenuSecondaryWeaponLevel(int32_t weapon) const {
    return const_cast<GameSaves*>(this)->MenuSecondaryWeaponLevel(weapon);
}

}  // namespace bulwark
