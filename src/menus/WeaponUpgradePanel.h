#pragma once
// The shared workings of the two tabbed weapon panels bought with the suit's experience (`money`):
// the price of the next level is the suit's `upgradePrice` at that level, and the cap is the last
// level both that price table and the weapon's stat table have. The panel reads, caps and raises one
// level record: the one its label names (see PrimaryWeaponPanel and SpecialWeaponPanel).

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "shell/GameConfig.h"
#include "shell/GameSaves.h"

namespace bulwark {

class GameStatus;
namespace ui {
class Button;
class Slider;
class Text;
}  // namespace ui

class WeaponUpgradePanel : public Component {
public:
    Ref<ui::Button> tabButton;
    Ref<ui::Text> upgradeLevelText;
    Ref<ui::Button> upgradeButton;
    Ref<ui::Text> upgradePriceText;
    Ref<ui::Slider> damageSlider;
    Ref<ui::Slider> rangeSlider;
    GameStatus* gameStatus = nullptr;
    int32_t currentPlayer = 0;
    GameConfig* gameConfig = nullptr;
    // The words of the read-outs.
    std::string levelText = "LEVEL ";
    std::string levelMaxText = "LEVEL MAX";
    std::string maxText = "MAX";

    void Start() override;
    void OnDestroy() override;
    // Brings the panel in front of its sibling.
    void SetSibling();
    void BuyUpgrade();
    void Redraw();

protected:
    // The level record the panel raises, and the stat table that level indexes.
    virtual GameSaves::Level* TrackedLevel() = 0;
    virtual const GameConfigData::WeaponProperties* Stats() const = 0;
    const GameConfigData::PlayerProperties* Suit() const;
    GameSaves::PlayerProperties* Upgrades() const;

private:
    // The price of the next level, or a negative value at the cap.
    float NextPrice();
};

}  // namespace bulwark
