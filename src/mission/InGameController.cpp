/*
 * Drives the mission HUD: events from the suit, the enemies and the waves become bars, texts and
 * panels, and button presses become calls on the suit. Awake draws the first values and subscribes
 * to the events, Start finds the suit and binds the buttons, Update polls the controls and runs
 * the bonus countdown, and OnDestroy ends the subscriptions. Code that needs the suit asks
 * Player(), which searches again once its stored reference is empty. The HUD is hidden through its
 * canvas group and not switched off, so Update can still finish a countdown while it is invisible.
 */
#include "mission/InGameController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "enemies/AllySoldier.h"
#include "enemies/EnemyLevel.h"
#include "enemies/EnemyWaves.h"
#include "mission/ItemInventory.h"
#include "mission/LevelController.h"
#include "mission/WavesController.h"
#include "platform/character/Animator.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/InputActions.h"
#include "platform/render/Camera.h"
#include "platform/storage/Resources.h"
#include "platform/tween/QuickTween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/OffScreenIndicators.h"
#include "platform/ui/RadarMarker.h"
#include "platform/ui/RadarView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "player/FindSuit.h"
#include "player/MissionLevel.h"
#include "player/PlayerControllerNew.h"
#include "player/ShoulderWeapon.h"
#include "shell/AssetsController.h"
#include "shell/GameConfig.h"
#include "shell/GameController.h"
#include "shell/SafeIndex.h"

