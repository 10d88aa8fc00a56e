#pragma once
// The mission's heads-up display, the interface screen on the scene object "InGame" (tagged "InGame"):
// life, level and experience, the mission number, the objective panel with its secondary lines, the
// defend timer, the wave spawner's info texts, the ammunition, the action buttons with their
// cool-downs, the get-back-to-fight panel, the between-waves bonus popup and the tutorial's step
// panels. It keeps the mission's kill counter and the other class-wide values the suit, the enemies
// and the level controller write. The content builds the widgets and hands them over in these fields.

#include <string>
#include <vector>

#include "enemies/EnemyHud.h"
#include "mission/HudActionButtons.h"
#include "mission/ItemInventory.h"
#include "mission/LevelHud.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/input/Input.h"
#include "player/MissionContacts.h"
#include "player/MissionHud.h"
#include "shell/GenericInterfaceController.h"

namespace bulwark {

class GameStatus;
class PlayerControllerNew;
class Transform;
namespace ui {
class Button;
class Image;
class Slider;
class Text;
class Toggle;
class RadarView;
class OffScreenIndicators;
}  // namespace ui

// A number as the HUD writes it: whole values without a decimal point (30), others with as many
// decimals as they need (29.5).
std::string GeneralNumber(double value);
// `pattern` with its "{0}" replaced by `value` ("WAVE {0} SURVIVED").
std::string FillPattern(const std::string& pattern, const std::string& value);
// Takes every child out of `parent` at once (they are destroyed at the end of the frame).
void ClearChildren(Transform& parent);

class InGameController : public GenericInterfaceController,
                         public LevelHud,
                         public MissionHud,
                         public EnemyHud,
                         public TutorialSteps {
public:
    // One objective's line: its text, its kind's picture and its done mark.
    struct ObjectiveUI {
        Ref<ui::Text> objectiveText;
        Ref<ui::Image> objectiveImage;
        Ref<ui::Toggle> objectiveToggle;
    };

    // The bonus offered when a wave is survived: health or ammunition, chosen within `duration`.
    struct PopupBetweenWaves {
        Ref<GameObject> panel;
        Ref<ui::Text> titleText;
        Ref<ui::Text> scoreNumberText;
        Ref<ui::Button> healthButton;
        Ref<ui::Button> ammoButton;
        float duration = 5;
        // Fills with the elapsed part of `duration`.
        Ref<ui::Image> imageSlider;
    };

    struct TutorialProperties {
        Ref<GameObject> tutorialPanel;
        // Panel n belongs to step n.
        std::vector<Ref<Transform>> tutorialSteps;
    };

    // Class-wide. enemyKills, enemiesOnCurrentWave and onWaveChanged (EnemyHud) and maxLife (MissionHud)
    // are shared with the enemies and the suit through the seams.
    static inline Event<int> onShowPopupBetweenWaves;
    static inline Event<bool> onShowPanelGetBackToFight;
    static inline int totalEnemyOnWave = 0;
    static void TriggerShowPopupBetweenWavesEvent(int wave) { onShowPopupBetweenWaves.Raise(wave); }
    static void TriggerShowPanelGetBackToFightEvent(bool value) { onShowPanelGetBackToFight.Raise(value); }

    // Widgets (built by the content), in the order the HUD reads them.
    Ref<ui::Image> reloadPrimaryWeapon;
    Ref<ui::Image> reloadSecondaryWeapon;
    Ref<ui::Text> xpText;
    Ref<ui::Text> xpValues;
    Ref<ui::Slider> xpSlider;
    Ref<ui::Slider> lifeBar;
    Ref<ui::Text> lifeText;
    Ref<GameObject> panelGetBackToFight;
    Ref<ui::Button> specialButton;
    Ref<Transform> inventoryImageContainer;
    Ref<ui::Button> ultimateButton;
    Ref<ui::Button> secondaryButton;
    Ref<ui::Button> flyButton;
    Ref<ui::Button> pauseButton;
    Ref<ui::Button> leftInventoryButton;
    Ref<ui::Button> rightInventoryButton;
    Ref<ui::Text> infoText;
    Ref<PlayerControllerNew> playerControllerNew;
    Ref<ui::Text> primaryWeaponBulletNumber;
    Ref<ui::Text> secondaryWeaponBulletNumber;
    Ref<ui::Text> secondaryWeaponMaxBulletNumber;
    PopupBetweenWaves popupBetweenWaves;
    TutorialProperties tutorialProperties;
    bool bonusWasChoose = false;
    bool startCountdown = false;
    float elapsedTime = 0;
    GameStatus* gameStatus = nullptr;
    int tutorialStep = 0;
    // What the exit popup confirms: false restarts the mission, true goes back to the menus. One bool
    // for every reader.
    static inline bool areYouSure = false;
    Ref<GameObject> pausePanel;
    Ref<ui::Text> secondaryAmmoText;
    int missionNumber = 0;
    ObjectiveUI objective;
    std::vector<ObjectiveUI> secondaryObjectives;
    Ref<Transform> secondaryObjectiveContainer;
    Ref<ui::Text> missionText;
    Ref<GameObject> defendTimerHolder;
    Ref<ui::Text> defendTimerText;
    std::vector<Ref<GameObject>> secondaryObjectivePanels;
    Ref<ui::Button> jumpButton;
    // The radar corner (centred on the suit) and the arrows toward markers out of view.
    Ref<ui::RadarView> radar;
    Ref<ui::OffScreenIndicators> offScreenIndicators;
    // How the radar marks what the HUD points out besides the robots (content): the checkpoints (only
    // the current objective's is active, so only it shows) and the allied soldiers.
    struct RadarMarkerStyle {
        std::string icon;
        Color color = Color::White();
        bool offScreenIndicator = false;
    };
    RadarMarkerStyle objectiveMarker;
    RadarMarkerStyle allyMarker;
    // The inventory slots' pictures by item kind, handed to each suit's strip (content).
    std::vector<ItemInventory::ItemLook> itemLooks;
    // Pixels from one secondary-objective line to the next, and between inventory slots (content).
    float secondaryLineStep = 26;
    float slotSpacing = 140;
    // The fly and strike buttons follow the player's "fly" and "strike" actions and the pause button
    // the "pause" action's key; these keys stand in where the game defined no actions.
    KeyCode flyKey = KeyCode::None;
    KeyCode ultimateKey = KeyCode::None;
    KeyCode secondaryKey = KeyCode::None;
    KeyCode pauseKey = KeyCode::Escape;
    // Seconds of the fly and ultimate buttons' cool-downs (content).
    float shortCoolDown = 2;
    float longCoolDown = 60;
    // The texts the HUD writes around its numbers (content).
    std::string waveSurvivedFormat = "WAVE {0} SURVIVED";
    std::string missionFormat = "{0}";

    // Lifecycle.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void AllWasLoaded(InterfacesName currentScreen) override;
    void PerformClickActions(GameObject* button) override;
    const NamedOps* GetNamedOps() const override;

    // LevelHud.
    void UpdateObjectives() override;
    // Gives the mission's checkpoints and the allied soldiers in play their radar markers (once each).
    void MarkObjectivesAndAllies();
    void DeactivateInterface() override;
    void ActivateInterface() override;
    void SetPlayer(PlayerControllerNew* player) override;
    GameObject* DefendTimerHolder() override { return defendTimerHolder.Get(); }
    ui::Text* DefendTimerText() override { return defendTimerText.Get(); }

    // MissionHud.
    ui::Button* FlyButton() const override { return flyButton.Get(); }
    ui::Button* UltimateButton() const override { return ultimateButton.Get(); }
    ui::Button* SpecialButton() const override { return specialButton.Get(); }
    ui::Button* SecondaryButton() const override { return secondaryButton.Get(); }

    // EnemyHud.
    int& MissionNumber() override { return missionNumber; }
    void UpdateMissionImage() override {}
    int TutorialStep() const override { return tutorialStep; }

    // Operations for the popups, the suit and the tutorial.
    void ResumeGameEvent(GameObject* parent);
    void ShowExitPopup();
    void ShowTutorialNextStep() override;
    void ActivateTutorialsPanel();
    void CloseTutorial();
    void FireSpecialWeapon();

    // Button handlers.
    void ActivateSecondaryWeapon();
    void InventoryButton();
    void FlyButtonPressed();
    void UltimateButtonPressed();
    void LeftInventoryButton();
    void RightInventoryButton();
    void StopGeneratingWaves();
    void JumpButton();
    void DeactivateButtonTemp(ui::Button* button);
    void DeactivateButtonLong(ui::Button* button);
    void ReActivateButton(GameObject* button);
    Routine HighlightButtonCoroutine(Ref<GameObject> object, Color startColor, Color endColor,
                                     bool isHighlited, bool isArrow);
    void ReceiveAmmo();
    void ReceiveHealth();

    // Event handlers.
    void HandleonInfoText(const std::string& text, bool destroy);
    void HandleonScoreChanged(float score);
    void HandleonLifeChanged(float currentLife);
    void HandleonWaveChanged() {}
    void HandleonPlayerDeath();
    void HandleonPlayerWin();
    void HandleonShowPopupBetweenWaves(int waveNumber);
    void HandleonShowPanelGetBackToFight(bool value);
    void HandleonReloadingPrimaryWeapon(float value);
    void HandleonReloadingSecondaryWeapon(float value);
    void HandleonReloadingSpecialWeapon(float) {}
    void HandleonReloadingPrimaryWeaponUpdateText(int value);
    void HandleonReloadingSecondaryWeaponUpdateText(int value);
    void HandleonMaxAmmoSecondaryWeaponUpdateText(int value);
    void DisableInfoText();

    PlayerControllerNew* Player();

    // The mission's pause and resume through the level controller (time scale 0 and 1), and its score.
    static void PauseMission();
    static void ResumeMission();
    // A new suit and camera; the mission goes on with the same objective.
    static void ReviveMission();
    static float LevelScore();
    // Where the main camera shows a world point (screen pixels), and whether it is in front of it.
    static bool MainCameraProjection(const Vec3& world, Vec2& screen);

private:
    void ShowExperience();
    // Gives the suit its item strip in this HUD, once.
    void EnsureInventory(PlayerControllerNew& suit);
    void PressPauseOnKey();
    void SetInterfaceAlpha(float alpha, bool interactable);
    void CloseBonusPopup();
    void DismissBonusPopup();
    Routine ButtonReactivate(Ref<ui::Button> button, float seconds);
    Routine ReactivateAfter(Ref<GameObject> button);

    HudActionButtons actions_;
    // The life last shown, so the bonus can redraw it.
    float shownLife_ = 0;
    // What the radar marks were last given for: the soldiers' joins and the level's checkpoints.
    int markedJoins_ = -1;
    size_t markedCheckpoints_ = 0;
};

}  // namespace bulwark
