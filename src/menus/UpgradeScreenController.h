#pragma once
// The upgrade screen of the menu scene ("Screens/Upgrade"): choosing and building suits with parts, the
// weapons of the equipped suit, the three-weapon shoulder shop (buy, equip, upgrade with parts), one
// level of armour, special or primary weapon per upgrade point, the overlay (character and mission map)
// and the button that starts the next mission. Buttons are told apart by their objects' names.
//
// Browsing stays inside the five suits and the three shop weapons; every purchase checks its price
// and cap itself, so a button's state never decides whether a currency may go below zero.

#include <string>
#include <vector>

#include "menus/StatBar.h"
#include "platform/core/Object.h"
#include "shell/GameConfig.h"
#include "shell/GameSaves.h"
#include "shell/GenericInterfaceController.h"

namespace bulwark {

class ArmorTrigger;
class GameStatus;
class MenuDummy;
class OverlayPanelController;
class SlidingPanel;
namespace ui {
class Button;
class Text;
class Image;
}  // namespace ui

class UpgradeScreenController : public GenericInterfaceController {
public:
    // The designer's words on the buttons and panels.
    struct Texts {
        std::string equip;
        std::string build;
        std::string max;
        std::string upgrade;
        std::string shopUnlock;
        std::string shopEquip;
        std::string lockedSuit;
        std::vector<std::string> primaryNames;  // by suit; a suit without one keeps the last shown
        std::vector<std::string> shopNames;     // by shop weapon
    };

    // Panels.
    Ref<SlidingPanel> bottomMenuPanel, weaponsUpgradePanel, primaryWeaponPanel, secondaryWeaponPanel,
        skinsPanel;
    Ref<GameObject> overlayPanel, selectButtons;
    // The holder of the screen's own panels (hidden under the overlay).
    Ref<GameObject> panels;
    Ref<OverlayPanelController> overlay;
    // Suit panel read-outs.
    StatBar hitpointsSlider, specialSlider, suitPrimaryDamage, suitSecondaryDamage, suitSecondaryAmmo;
    Ref<ui::Text> armorName, agilityText, armorLevel, unlockText;
    Ref<ui::Button> equipButton, armorButton, specialButton, primaryButton;
    Ref<ui::Text> equipButtonText;
    Ref<GameObject> equipPriceSign;
    Ref<GameObject> armorContent;
    // Primary weapon panel.
    StatBar primaryDamageSlider, primaryRateOfFireSlider, primaryAmmoSlider, primaryRangeSlider;
    Ref<ui::Text> primaryName, primaryLevel;
    Ref<ui::Button> primaryUpgradeButton;
    Ref<ui::Text> primaryUpgradeText;
    // Shoulder-weapon shop.
    StatBar secondaryDamageSlider, secondaryRateOfFireSlider, secondaryAmmoSlider, secondaryRangeSlider;
    Ref<ui::Text> secondaryName, secondaryLevel;
    Ref<ui::Button> secondaryButton, secondaryUpgradeButton;
    Ref<ui::Text> secondaryButtonPrice, secondaryButtonLabel, secondaryUpgradeText;
    Ref<ui::Button> leftButton, rightButton;

    Texts texts;
    // The suit whose showcase reads the locked-suit hint, and how faint its locked content shows.
    int32_t hintSuit = 1;
    float lockedAlpha = 0.35f;
    // The laser pistol's damage and rate of fire are shown on a scale of their own.
    int32_t laserSuit = 2;
    float laserDisplayScale = 10;
    // Seconds: the stage change after equipping, the max latch, a button's cool-down.
    float selectDelay = 0.5f;
    float maxLatchTime = 0.6f;
    float coolDownTime = 0.5f;
    // Opens with the overlay shown (the mission map screen).
    bool openWithOverlay = false;

    GameConfig* gameConfig = nullptr;
    GameStatus* gameStatus = nullptr;
    bool selectingSecondaryWeapon = false;
    bool maxUpgrade = false;

    void Awake() override;
    void AllWasLoaded(InterfacesName screen) override;
    void PerformClickActions(GameObject* button) override;
    const NamedOps* GetNamedOps() const override;

    // Panel slides.
    void BottomMenuPanelIn();
    void BottomMenuPanelOut();
    void WeaponsUpgradePanelIn();
    void WeaponsUpgradePanelOut();
    void SecondPanelIn();
    void SecondPanelOut();
    void ThirdPanelIn();
    void ThirdPanelOut();
    void SkinsPanelIn();
    void SkinsPanelOut();

    void UpdateArmorPanel();
    void UpdatePrimaryWeaponPanel();
    void UpdateSecondaryWeaponPanel();
    void CheckSkin();
    void UpdateCharacterPos();
    void SelectDummy();
    void UpdateCharacterMaterials();

    void PlayButtonPressed();
    void SuitButtonPressed();
    void PrimaryWeaponButtonPressed();
    void SecondaryWeaponButtonPressed();
    void LeftButton();
    void RightButton();
    void ArmorButton();
    void PrimaryWeaponButton();
    void UpgradeArmor();
    void UpgradeSpecialWeapon();
    void UpgradeWeapon();
    void SecondaryWeaponButton();
    void SecondaryWeaponUpgradeButton();
    void SelectSecondaryWeapon();
    void OverlayPanel(bool value);
    void DeactivateButtonTemp(ui::Button* button);

    // The save record in use (null before set-up).
    GameSaves* saves() const;

private:
    void Fetch();
    void SelectArmor();
    bool BuyWeapon();
    void UpgradeSecondaryWeapon();
    void StartMaxLatch();
    void EndMaxLatch();
    void ReactivateButton();
    void RefreshTopBar();
    const GameConfigData::PlayerProperties* Suit(int32_t suit) const;
    GameSaves::PlayerProperties* Upgrades(int32_t suit) const;

    const std::vector<ArmorTrigger*>& Showcases();

    Ref<ui::Button> coolingButton_;
    std::vector<ArmorTrigger*> showcases_;
};

}  // namespace bulwark
