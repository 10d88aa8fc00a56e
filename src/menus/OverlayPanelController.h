#pragma once
// The character and mission overlay over the upgrade screen: the equipped suit's model, level,
// experience, upgrade points and stats; four upgrade buttons that each turn one upgrade point into one
// level (armour, special, primary, the suit's own shoulder weapon), capped at the last entry of the
// table the level indexes; two skins, the second from a level on and bought with experience; the
// effects and music switches; the privacy page; and the mission map listing every mission (locked ones
// shown locked) or, in the objectives form, the objectives of the chosen mission.
//
// Everything is about the equipped suit (`currentPlayer`); upgrades are saved at once.

#include <string>
#include <vector>

#include "menus/StatBar.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "shell/GameConfig.h"
#include "shell/GameSaves.h"

namespace bulwark {

class GameObject;
class GameStatus;
class UpgradeScreenController;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

class OverlayPanelController : public Component {
public:
    struct Texts {
        std::string skinLevel;  // on the locked second skin
        std::string locked;     // the name of a locked mission line (empty: no text)
    };

    Ref<GameObject> playerModel;
    GameStatus* gameStatus = nullptr;
    GameConfig* gameConfig = nullptr;
    Ref<Transform> spawnPos;
    bool inGame = false;
    Ref<ui::Button> armorButton, specialButton, primaryButton, secondaryButton;
    Ref<ui::Button> leftSkinButton, rightSkinButton;
    Ref<ui::Text> rightSkinText, skinPriceText;
    Ref<GameObject> leftSkinMark, rightSkinMark;
    StatBar hitpointsSlider, specialSlider, primaryDamageSlider, secondaryAmmoSlider, secondaryDamageSlider;
    Ref<ui::Text> agilityText, skillPointsText, levelText, nameText;
    Ref<ui::Slider> levelSlider;
    Ref<ui::Text> levelSliderText;
    Ref<ui::Image> audioButton, musicButton;
    std::string spriteOn, spriteOff, musicSpriteOn, musicSpriteOff;
    Ref<GameObject> menuPanel, inGamePanel;
    Color currentMissionHighlight{1, 0.8f, 0.2f, 1};
    Color lockedColor{0.3f, 0.3f, 0.3f, 1};
    Ref<Transform> mapObjectiveTransform;
    Ref<Transform> mapMarkers;
    Ref<Transform> missionsContentTransform, objectivesContentTransform;
    Ref<ui::Text> currentMissionName, currentMissionDescription;
    Ref<ui::Image> currentMissionType;
    std::vector<Ref<GameObject>> missionPanels, objectivePanels;
    Color defaultColor = Color::White();
    Texts texts;
    // The level from which the second skin can be chosen, and how many skins the overlay offers.
    int32_t secondSkinLevel = 10;
    int32_t skinCount = 2;
    // The page PrivacyButton opens (a key of the configured links).
    std::string privacyLink = "privacy";

    void Awake() override;
    void OnEnable() override;

    // A button of the overlay was clicked (forwarded by the upgrade screen); false when it is not one.
    bool Click(GameObject* button);
    // Rebuilds everything (each time the overlay is shown).
    void Refresh();

    void UpgradeArmor();
    void UpgradeSpecialWeapon();
    void UpgradeWeapon();
    void UpgradeSecondaryWeapon();
    void LeftSkinButton();
    void RightSkinButton();
    void CheckSkin();
    void SelectMission(int32_t id, bool isButton);
    void SelectObjective(int32_t id);
    void AudioButton();
    void MusicButton();
    bool PrivacyButton();
    void ShowObjectives(bool on);
    void UpdateArmorPanel();
    void UpdateMapPanelMenu();
    void UpdateMapPanelInGame();

    // The volumes the switches put back when turned on again.
    float fxVolumeOn = 1;
    float musicVolumeOn = 1;

private:
    void Fetch();
    GameSaves* saves() const;
    bool Upgrade(GameSaves::Level* level, size_t entries);
    void ShowMissionDetail(int32_t mission);
};

}  // namespace bulwark