namespace bulwark {

// Formats a number without a fixed count of decimals: 1500.0 gives "1500" and 0.25 gives "0.25".
// From ten million up the %g form changes to an exponent, so 12345678 reads "1.234568e+07".
// Infinity and NaN read "0".
std::string GeneralNumber(double value) {
    if (!std::isfinite(value)) return "0";
    // Seven significant digits, trailing zeros dropped: what a float holds.
    char buffer[48] = {};
    std::snprintf(buffer, sizeof buffer, "%.7g", value);
    return buffer;
}

// Replaces the first "{0}" only, and returns a pattern without one unchanged. "WAVE {0}" with "3"
// gives "WAVE 3".
std::string FillPattern(const std::string& pattern, const std::string& value) {
    std::string out = pattern;
    if (const size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, value);
    return out;
}

void ClearChildren(Transform& parent) {
    // Counting down keeps the remaining indices valid while children leave the parent: three
    // children go in the order 2, 1, 0.
    for (int i = parent.childCount(); i-- > 0;) {
        GameObject& child = parent.GetChild(i)->gameObject();
        // Detached before the destroy, so the parent's child count drops at once. UpdateObjectives
        // adds new lines right after clearing and then walks all children, so old ones must not be
        // among them.
        child.transform().SetParent(nullptr, false);
        child.world().Destroy(&child);
    }
}

namespace {

// A text this HUD does not have is skipped, so the handlers can write without checking first.
void SetText(const Ref<ui::Text>& text, const std::string& value) {
    if (ui::Text* t = text.Get()) t->SetText(value);
}

// Takes null and calls SetActive only on a real change, so callers can pass the result of a Get()
// straight in.
void SetShown(GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

void SetShown(const Ref<ui::Button>& button, bool shown) {
    if (ui::Button* b = button.Get()) SetShown(&b->gameObject(), shown);
}

// Null when there is no game controller or it has no configuration.
const GameConfigData* Config() {
    GameController* gc = GameController::current.Get();
    GameConfig* config = gc ? gc->GetGameConfig() : nullptr;
    return config;
}

}  // namespace

const NamedOps* InGameController::GetNamedOps() const {
    // Built on the first call and shared by all instances. It starts from the base class's table,
    // so the names known there keep working beside the ones added here.
    static const NamedOps ops = NamedOps(GenericInterfaceController::GetNamedOps())
                                    .Add("DisableInfoText", &InGameController::DisableInfoText)
                                    .Add("ShowTutorialNextStep", &InGameController::ShowTutorialNextStep)
                                    .Add("CloseTutorial", &InGameController::CloseTutorial)
                                    .Add("ActivateInterface", &InGameController::ActivateInterface)
                                    .Add("DeactivateInterface", &InGameController::DeactivateInterface);
    return &ops;
}

// ------------------------------------------------------------------------------------------------ lifecycle

void InGameController::Awake() {
    GenericInterfaceController::Awake();
    // Has to come before the first texts: the mission number, the experience and the tutorial
    // check below all read the saves through gameStatus.
    if (GameController* gc = GameController::current.Get()) gameStatus = gc->GetGameStatus();
    enemyKills = 0;
    tutorialStep = 0;
    enemiesOnCurrentWave = 13;
    totalEnemyOnWave = 0;
    SetShown(infoText ? &infoText->gameObject() : nullptr, false);
    const GameSaves* saves = gameStatus ? &gameStatus->gameSaves : nullptr;
    // The saves count missions from 0 and the text counts from 1: a currentMission of 4 shows as
    // 5, and without saves the text shows 1.
    SetText(missionText, FillPattern(missionFormat, std::to_string((saves ? saves->currentMission : 0) + 1)));
    ShowExperience();
    Log::Info("TUTORIAL SEEN " + std::string(saves && saves->tutorialSeen ? "True" : "False"));
    // Only saves that exist and say the tutorial is unseen start it. tutorialStep is already 0
    // here, so the first step is the one shown; ActivateTutorialsPanel brings the secondary,
    // ultimate and fly buttons back at step 2.
    if (saves && !saves->tutorialSeen) {
        ActivateTutorialsPanel();
        SetShown(pauseButton, false);
        SetShown(secondaryButton, false);
        SetShown(ultimateButton, false);
        SetShown(flyButton, false);
    }

    // These events are not owned by this object and can outlive it. Each Add therefore needs its
    // RemoveAll in OnDestroy, or an event raised later would call into a destroyed controller.
    EnemyWaves::onInfoTextWave.Add(this, &InGameController::HandleonInfoText);
    EnemyLevel::onScoreChanged.Add(this, &InGameController::HandleonScoreChanged);
    PlayerControllerNew::onLifeChanged.Add(this, &InGameController::HandleonLifeChanged);
    onWaveChanged.Add(this, &InGameController::HandleonWaveChanged);
    PlayerControllerNew::onPlayerDeath.Add(this, &InGameController::HandleonPlayerDeath);
    PlayerControllerNew::onPlayerWin.Add(this, &InGameController::HandleonPlayerWin);
    onShowPopupBetweenWaves.Add(this, &InGameController::HandleonShowPopupBetweenWaves);
    onShowPanelGetBackToFight.Add(this, &InGameController::HandleonShowPanelGetBackToFight);
    PlayerControllerNew::onReloadingPrimaryWeapon.Add(this,
                                                      &InGameController::HandleonReloadingPrimaryWeapon);
    PlayerControllerNew::onReloadingSecondaryWeapon.Add(this,
                                                        &InGameController::HandleonReloadingSecondaryWeapon);
    PlayerControllerNew::onReloadingSpecialWeapon.Add(this,
                                                      &InGameController::HandleonReloadingSpecialWeapon);
    PlayerControllerNew::onReloadingPrimaryWeaponUpdateText.Add(
        this, &InGameController::HandleonReloadingPrimaryWeaponUpdateText);
    PlayerControllerNew::onReloadingSecondaryWeaponUpdateText.Add(
        this, &InGameController::HandleonReloadingSecondaryWeaponUpdateText);
    PlayerControllerNew::onMaxAmmoSecondaryWeaponUpdateText.Add(
        this, &InGameController::HandleonMaxAmmoSecondaryWeaponUpdateText);
    // Draws the first state through the same path as later changes. With a maxLife of 100 the text
    // reads "100/100"; with 0 the bar is full and the text is empty.
    HandleonLifeChanged(maxLife);
}

// The z of the projected point tells the side: above 0 lies in front of the camera. For a point
// behind it, screen is still written but the result is false; only a missing main camera leaves
// screen untouched.
bool InGameController::MainCameraProjection(const Vec3& world, Vec2& screen) {
    const Camera* camera = Camera::main();
    if (!camera) return false;
    const Vec3 p = camera->WorldToScreenPoint(world);
    screen = {p.x, p.y};
    return p.z > 0;
}

void InGameController::Start() {
    GenericInterfaceController::Start();
    if (ui::OffScreenIndicators* edge = offScreenIndicators.Get()) edge->project = MainCameraProjection;
    // The level's current player comes first. If that yields no suit, the Player() call below
    // searches the scene.
    if (MissionLevel* level = MissionLevel::Find())
        if (Transform* suit = level->GetCurrentPlayer())
            playerControllerNew = suit->gameObject().GetComponent<PlayerControllerNew>();
    if (ui::Slider* bar = lifeBar.Get()) bar->SetValueWithoutNotify(1);
    MarkObjectivesAndAllies();
    // SetPlayer runs even when Player() has just found the suit, because it also draws the suit's
    // present life. Repeating the inventory step does no harm, since EnsureInventory stops at a
    // suit that has one.
    if (PlayerControllerNew* suit = Player()) SetPlayer(suit);
    UpdateObjectives();

    // Binds only the buttons this HUD has; an unassigned one is passed over.
    auto bind = [this](const Ref<ui::Button>& button, void (InGameController::*op)()) {
        if (ui::Button* b = button.Get()) b->onClick.AddListener(this, op);
    };
    bind(secondaryButton, &InGameController::ActivateSecondaryWeapon);
    bind(flyButton, &InGameController::FlyButtonPressed);
    bind(ultimateButton, &InGameController::UltimateButtonPressed);
    bind(specialButton, &InGameController::FireSpecialWeapon);
    bind(jumpButton, &InGameController::JumpButton);
    bind(leftInventoryButton, &InGameController::LeftInventoryButton);
    bind(rightInventoryButton, &InGameController::RightInventoryButton);
    bind(popupBetweenWaves.healthButton, &InGameController::ReceiveHealth);
    bind(popupBetweenWaves.ammoButton, &InGameController::ReceiveAmmo);
    // The key is used only where the named action is not defined. Controls go through the button's
    // own press, so a button that is not interactable, such as one in its cooldown, ignores its
    // key as well.
    actions_.Bind({{"fly", flyButton.Get(), flyKey},
                   {"strike", ultimateButton.Get(), ultimateKey},
                   {"shoulderWeapon", secondaryButton.Get(), secondaryKey}});
}

void InGameController::AllWasLoaded(InterfacesName currentScreen) {
    GenericInterfaceController::AllWasLoaded(currentScreen);
}

void InGameController::OnDestroy() {
    GenericInterfaceController::OnDestroy();
    EnemyWaves::onInfoTextWave.RemoveAll(this);
    EnemyLevel::onScoreChanged.RemoveAll(this);
    PlayerControllerNew::onLifeChanged.RemoveAll(this);
    onWaveChanged.RemoveAll(this);
    PlayerControllerNew::onPlayerDeath.RemoveAll(this);
    PlayerControllerNew::onPlayerWin.RemoveAll(this);
    onShowPopupBetweenWaves.RemoveAll(this);
    onShowPanelGetBackToFight.RemoveAll(this);
    PlayerControllerNew::onReloadingPrimaryWeapon.RemoveAll(this);
    PlayerControllerNew::onReloadingSecondaryWeapon.RemoveAll(this);
    PlayerControllerNew::onReloadingSpecialWeapon.RemoveAll(this);
    PlayerControllerNew::onReloadingPrimaryWeaponUpdateText.RemoveAll(this);
    PlayerControllerNew::onReloadingSecondaryWeaponUpdateText.RemoveAll(this);
    PlayerControllerNew::onMaxAmmoSecondaryWeaponUpdateText.RemoveAll(this);
}

// Takes the same path as a click on the pause button, so the tutorial check in PerformClickActions
// holds for the key too. The key is ignored while the view is not enabled or the button is hidden,
// as Awake hides it for the tutorial.
void InGameController::PressPauseOnKey() {
    // The pad's pause button reaches the pause button through desktop play.
    const KeyCode key = InputActions::IsDefined("pause") ? InputActions::KeyFor("pause") : pauseKey;
    if (key == KeyCode::None || !Input::GetKeyDown(key)) return;
    if (ui::Button* pause = pauseButton.Get();
        pause && viewIsEnabled && pause->gameObject().activeInHierarchy())
        PerformClickActions(&pause->gameObject());
}

void InGameController::Update() {
    MarkObjectivesAndAllies();
    actions_.PressOnControls(world());
    actions_.ShowControls();
    PressPauseOnKey();
    if (startCountdown) {
        elapsedTime += Time::deltaTime();
        // Protects the division alone from a duration of 0. The end test below uses the raw value,
        // so such a countdown ends on its first frame. With a duration of 8, an elapsed time of 2
        // fills the picture to 0.25.
        const float duration = std::max(popupBetweenWaves.duration, 1e-3f);
        if (ui::Image* slider = popupBetweenWaves.imageSlider.Get())
            slider->SetFillAmount(elapsedTime / duration);
        if (elapsedTime >= popupBetweenWaves.duration) {
            // Reached whether or not a bonus was picked. A pick only sets bonusWasChoose, so the
            // popup stays open until the time has run out.
            startCountdown = false;
            // An offer nobody answered is settled here on the player's behalf, before the popup
            // closes.
            if (!bonusWasChoose) {
                if (Random::Range(1, 2) == 1)
                    ReceiveAmmo();
                else
                    ReceiveHealth();
            }
            CloseBonusPopup();
        }
    }
    // The shoulder weapon's ammo is read on each update, so this text needs no event when a shot
    // is fired.
    if (PlayerControllerNew* suit = Player())
        if (ShoulderWeapon* weapon = ShoulderWeapon::Of(*suit))
            SetText(secondaryAmmoText, std::to_string(weapon->ammo));
}

// Returns the stored suit and searches the scene only when the reference is empty, for example
// after the old suit is gone. A newly found suit gets its inventory and becomes the radar's centre
// before it is returned. The result is null when the scene has no suit, so callers have to check
// it.
PlayerControllerNew* InGameController::Player() {
    if (!playerControllerNew) {
        playerControllerNew = FindSuit(world());
        if (PlayerControllerNew* suit = playerControllerNew.Get()) {
            EnsureInventory(*suit);
            if (ui::RadarView* r = radar.Get()) r->centre = &suit->transform();
        }
    }
    return playerControllerNew.Get();
}

// Passing null only forgets the suit, and the next Player() call searches again. For a real suit
// this also draws its life, which Player() does not do.
void InGameController::SetPlayer(PlayerControllerNew* player) {
    playerControllerNew = player;
    if (!player) return;
    if (ui::RadarView* r = radar.Get()) r->centre = &player->transform();
    EnsureInventory(*player);
    HandleonLifeChanged(player->playerFightingProperties.life);
}

// The component itself marks a suit as done, so only the first call for a suit clears the strip
// and adds an inventory. Later calls leave the items alone.
void InGameController::EnsureInventory(PlayerControllerNew& suit) {
    if (suit.gameObject().GetComponent<ItemInventory>()) return;
    // A revived suit starts with an empty strip.
    if (Transform* strip = inventoryImageContainer.Get()) ClearChildren(*strip);
    auto* inventory = suit.gameObject().AddComponent<ItemInventory>();
    inventory->inventoryImageContainer = inventoryImageContainer;
    inventory->slotSpacing = slotSpacing;
    inventory->itemLooks = itemLooks;
}

void InGameController::JumpButton() {
    // The jump is ability 0 of the character controller, so this button depends on the order of
    // the abilities there.
    if (PlayerControllerNew* suit = Player())
        if (RigidbodyCharacterController* c = suit->rigidBodyCharacterController.Get()) c->TryStartAbility(0);
}

// In a scene without a level controller, stopping the time scale is the whole pause, and
// ResumeMission sets it back to 1.
void InGameController::PauseMission() {
    if (LevelController* level = LevelController::instance.Get())
        level->PauseGame();
    else
        Time::SetTimeScale(0);
}

void InGameController::ResumeMission() {
    if (LevelController* level = LevelController::instance.Get())
        level->ResumeGame();
    else
        Time::SetTimeScale(1);
}

void InGameController::ReviveMission() {
    if (LevelController* level = LevelController::instance.Get()) level->Revive();
}

float InGameController::LevelScore() {
    return LevelController::scorePerLevel;
}

// ------------------------------------------------------------------------------------------------ drawing

void InGameController::ShowExperience() {
    if (!gameStatus) return;
    const GameSaves& s = gameStatus->gameSaves;
    // Level and money are looked up by the current player, and the amount needed by that level: a
    // player at level 3 reads entry 3 of levelExperience. The money is what fills the experience
    // bar.
    const int level = ValueAt(s.level, s.currentPlayer, 0);
    const float money = ValueAt(s.money, s.currentPlayer, 0.0f);
    const int needed = ValueAt(s.levelExperience, level, 0);
    SetText(xpText, std::to_string(level));
    SetText(xpValues, GeneralNumber(money) + "/" + std::to_string(needed));
    if (ui::Slider* slider = xpSlider.Get()) {
        // At least 1, so that a needed amount of 0 does not leave the slider with an empty range.
        slider->SetMaxValue(static_cast<float>(std::max(needed, 1)));
        slider->SetValueWithoutNotify(money);
    }
}

namespace {

// Does nothing when the style has no icon or the object already carries a marker. The caller can
// therefore walk its whole lists again without doubling markers.
void MarkOnRadar(GameObject& object, const InGameController::RadarMarkerStyle& style) {
    if (style.icon.empty() || object.GetComponent<RadarMarker>()) return;
    auto* marker = object.AddComponent<RadarMarker>();
    marker->icon = style.icon;
    marker->color = style.color;
    marker->showOffScreenIndicator = style.offScreenIndicator;
    marker->hideInMinimap = false;
    // An object in play enabled the marker before its icon was set: once more picks the picture up.
    if (marker->isActiveAndEnabled()) {
        marker->SetEnabled(false);
        marker->SetEnabled(true);
    }
}

}  // namespace

// Compares two cheap figures with those of the last call: the number of checkpoints and the
// soldiers' join count. When the list grows from 2 to 3 entries it is walked whole, and
// MarkOnRadar passes over the two that are marked already.
void InGameController::MarkObjectivesAndAllies() {
    // Asked every frame: only a new soldier or a new checkpoint list needs a look.
    LevelController* level = LevelController::instance.Get();
    const size_t checkpoints = level ? level->goToCheckpoints.size() : 0;
    if (checkpoints != markedCheckpoints_) {
        // Stored before the level is tested. When the level goes away the figure falls to 0, so
        // the checkpoints of a later level count as new.
        markedCheckpoints_ = checkpoints;
        if (level)
            for (const Ref<Transform>& checkpoint : level->goToCheckpoints)
                if (Transform* t = checkpoint.Get()) MarkOnRadar(t->gameObject(), objectiveMarker);
    }
    if (AllySoldier::joins() != markedJoins_) {
        markedJoins_ = AllySoldier::joins();
        for (AllySoldier* soldier : AllySoldier::All())
            MarkOnRadar(soldier->SoldierComponent().gameObject(), allyMarker);
    }
}

// Draws the current objective and one line for each of its secondary objectives. If the
// configuration, the game status or the objective is missing, it returns before touching anything,
// and what was drawn earlier stays.
void InGameController::UpdateObjectives() {
    const GameConfigData* config = Config();
    if (!config || !gameStatus) return;
    const GameSaves& s = gameStatus->gameSaves;
    const GameConfigData::Objective* current = config->ObjectiveAt(s.currentMission, s.currentObjective);
    if (!current) return;
    // The objective type serves as an index into the sprite names, so the order of that list must
    // follow the enum. A type without an entry gives a null picture.
    auto picture = [config](ObjectiveType type) {
        const auto* name = At(config->objectiveTypeSprites, static_cast<int64_t>(type));
        return name ? Resources::Load<Sprite>(*name) : nullptr;
    };
    SetText(objective.objectiveText, current->name);
    if (ui::Image* image = objective.objectiveImage.Get()) image->SetSprite(picture(current->objectiveType));

    Transform* container = secondaryObjectiveContainer.Get();
    if (!container) return;
    const int n = static_cast<int>(current->secondaryObjectives.size());
    // Lines are made anew only when their number differs. With equal counts the existing lines
    // stay and just their contents are rewritten below.
    if (container->childCount() != n) {
        ClearChildren(*container);
        for (int i = 0; i < n; ++i)
            if (GameObject* line = world().Instantiate("SecondaryObjective"))
                line->transform().SetParent(container, false);
    }
    // Both lists are refilled in child order, so entry i in each belongs to line i of the
    // container.
    secondaryObjectivePanels.clear();
    secondaryObjectives.clear();
    for (int i = 0; i < container->childCount(); ++i) {
        GameObject& line = container->GetChild(i)->gameObject();
        secondaryObjectivePanels.emplace_back(&line);
        // Puts line i in the middle of its row, i and a half steps down, and moves it right by
        // half its width. With a step of 40 the first three lines sit at -20, -60 and -100.
        if (auto* r = line.GetComponent<ui::RectTransform>())
            r->SetAnchoredPosition(
                {r->sizeDelta().x * 0.5f, -secondaryLineStep * (static_cast<float>(i) + 0.5f)});
        ObjectiveUI ui;
        ui.objectiveText = line.GetComponent<ui::Text>();
        // The picture is expected on child 0 of a line and the toggle on child 1, so the order of
        // children in "SecondaryObjective" matters.
        if (Transform* image = line.transform().GetChild(0))
            ui.objectiveImage = image->gameObject().GetComponent<ui::Image>();
        if (Transform* toggle = line.transform().GetChild(1))
            ui.objectiveToggle = toggle->gameObject().GetComponent<ui::Toggle>();
        // Keeps the index inside the objectives whatever number of lines the container holds.
        if (i < n) {
            const GameConfigData::SecondaryObjective& so =
                current->secondaryObjectives[static_cast<size_t>(i)];
            if (ui::Image* image = ui.objectiveImage.Get()) image->SetSprite(picture(so.objectiveType));
            SetText(ui.objectiveText, so.description);
            if (ui::Toggle* toggle = ui.objectiveToggle.Get()) toggle->SetIsOnWithoutNotify(so.completed);
        }
        secondaryObjectives.push_back(ui);
    }
}

// Works on the canvas group alone, so the object stays active and its updates, coroutines and
// event handlers go on. Interaction and raycasts are switched together with the alpha, so an
// invisible HUD does not catch clicks meant for a popup.
void InGameController::SetInterfaceAlpha(float alpha, bool interactable) {
    if (IsDestroyed()) return;
    if (auto* group = GetComponent<ui::CanvasGroup>()) {
        group->alpha = alpha;
        group->interactable = interactable;
        group->blocksRaycasts = interactable;
    }
}

void InGameController::DeactivateInterface() {
    SetInterfaceAlpha(0, false);
}

void InGameController::ActivateInterface() {
    SetInterfaceAlpha(1, true);
    viewIsEnabled = true;
}

void InGameController::ResumeGameEvent(GameObject*) {
    ActivateInterface();
}

void InGameController::ShowExitPopup() {
    if (GameController* gc = GameController::current.Get())
        gc->GetAssetsController()->LoadPopup(PopupNames::ExitPopup, &gameObject());
    // Only the alpha changes: a pause or game-over popup under the exit popup turns invisible but
    // stays in the scene.
    for (const char* name : {"PausePopup", "GameOverPopup"})
        if (GameObject* o = world().Find(name))
            if (auto* group = o->GetComponent<ui::CanvasGroup>()) group->alpha = 0;
}

// ------------------------------------------------------------------------------------------------ events

void InGameController::HandleonInfoText(const std::string& text, bool destroy) {
    if (ui::Text* t = infoText.Get()) {
        SetShown(&t->gameObject(), true);
        t->SetText(text);
    }
    if (destroy) {
        // Cancelling first starts the second afresh: if one text comes at 0.0 s and the next at
        // 0.6 s, the text hides at 1.6 s and not at 1.0 s. With destroy false no timer is started
        // by this call.
        CancelInvoke("DisableInfoText");
        Invoke("DisableInfoText", 1.0f);
    }
}

void InGameController::DisableInfoText() {
    if (ui::Text* t = infoText.Get()) SetShown(&t->gameObject(), false);
}

// The score passed in is ignored; the figures are read again from the saves.
void InGameController::HandleonScoreChanged(float) {
    ShowExperience();
}

void InGameController::HandleonLifeChanged(float currentLife) {
    // A hit can take the life below zero; both the bar and the text then show 0.
    shownLife_ = std::max(currentLife, 0.0f);
    // Before the suit has written its full life there is nothing to divide by: the bar stays full
    // and the text shows the life alone.
    const bool known = maxLife > 0;
    if (ui::Slider* bar = lifeBar.Get())
        bar->SetValueWithoutNotify(known ? std::clamp(shownLife_ / maxLife, 0.0f, 1.0f) : 1.0f);
    // Rounded up so that a suit still alive does not read 0: a life of 0.3 out of 100 shows
    // "1/100".
    const std::string life = std::to_string(static_cast<int>(std::ceil(shownLife_)));
    SetText(lifeText, known ? life + "/" + std::to_string(static_cast<int>(std::ceil(maxLife)))
                            : (shownLife_ > 0 ? life : ""));
}

void InGameController::HandleonPlayerDeath() {
    DeactivateInterface();
    DismissBonusPopup();
}

// Does not hide the HUD itself, unlike the death handler. If an offer was open the HUD is already
// hidden, and it stays so because the countdown no longer ends.
void InGameController::HandleonPlayerWin() {
    DismissBonusPopup();
}

void InGameController::HandleonShowPanelGetBackToFight(bool value) {
    GameObject* panel = panelGetBackToFight.Get();
    if (!panel) return;
    if (value && !panel->activeSelf())
        panel->SetActive(true);
    else if (!value && panel->activeSelf())
        panel->SetActive(false);
}

// The picture shows what value leaves over: 0.25 fills it to 0.75, and 1 empties it.
void InGameController::HandleonReloadingPrimaryWeapon(float value) {
    if (ui::Image* i = reloadPrimaryWeapon.Get()) i->SetFillAmount(1 - value);
}

void InGameController::HandleonReloadingSecondaryWeapon(float value) {
    if (ui::Image* i = reloadSecondaryWeapon.Get()) i->SetFillAmount(1 - value);
}

void InGameController::HandleonReloadingPrimaryWeaponUpdateText(int value) {
    SetText(primaryWeaponBulletNumber, std::to_string(value));
}

void InGameController::HandleonReloadingSecondaryWeaponUpdateText(int value) {
    SetText(secondaryWeaponBulletNumber, std::to_string(value));
}

// The slash belongs to this text, which completes the bullet number kept in a separate one: "8"
// there and "/40" here.
void InGameController::HandleonMaxAmmoSecondaryWeaponUpdateText(int value) {
    SetText(secondaryWeaponMaxBulletNumber, "/" + std::to_string(value));
}

// ------------------------------------------------------------------------------------------------ bonus
// popup

namespace {

// The bonus buttons' animators play their call to choose while "anim" is on.
void SetBonusButtonsAnim(const InGameController::PopupBetweenWaves& p, bool on) {
    for (const Ref<ui::Button>& b : {p.healthButton, p.ammoButton})
        if (ui::Button* button = b.Get())
            if (auto* animator = button->GetComponent<Animator>()) animator->SetBool("anim", on);
}

}  // namespace

void InGameController::HandleonShowPopupBetweenWaves(int waveNumber) {
    // With the last objective done the mission ends in a moment: no bonus to offer.
    if (LevelController* level = LevelController::instance.Get(); level && level->MissionOver()) return;
    DeactivateInterface();
    // The previous offer left these set. Without the reset, ReceiveAmmo and ReceiveHealth would
    // return at once, and the old elapsed time would end the new countdown on its first frame.
    bonusWasChoose = false;
    startCountdown = true;
    elapsedTime = 0;
    PopupBetweenWaves& p = popupBetweenWaves;
    SetShown(p.panel.Get(), true);
    // Taking a bonus switched both buttons off, so each new offer has to switch them on again.
    for (const Ref<ui::Button>& b : {p.healthButton, p.ammoButton})
        if (ui::Button* button = b.Get()) button->SetInteractable(true);
    SetText(p.titleText, FillPattern(waveSurvivedFormat, std::to_string(waveNumber)));
    SetText(p.scoreNumberText, GeneralNumber(LevelScore()));
    if (ui::Image* slider = p.imageSlider.Get()) slider->SetFillAmount(0);
    SetBonusButtonsAnim(p, true);
}

// startCountdown doubles as the mark of an open offer, so a call with none open changes nothing.
void InGameController::DismissBonusPopup() {
    // The mission's end closes the offer unchosen; its countdown would otherwise bring the HUD back
    // behind the result card.
    if (!startCountdown) return;
    startCountdown = false;
    SetBonusButtonsAnim(popupBetweenWaves, false);
    SetShown(popupBetweenWaves.panel.Get(), false);
}

void InGameController::CloseBonusPopup() {
    SetShown(popupBetweenWaves.panel.Get(), false);
    // The HUD comes back with the fight.
    ActivateInterface();
}

// The first bonus taken is the only one: bonusWasChoose is shared with ReceiveHealth, so a second
// press of either button does nothing. The popup is not closed here; Update does that when the
// countdown ends.
void InGameController::ReceiveAmmo() {
    if (bonusWasChoose) return;
    bonusWasChoose = true;
    SetBonusButtonsAnim(popupBetweenWaves, false);
    for (const Ref<ui::Button>& b : {popupBetweenWaves.healthButton, popupBetweenWaves.ammoButton})
        if (ui::Button* button = b.Get()) button->SetInteractable(false);
    PlayerControllerNew* suit = Player();
    if (!suit) return;
    PlayerFightingProperties& f = suit->playerFightingProperties;
    // Counted from the suit's initial maximum and not from the present one, so repeated bonuses do
    // not add up: 30 at the start gives 40 after one bonus and still 40 after three.
    f.secondaryWeaponProperties.maxAmmo = suit->initialMaxAmmo + 10;
    // Follows the line above so that the suit reloads with the raised maximum already in place.
    suit->ReloadAfterAmmoReceived();
    f.coolDownSpecialWeapon = f.specialWeaponProperties.reloadingTime;
    // maxAmmo was written directly to the suit's properties, so its text is refreshed by hand.
    HandleonMaxAmmoSecondaryWeaponUpdateText(f.secondaryWeaponProperties.maxAmmo);
}

// Follows the same one-choice rule as ReceiveAmmo. Life is raised to maxLife but not lowered to
// it: with a maxLife of 100, a life of 35 becomes 100 and one of 120 stays 120. While maxLife is 0
// the life is left alone and only announced.
void InGameController::ReceiveHealth() {
    if (bonusWasChoose) return;
    bonusWasChoose = true;
    SetBonusButtonsAnim(popupBetweenWaves, false);
    for (const Ref<ui::Button>& b : {popupBetweenWaves.healthButton, popupBetweenWaves.ammoButton})
        if (ui::Button* button = b.Get()) button->SetInteractable(false);
    PlayerControllerNew* suit = Player();
    if (!suit) return;
    // The bonus gives the suit its full life back, and the bar shows it.
    if (maxLife > 0)
        suit->playerFightingProperties.life = std::max(suit->playerFightingProperties.life, maxLife);
    // Raised as an event and not just drawn, so other listeners learn of the new life too. This
    // HUD's bar follows through HandleonLifeChanged.
    PlayerControllerNew::onLifeChanged.Raise(suit->playerFightingProperties.life);
}

// ------------------------------------------------------------------------------------------------ buttons

void InGameController::PerformClickActions(GameObject* button) {
    // The base class handles the click first, whichever button it was. The rest depends on the
    // object's name, so renaming "PauseButton_InGame" in the scene would cut off the pause for
    // both the click and the key.
    GenericInterfaceController::PerformClickActions(button);
    if (!button || button->name() != "PauseButton_InGame") return;
    // No pause until the saves say the tutorial has been seen, and none without a game status.
    if (!gameStatus || !gameStatus->gameSaves.tutorialSeen) return;
    PauseMission();
    if (GameObject* panel = pausePanel.Get()) {
        panel->SendMessage("UpdatePopup");
        SetShown(panel, true);
        // PauseMission may just have set the time scale to 0, and a tween bound to game time would
        // then not move, so the slide ignores the scale.
        QuickTween::MoveLocalY(*panel, 0, 0.5f).SetEase(EaseType::linear).SetIgnoreTimeScale(true);
    }
    DeactivateInterface();
}

void InGameController::FireSpecialWeapon() {
    if (PlayerControllerNew* suit = Player()) suit->FireSpecialWeapon();
}

// Picks the weapon by its place under the suit's item container: the saved currentSecondaryWeapon
// if the suit has a shoulder weapon, otherwise child 0. Without a container or a game status it
// fires the weapon ShoulderWeapon::Of finds.
void InGameController::ActivateSecondaryWeapon() {
    PlayerControllerNew* suit = Player();
    if (!suit) return;
    GameObject* container = suit->itemContainer.Get();
    if (!container || !gameStatus) {
        if (ShoulderWeapon* weapon = ShoulderWeapon::Of(*suit)) weapon->StartShooting();
        return;
    }
    const int index = suit->hasShoulderWeapon ? gameStatus->gameSaves.currentSecondaryWeapon : 0;
    // The index may come from the saves and need not fit this suit: with two children, an index of
    // 2 fires nothing.
    if (index < 0 || index >= container->transform().childCount()) return;
    GameObject& child = container->transform().GetChild(index)->gameObject();
    // The cast also accepts classes derived from ShoulderWeapon. Only the first match on the child
    // fires.
    for (const auto& c : child.components())
        if (auto* weapon = dynamic_cast<ShoulderWeapon*>(c.get())) {
            weapon->StartShooting();
            return;
        }
}

void InGameController::InventoryButton() {
    if (PlayerControllerNew* suit = Player()) suit->InventoryButton();
}

// The cooldown starts whether or not a suit was found. The fly key presses this same button, so it
// has to wait as well.
void InGameController::FlyButtonPressed() {
    if (PlayerControllerNew* suit = Player()) suit->SpeedButton();
    DeactivateButtonTemp(flyButton.Get());
}

// Works like the fly button, but stays off for longCoolDown instead of shortCoolDown.
void InGameController::UltimateButtonPressed() {
    if (PlayerControllerNew* suit = Player()) suit->UltimateButton();
    DeactivateButtonLong(ultimateButton.Get());
}

void InGameController::LeftInventoryButton() {
    if (PlayerControllerNew* suit = Player())
        if (auto* inventory = suit->gameObject().GetComponent<ItemInventory>()) inventory->LeftItem();
}

void InGameController::RightInventoryButton() {
    if (PlayerControllerNew* suit = Player())
        if (auto* inventory = suit->gameObject().GetComponent<ItemInventory>()) inventory->RightItem();
}

void InGameController::StopGeneratingWaves() {
    if (GameObject* level = MissionLevel::FindObject())
        if (auto* waves = level->GetComponent<WavesController>()) waves->StopGeneratingWaves();
}

void InGameController::DeactivateButtonTemp(ui::Button* button) {
    if (!button) return;
    button->SetInteractable(false);
    StartCoroutine(ButtonReactivate(button, shortCoolDown));
}

void InGameController::DeactivateButtonLong(ui::Button* button) {
    if (!button) return;
    button->SetInteractable(false);
    StartCoroutine(ButtonReactivate(button, longCoolDown));
}

// Holds a Ref and not a raw pointer, because the button may be destroyed during the wait. It is
// looked up only afterwards, and a button that is gone is skipped.
Routine InGameController::ButtonReactivate(Ref<ui::Button> button, float seconds) {
    co_await Wait::Seconds(seconds);
    if (ui::Button* b = button.Get()) b->SetInteractable(true);
}

void InGameController::ReActivateButton(GameObject* button) {
    StartCoroutine(ReactivateAfter(button));
}

// Starts from an object instead of a button and looks for its Button component after the wait, so
// what counts is the state at that moment.
Routine InGameController::ReactivateAfter(Ref<GameObject> button) {
    co_await Wait::Seconds(0.5f);
    if (GameObject* o = button.Get())
        if (auto* b = o->GetComponent<ui::Button>()) b->SetInteractable(true);
}

// Pulses the object for as long as it exists. Each pass starts a half-second tween, waits half a
// second and turns the direction round, with isHighlited choosing the first one. An arrow swings
// between 1.1 and 0.9 of unit scale; anything else changes between endColor and startColor.
Routine InGameController::HighlightButtonCoroutine(Ref<GameObject> object, Color startColor, Color endColor,
                                                   bool isHighlited, bool isArrow) {
    for (;;) {
        GameObject* o = object.Get();
        if (!o) co_return;
        if (isArrow)
            QuickTween::Scale(*o, Vec3::One() * (isHighlited ? 1.1f : 0.9f), 0.5f).SetIgnoreTimeScale(true);
        else
            QuickTween::Color(*o, isHighlited ? endColor : startColor, 0.5f).SetIgnoreTimeScale(true);
        co_await Wait::Seconds(0.5f);
        isHighlited = !isHighlited;
    }
}

// ------------------------------------------------------------------------------------------------ tutorial

void InGameController::ShowTutorialNextStep() {
    // The step is not capped. With three steps in the list, step 3 matches none of them, so
    // ActivateTutorialsPanel hides them all.
    ++tutorialStep;
    Log::Info("TUTORIAL STEP " + std::to_string(tutorialStep));
    ActivateTutorialsPanel();
}

void InGameController::ActivateTutorialsPanel() {
    Log::Info("TUTORIALSTEP " + std::to_string(tutorialStep));
    const std::vector<Ref<Transform>>& steps = tutorialProperties.tutorialSteps;
    // Shows the step whose index equals tutorialStep and hides the others, so moving on needs no
    // separate call to close the old one.
    for (size_t i = 0; i < steps.size(); ++i)
        if (Transform* t = steps[i].Get()) SetShown(&t->gameObject(), static_cast<int>(i) == tutorialStep);
    // Steps count from 0, so this is the third one; it hands back the three action buttons that
    // Awake hid.
    if (tutorialStep == 2) {
        SetShown(secondaryButton, true);
        SetShown(ultimateButton, true);
        SetShown(flyButton, true);
    }
}

void InGameController::CloseTutorial() {
    SetShown(tutorialProperties.tutorialPanel.Get(), false);
    if (!gameStatus) return;
    // A failed write is logged and goes no further, so the mission carries on with its state in
    // memory.
    try {
        gameStatus->SaveGameStatus();
    } catch (const std::exception& e) {
        Log::Error(std::string("The save file could not be written: ") + e.what());
    }
}

}  // namespace bulwark
