/*
 * Spends parts, experience and upgrade points, and gives the menus their shared number, sound,
 * data and save helpers. Each spend checks everything before it changes anything, so a false
 * result leaves the save untouched. Spending alters memory only; SaveProgress must follow to write
 * it.
 */
#include "menus/ProgressRules.h"

#include "shell/SafeIndex.h"

namespace bulwark {

int32_t ShopWeaponKind(int32_t shop) {
    switch (shop) {
        case 0:
            return 0;
        case 1:
            return 2;
        case 2:
            return 4;
        default:
            return -1;
    }
}

const GameConfigData::WeaponProperties* ShopWeaponTable(const GameConfigData& config, int32_t shop) {
    const int32_t kind = ShopWeaponKind(shop);
    // Shop weapon 2 becomes kind 4; an index outside the shop gives -1 and stops here, before the
    // table lookup.
    return kind < 0 ? nullptr : config.SecondaryWeaponTable(kind);
}

const std::vector<int32_t>* ShopWeaponPrices(const GameConfigData& config, int32_t shop) {
    const auto& o = config.offensiveProperties;
    switch (shop) {
        case 0:
            return &o.gunWeaponPrices;
        case 1:
            return &o.minigunWeaponPrices;
        case 2:
            return &o.sniperWeaponPrices;
        default:
            return nullptr;
    }
}

bool SpendParts(GameSaves& saves, int64_t price) {
    if (price < 0 || saves.parts < price) return false;
    // The narrowing loses nothing, as the price was just checked to lie between 0 and the parts
    // held.
    saves.parts -= static_cast<int32_t>(price);
    return true;
}

bool SpendMoney(GameSaves& saves, int32_t suit, float price) {
    float* money = At(saves.money, suit);
    // A negative price is refused because subtracting it would add experience.
    if (!money || price < 0 || *money < price) return false;
    *money -= price;
    return true;
}

int32_t UpgradePoints(const GameSaves& saves, int32_t suit) {
    return ValueAt(saves.levelPoints, suit, 0);
}

bool SpendUpgradePoint(GameSaves& saves, int32_t suit, GameSaves::Level& level, size_t entries) {
    int32_t* points = At(saves.levelPoints, suit);
    // With 5 entries, level 3 can rise to 4, but level 4 is refused and the point is kept.
    if (!points || *points <= 0 || !BelowCap(level.level, entries)) return false;
    --*points;
    ++level.level;
    return true;
}

}  // namespace bulwark

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"
#include "shell/SoundController.h"

namespace bulwark {

std::string GeneralNumber(float value) {
    char buf[32] = {};
    // %g keeps six significant digits: 123456 prints in full, 1234567 as 1.23457e+06.
    std::snprintf(buf, sizeof(buf), "%g", static_cast<double>(value));
    return buf;
}

int CountComponents(World& world, std::string_view className) {
    int found = 0;
    for (Component* c : world.FindObjectsOfType<Component>())
        if (c->ClassName() == className) ++found;
    return found;
}

void PlayMenuSound(const char* sound) {
    if (GameController* gc = GameController::current.Get())
        if (SoundController* s = gc->GetSoundController())
            s->AddFxSound(GameController::soundHolder.Get(), sound, false);
}

void FetchGameData(GameStatus*& status, GameConfig*& config) {
    GameController* gc = GameController::current.Get();
    if (!gc) return;
    if (!status) status = gc->GetGameStatus();
    if (!config) config = gc->GetGameConfig();
}

void SaveProgress(GameStatus* status) {
    if (!status) return;
    try {
        status->SaveGameStatus();
    } catch (const std::exception& e) {
        Log::Error(std::string("The save could not be written: ") + e.what());
    }
}

}  // namespace bulwark
