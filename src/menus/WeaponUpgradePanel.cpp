/*
 * Connects the two buttons in Start, then leaves the work to Redraw and BuyUpgrade. Both take the
 * current suit from the save first, because Suit and Upgrades look up their records by
 * currentPlayer, and both learn the price and the cap from NextPrice. A purchase pays, raises the
 * level, refreshes the money read-outs and this panel, and saves last.
 */
#include "menus/WeaponUpgradePanel.h"
#include "menus/TopInfoPanel.h"

#include "menus/ProgressRules.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shell/AchievementsManager.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"
#include "shell/SafeIndex.h"

namespace bulwark {

const GameConfigData::PlayerProperties* WeaponUpgradePanel::Suit() const {
    return gameConfig ? gameConfig->Player(currentPlayer) : nullptr;
}

GameSaves::PlayerProperties* WeaponUpgradePanel::Upgrades() const {
    return gameStatus ? At(gameStatus->gameSaves.playerProperties, currentPlayer) : nullptr;
}

void WeaponUpgradePanel::Start() {
    if (GameController* gc = GameController::current.Get()) {
        gameStatus = gc->GetGameStatus();
        gameConfig = gc->GetGameConfig();
    }
    if (ui::Button* b = tabButton.Get()) b->onClick.AddListener(this, &WeaponUpgradePanel::SetSibling);
    if (ui::Button* b = upgradeButton.Get()) b->onClick.AddListener(this, &WeaponUpgradePanel::BuyUpgrade);
    Redraw();
}

// Takes this panel off both buttons, so that neither can call it once it is destroyed.
void WeaponUpgradePanel::OnDestroy() {
    if (ui::Button* b = tabButton.Get()) b->onClick.RemoveListenersOf(this);
    if (ui::Button* b = upgradeButton.Get()) b->onClick.RemoveListenersOf(this);
}

void WeaponUpgradePanel::SetSibling() {
    transform().SetAsLastSibling();
}

// The price table is read one entry past the current level: at level 2 the next step costs
// prices[3]. With five prices, level 4 has no entry 5, so the answer is -1, as it is when a record
// is missing. Zero is a valid price, so callers test for below zero.
float WeaponUpgradePanel::NextPrice() {
    const GameConfigData::PlayerProperties* suit = Suit();
    const GameConfigData::WeaponProperties* stats = Stats();
    GameSaves::Level* level = TrackedLevel();
    if (!suit || !stats || !level) return -1;
    const auto& prices = suit->deffensiveProperties.upgradePrice;
    if (!BelowCap(level->level, stats->damage.size()) || !InRange(prices, level->level + 1)) return -1;
    return prices[static_cast<size_t>(level->level + 1)];
}

void WeaponUpgradePanel::Redraw() {
    if (gameStatus) currentPlayer = gameStatus->gameSaves.currentPlayer;
    GameSaves::Level* level = TrackedLevel();
    const GameConfigData::WeaponProperties* stats = Stats();
    if (!level || !stats) return;
    const float price = NextPrice();
    const bool capped = price < 0;
    if (ui::Text* t = upgradePriceText.Get()) t->SetText(capped ? maxText : GeneralNumber(price));
    if (ui::Button* b = upgradeButton.Get()) b->SetInteractable(!capped);
    // Levels are stored from zero and shown from one: a stored 0 reads as level 1.
    if (ui::Text* t = upgradeLevelText.Get())
        t->SetText(capped ? levelMaxText : levelText + std::to_string(level->level + 1));
    if (ui::Slider* s = damageSlider.Get()) {
        // The last table entry sets the full length of the bar; an empty table uses 1, so the
        // range is not zero.
        s->SetMaxValue(stats->damage.empty() ? 1 : stats->damage.back());
        s->SetValueWithoutNotify(ClampedValueAt(stats->damage, level->level, 0.0f));
    }
    if (ui::Slider* s = rangeSlider.Get()) {
        s->SetMaxValue(stats->range.empty() ? 1 : stats->range.back());
        s->SetValueWithoutNotify(ClampedValueAt(stats->range, level->level, 0.0f));
    }
    if (capped)
        if (GameController* gc = GameController::current.Get())
            if (AchievementsManager* a = gc->GetAchievementManager())
                a->SumbitAchievement(AchievementName::achievement_upgrader);
}

void WeaponUpgradePanel::BuyUpgrade() {
    if (!gameStatus) return;
    currentPlayer = gameStatus->gameSaves.currentPlayer;
    GameSaves::Level* level = TrackedLevel();
    const float price = NextPrice();
    // Paying is the last test, so a missing record or a capped level never costs money.
    if (!level || price < 0 || !SpendMoney(gameStatus->gameSaves, currentPlayer, price)) return;
    ++level->level;
    ForEachScreen<TopInfoPanel>(world(), [](TopInfoPanel& t) { t.UpdateMoney(); });
    Redraw();
    SaveProgress(gameStatus);
}

}  // namespace bulwark
