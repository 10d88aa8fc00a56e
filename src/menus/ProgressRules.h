#pragma once
// The spending rules shared by the upgrade screen, the overlay and the weapon panels. Every purchase
// checks its price and its cap itself, whatever state its button is in (a button re-enabled by a timer,
// a click queued in the same frame), so no currency goes below zero and no level past its table.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/World.h"
#include "shell/GameConfig.h"
#include "shell/GameSaves.h"

namespace bulwark {

// The shop browses three shoulder weapons (0 gun, 1 minigun, 2 sniper); the save numbers shoulder
// weapons by suit (0 gun, 1 rockets, 2 minigun, 3 rifle, 4 sniper). The suit numbering of shop weapon
// `shop`, or -1.
int32_t ShopWeaponKind(int32_t shop);
// The shop weapon's stats and upgrade prices, or nullptr outside 0..2.
const GameConfigData::WeaponProperties* ShopWeaponTable(const GameConfigData& config, int32_t shop);
const std::vector<int32_t>* ShopWeaponPrices(const GameConfigData& config, int32_t shop);

// Whether one more level fits a table of `entries` entries (levels run 0 .. entries - 1).
inline bool BelowCap(int32_t level, size_t entries) {
    return level >= 0 && static_cast<uint64_t>(level) + 1 < static_cast<uint64_t>(entries);
}

// Spends `price` parts; false (nothing changed) when the price is negative or the parts fall short.
bool SpendParts(GameSaves& saves, int64_t price);
// Spends `price` of the suit's experience (`money`); false when it falls short or the suit is unknown.
bool SpendMoney(GameSaves& saves, int32_t suit, float price);
// Turns one upgrade point of `suit` into one level of `level`, capped by a table of `entries`.
bool SpendUpgradePoint(GameSaves& saves, int32_t suit, GameSaves::Level& level, size_t entries);
// The suit's upgrade points (0 for an unknown suit).
int32_t UpgradePoints(const GameSaves& saves, int32_t suit);

}  // namespace bulwark

#include <string>
#include <string_view>

namespace bulwark {

class GameStatus;
class World;

// Fills whichever of the two is still unset from the game controller (both stay as they are without one).
void FetchGameData(GameStatus*& status, GameConfig*& config);

// Plays a menu effect ("ButtonSound", "BuildSound", ...) through the sound controller.
void PlayMenuSound(const char* sound);
// Writes the save; a failed write is logged and what was bought stays in memory.
void SaveProgress(GameStatus* status);

// A number in the general format: whole values without a decimal point (30, 29.5).
std::string GeneralNumber(float value);
// How many live components of class `className` the world holds.
int CountComponents(World& world, std::string_view className);
// Calls `f` on every live component of type T (the screens beside the calling one: the top bar, the
// menu tutorial, the title screen); returns how many there were.
template <class T, class F>
int ForEachScreen(World& world, F&& f) {
    int called = 0;
    for (T* c : world.template FindObjectsOfType<T>()) {
        f(*c);
        ++called;
    }
    return called;
}

}  // namespace bulwark
