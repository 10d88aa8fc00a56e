#pragma once
// The interface of the menu scene: starts a mission, opens the upgrade screen, slides the menu, the
// settings panel and the second bottom panel (game services or social links) in and out, asks once for
// advertising consent and makes the equipment button blink while the current suit has unspent upgrade
// points. It shares the scene with the upgrade screen, so switching between the two slides panels
// rather than loading anything.
//
// Every slide is a position tween of `timeForTween` seconds on the `slideEase` curve; the coordinates
// are the designer's (screen pixels, local where the name says so).

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/tween/Ease.h"
#include "shell/GenericInterfaceController.h"

namespace bulwark {

class GameStatus;
class TopInfoPanel;
namespace ui {
class Button;
class CanvasGroup;
class Text;
class Toggle;
}  // namespace ui

class TitleScreenController : public GenericInterfaceController {
public:
    // Raised when the title screen asks the upgrade screen to slide its panels out (the menu button
    // while the upgrade screen shows, the top panel's back button); the upgrade screen listens.
    static inline Event<> onUpgradePanelsOut;

    // Designer references, found by name in the title screen's tree when it is built.
    Ref<GameObject> bottomMenuPanel;
    Ref<GameObject> bottomSecondMenuPanel;
    Ref<GameObject> menuPanel;
    Ref<GameObject> settingsPanel;
    Ref<GameObject> socialHolder;
    Ref<GameObject> googlePlayHolder;
    Ref<GameObject> consentPanel;
    Ref<ui::Button> settingsButton;
    Ref<ui::Button> menuButton;
    Ref<ui::Button> equipmentButton;
    Ref<ui::Button> socialButton;
    Ref<ui::Button> googlePlayButton;
    Ref<ui::Button> upgradeButton;
    Ref<ui::Button> playButton;
    Ref<ui::Button> leaderboardButton;
    Ref<ui::Button> achievementsButton;
    Ref<ui::Button> logoutButton;
    Ref<ui::Button> loginButton;
    Ref<ui::Button> likeButton;
    Ref<ui::Button> rateButton;
    Ref<ui::Toggle> consentToggle;
    Ref<ui::Button> acceptConsentButton;
    Ref<TopInfoPanel> topInfoPanelController;
    Ref<ui::Text> controlsHint;

    // Designer values.
    float timeForTween = 0.2f;
    EaseType slideEase = EaseType::linear;
    // Keys of the configured links the rate and like buttons open.
    std::string rateLink = "store";
    std::string likeLink = "store";
    // The controls named for the device in use.
    std::string controlsHintKeyboard;
    std::string controlsHintGamepad;
    // Slide targets: world y of the bottom panel, world x of the settings and second panels, local x
    // of the menu panel when in, world y of the upgrade button when out.
    struct Slides {
        float bottomMenuPanelInY = 0;
        float bottomMenuPanelOutY = -125;
        float menuPanelInLocalX = 0;
        float settingsPanelInX = 0;
        float settingsPanelOutX = -825;
        float bottomSecondPanelInX = 0;
        float bottomSecondPanelOutX = -825;
        float equipmentButtonOutY = -150;
    };
    Slides slides;
    // The blink of the equipment button: its normal colour alternates every `blinkInterval` seconds.
    Color blinkColor{1, 0.92f, 0.016f, 1};
    Color blinkRestColor = Color::White();
    float blinkInterval = 0.1f;
    // The interface an upgrade press opens beside the title screen.
    InterfacesName upgradeInterface = InterfacesName::Upgrade;

    // State.
    bool consent = true;
    bool googlePalyButtonWasPressed = false;
    bool socialButtonWasPressed = false;
    bool bottomSecondMenuPanelActive = false;
    bool settingsMenuPanelActive = false;
    bool menuPanelActive = false;
    bool upgradePanelActive = false;
    float equipmentButtonYPos = 0;
    float menuPanelInitialXPos = 0;
    RoutineId highlightEquipmentButton = 0;
    GameStatus* gameStatus = nullptr;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void AllWasLoaded(InterfacesName screen) override;
    const NamedOps* GetNamedOps() const override;

    // Button handlers.
    void PlayButtonPressed();
    // The menu stage's start zone shows the play button while the dummy stands in it.
    void ShowPlayButton();
    void HidePlayButton();
    void UpgradeButtonPressed();
    void MenuButtonPressed();
    void SettingsButtonPressed();
    void GooglePlayButtonPressed();
    void SocialButtonPressed();
    void RateButtonPressed();
    void LikeButtonPressed();
    void AchievementsButtonPressed();
    void LeaderboardButtonPressed();
    void LoginButtonPressed();
    void LogoutButtonPressed();
    void ConsentToggle(bool value);
    void AcceptConsentButton();

    // Game-services sign-in state (the sign-in and sign-out of the login buttons call them).
    void OnPlayerConnected();
    void OnPlayerDisconnected();
    void CheckGooglePlayButtonAvailability();

    // Slides.
    void BottomMenuPanelIn();
    void BottomMenuPanelOut();
    void MenuPanelIn();
    void MenuPanelOut();
    void SettingsPanelIn();
    void SettingsPanelOut();
    void SettingsPanelAnimDone();
    void BottomMenuSecondPanelIn();
    void BottomMenuSecondPanelOut();
    void EquipmentButtonIn();
    void EquipmentButtonOut();

    // The blink (started at the first frame while upgrade points are unspent).
    void StartHighlightEquipmentButton();
    void StopHighlightEquipmentButton();

    static void ActivatePanel(ui::CanvasGroup* group);
    static void DeactivatePanel(ui::CanvasGroup* group);
    void ActivateMenuButton();
    void DeactivateMenuButton();

private:
    Routine HighlightEquipmentButton();
    void PlayButtonSound();
    void SlideWorld(GameObject* target, int axis, float value, const std::string& onComplete = {});
    void SlideLocalX(GameObject* target, float value);
    void SetHolders();
    void SetBehindConsentInteractable(bool on);
    void AddClickListeners();
    static ui::CanvasGroup* GroupOf(GameObject* object);
};

}  // namespace bulwark
