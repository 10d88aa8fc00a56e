#pragma once
// The strip at the top of the menus: the current suit's parts, level, upgrade points and experience,
// redrawn every frame; the back button that leads from the upgrade screen to the title screen; the
// signed-in player's name and avatar (which may arrive late).

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace bulwark {

class GameStatus;
class TitleScreenController;
namespace ui {
class Button;
class Image;
class Slider;
class Text;
}  // namespace ui

class TopInfoPanel : public Component {
public:
    // Designer references.
    Ref<ui::Text> cashText;
    Ref<ui::Text> partsText;
    Ref<ui::Text> upgradePointsText;
    Ref<ui::Text> xpText;
    Ref<ui::Slider> xpSlider;
    Ref<ui::Image> googlePlayImage;
    Ref<ui::Text> playerNameText;
    Ref<ui::Button> backButton;
    Ref<ui::Button> leaderboardButton;
    Ref<GameObject> selectButtons;
    Ref<TitleScreenController> titleScreenController;

    // Designer values: the back button's world x when in; the avatar's allowance and polling step.
    float backButtonInX = 2;
    float timeForTween = 0.2f;
    float avatarAllowance = 10;
    float avatarStep = 0.2f;

    // State.
    float backButtonPosition = 0;
    GameStatus* gameStatus = nullptr;

    void Start() override;
    void Update() override;

    void UpdateMoney();
    void BackButtonInScene();
    void BackButtonOutScene();
    void BackButtonWasPressed();
    void LeaderboardButton();
    void UpdateGooglePlayImageAndName();

private:
    Routine LoadAvatar();
    RoutineId avatarRoutine_ = 0;
};

}  // namespace bulwark
