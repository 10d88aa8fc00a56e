/*
 * Draws the equipped suit's panel, with its model, stats, upgrade buttons, skins and missions,
 * from the live save record and the configuration. Refresh redraws it all when the panel is
 * enabled, and Click maps a button's name to an action. An action tests its conditions again,
 * changes the record and then redraws through UpdateArmorPanel or CheckSkin, so the widgets hold
 * no state of their own that counts. The map and the objectives share one area, and `inGame`
 * remembers which of them is shown.
 */
#include "menus/OverlayPanelController.h"
#include "menus/TutorialMenuController.h"

#include <algorithm>
#include "menus/MenuDummy.h"
#include "menus/MenuWidgets.h"
#include "menus/MissionPanelController.h"
#include "menus/ProgressRules.h"
#include "menus/SkinController.h"
#include "menus/UpgradeScreenController.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Texture.h"
#include "platform/services/PlatformServices.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/AchievementsManager.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"
#include "shell/SafeIndex.h"
#include "shell/SoundController.h"

namespace bulwark {

using menu::SetButton;
using menu::SetLabel;
using menu::ShowObject;
using menu::SpriteNamed;
using menu::TopEntry;

namespace {

ui::Text* ChildText(GameObject& line, int child) {
    // The line templates are read by child position, so a template with fewer children gives null
    // and that text is left out.
    if (line.transform().childCount() <= child) return nullptr;
    return line.transform().GetChild(child)->gameObject().GetComponent<ui::Text>();
}

// Lines stack downwards from their parent, each its own height apart.
void StackLine(GameObject& line, size_t index) {
    const auto* rect = line.GetComponent<ui::RectTransform>();
    const float h = rect ? rect->sizeDelta().y : 0.0f;
    // The half step puts a line's centre in its slot: at a height of 40 the first three lie at
    // -20, -60 and -100. A line without a RectTransform has height 0, so such lines all land on
    // their parent's origin.
    line.transform().SetLocalPosition({0, -(static_cast<float>(index) + 0.5f) * h, 0});
}

}  // namespace

void OverlayPanelController::Awake() {
    Fetch();
}

void OverlayPanelController::OnEnable() {
    Refresh();
}

void OverlayPanelController::Fetch() {
    // Refresh calls this again, so a panel that woke before the game data was there gets another
    // try.
    FetchGameData(gameStatus, gameConfig);
}

// Points into the live record, so writes through it change the game's own save data; null until
// the status is known.
GameSaves* OverlayPanelController::saves() const {
    return gameStatus ? &gameStatus->gameSaves : nullptr;
}

// True means that the name belongs to this panel, not that the action went through: an upgrade
// refused for lack of points still returns true.
bool OverlayPanelController::Click(GameObject* button) {
    if (!button) return false;
    const std::string& n = button->name();
    if (n == "OverlayArmorButton")
        UpgradeArmor();
    else if (n == "OverlaySpecialButton")
        UpgradeSpecialWeapon();
    else if (n == "OverlayPrimaryButton")
        UpgradeWeapon();
    else if (n == "OverlaySecondaryButton")
        UpgradeSecondaryWeapon();
    else if (n == "LeftSkinButton")
        LeftSkinButton();
    else if (n == "RightSkinButton")
        RightSkinButton();
    else if (n == "AudioButton")
        AudioButton();
    else if (n == "MusicButton")
        MusicButton();
    else if (n == "PrivacyButton")
        PrivacyButton();
    else if (n == "ObjectivesButton")
        ShowObjectives(true);
    else if (n == "MapButton")
        ShowObjectives(false);
    else
        return false;
    return true;
}

void OverlayPanelController::Refresh() {
    Fetch();
    GameSaves* s = saves();
    // A hidden panel is not drawn, so no model is made for it; OnEnable catches up when it is
    // shown.
    if (!s || !gameConfig || !gameObject().activeInHierarchy()) return;
    const int32_t c = s->currentPlayer;

    // The model of the equipped suit, replaced each time, on the stage's turntable.
    if (!spawnPos)
        if (GameObject* spot = world().Find("OverlaySpawn")) spawnPos = &spot->transform();
    // The old model is removed before the new one is made, so two never stand on the same spot.
    if (GameObject* old = playerModel.Get()) world().DestroyImmediate(old);
    // Cleared here because a missing spot or template below leaves the panel without a model.
    playerModel = nullptr;
    if (Transform* at = spawnPos.Get()) {
        const Template* tmpl = Resources::LoadTemplate(MenuDummy::ResourcePath(c));
        if (tmpl) {
            GameObject* model = world().Instantiate(*tmpl, at->position(), at->rotation());
            if (model) {
                // Without this, MenuDummy::Live could return the model as the walking dummy, and
                // it would answer to keyboard input and trigger zones.
                if (auto* dummy = model->GetComponent<MenuDummy>()) dummy->walks = false;
                // It stands on the turntable and turns with it.
                if (auto* body = model->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
                model->transform().SetParent(at, true);
                playerModel = model;
            }
        }
    }

    if (const GameConfigData::PlayerProperties* suit = gameConfig->Player(c)) {
        SetLabel(nameText, suit->name);
        // The two buttons show the suit's first and second skin, whichever is selected. A missing
        // name gives SpriteNamed an empty string, which clears the image.
        if (ui::Button* b = leftSkinButton.Get())
            if (auto* image = b->GetComponent<ui::Image>())
                image->SetSprite(SpriteNamed(ValueAt(suit->skinSprites, 0, std::string())));
        if (ui::Button* b = rightSkinButton.Get())
            if (auto* image = b->GetComponent<ui::Image>())
                image->SetSprite(SpriteNamed(ValueAt(suit->skinSprites, 1, std::string())));
    }
    // UpdateArmorPanel writes this too, but it gives up early when the suit has no configuration
    // or save entry, and the points are shown even then.
    SetLabel(skillPointsText, std::to_string(UpgradePoints(*s, c)));
    if (GameController* gc = GameController::current.Get())
        if (SoundController* sound = gc->GetSoundController()) {
            if (ui::Image* a = audioButton.Get())
                a->SetSprite(SpriteNamed(sound->GetFxVolume() > 0 ? spriteOn : spriteOff));
            if (ui::Image* m = musicButton.Get())
                m->SetSprite(SpriteNamed(sound->GetMusicVolume() > 0 ? musicSpriteOn : musicSpriteOff));
        }
    // Reopens whichever of the two views was shown last.
    ShowObjectives(inGame);
    // Comes after the model is placed, since it dresses that model through CheckSkin.
    UpdateArmorPanel();
}

void OverlayPanelController::ShowObjectives(bool on) {
    inGame = on;
    // One view is hidden as the other is shown, and only the one now visible is filled.
    if (GameObject* map = menuPanel.Get()) map->SetActive(!on);
    if (GameObject* objectives = inGamePanel.Get()) objectives->SetActive(on);
    if (on)
        UpdateMapPanelInGame();
    else
        UpdateMapPanelMenu();
}

// ------------------------------------------------------------------------------------------- suit

void OverlayPanelController::UpdateArmorPanel() {
    GameSaves* s = saves();
    if (!s || !gameConfig) return;
    const int32_t c = s->currentPlayer;
    const GameConfigData::PlayerProperties* suit = gameConfig->Player(c);
    const GameSaves::PlayerProperties* up = At(s->playerProperties, c);
    if (!suit || !up) return;
    const auto& d = suit->deffensiveProperties;

    const auto& damage = d.primaryWeaponProperties.damage;
    // Both the value and its maximum are divided, so suit 2's bar keeps its proportion: 50 of 200
    // becomes 5 of 20.
    const float scale = c == 2 ? 10.0f : 1.0f;
    primaryDamageSlider.Set(ClampedValueAt(damage, up->primaryWeaponLevel.level, 0.0f) / scale,
                            TopEntry(damage) / scale);
    CheckSkin();
    const int32_t points = UpgradePoints(*s, c);
    SetLabel(skillPointsText, std::to_string(points));
    // The tutorial moves on once the points are spent. The test runs on every redraw that gets
    // this far, so an added call to this method can also advance the tutorial.
    if (s->tutorialMenu && points <= 0)
        ForEachScreen<TutorialMenuController>(world(),
                                              [](TutorialMenuController& t) { t.NextTutorialStep(); });

    // The level picks the entry of the experience table that fills the bar: at level 3 with an
    // entry of 500 and 350 in money, the bar stands at 350 of 500. Buying a skin spends the same
    // money and so lowers the bar.
    const int32_t level = ValueAt(s->level, c, 0);
    const float needed = static_cast<float>(ValueAt(s->levelExperience, level, 0));
    const float money = ValueAt(s->money, c, 0.0f);
    SetLabel(levelText, std::to_string(level));
    if (ui::Slider* bar = levelSlider.Get()) {
        // A level without an entry needs 0, and the bar then gets a maximum of 1 to keep its range
        // from being empty.
        bar->SetMaxValue(needed > 0 ? needed : 1);
        // A redraw is not a drag by the player, so the slider's listeners are not told.
        bar->SetValueWithoutNotify(money);
    }
    SetLabel(levelSliderText, GeneralNumber(money) + "/" + GeneralNumber(needed));

    specialSlider.Set(ClampedValueAt(d.specialWeaponProperties.damage, up->specialLevel.level, 0.0f),
                      TopEntry(d.specialWeaponProperties.damage));
    hitpointsSlider.Set(ClampedValueAt(d.suitProperties.life, up->armorLevel.level, 0.0f),
                        TopEntry(d.suitProperties.life));
    SetLabel(agilityText, GeneralNumber(suit->speed));

    const GameConfigData::WeaponProperties* shoulder = gameConfig->SecondaryWeaponTable(c);
    // Either of these may be null for a suit, and the shoulder weapon's button is then off and its
    // bars are left as they were.
    const GameSaves::Level* shoulderLevel = s->SecondaryWeaponLevel(c);
    const bool any = points > 0;
    // The cap is the length of the stat table. The upgrade methods pass the same lengths to
    // Upgrade, so a change of table here has to be made there too, or the button and the spending
    // will disagree.
    SetButton(armorButton, any && BelowCap(up->armorLevel.level, d.suitProperties.life.size()));
    SetButton(specialButton,
              any && BelowCap(up->specialLevel.level, d.specialWeaponProperties.damage.size()));
    SetButton(primaryButton, any && BelowCap(up->primaryWeaponLevel.level, damage.size()));
    SetButton(secondaryButton,
              any && shoulder && shoulderLevel && BelowCap(shoulderLevel->level, shoulder->damage.size()));
    if (shoulder && shoulderLevel) {
        const int32_t S = shoulderLevel->level;
        secondaryDamageSlider.Set(
            ClampedValueAt(shoulder->damage, S, 0.0f),
            ClampedValueAt(shoulder->damage, 4, 0.0f) * ClampedValueAt(shoulder->rateOfFire, 0, 0));
        // The ammo bar is full at entry 4, the fifth level, and not at the table's last entry as
        // the suit's own bars are.
        secondaryAmmoSlider.Set(static_cast<float>(ClampedValueAt(shoulder->ammo, S, 0)),
                                static_cast<float>(ClampedValueAt(shoulder->ammo, 4, 0)));
    }
}

bool OverlayPanelController::Upgrade(GameSaves::Level* level, size_t entries) {
    GameSaves* s = saves();
    // SpendUpgradePoint decides and changes the record in one step. When it refuses, there is no
    // sound, no save and no redraw.
    if (!s || !level || !SpendUpgradePoint(*s, s->currentPlayer, *level, entries)) return false;
    PlayMenuSound("ButtonSound");
    SaveProgress(gameStatus);
    // Redrawn after the spending, so the buttons go off at once when that was the last point or
    // the last level.
    UpdateArmorPanel();
    return true;
}

void OverlayPanelController::UpgradeArmor() {
    GameSaves* s = saves();
    GameSaves::PlayerProperties* up = s ? At(s->playerProperties, s->currentPlayer) : nullptr;
    const GameConfigData::PlayerProperties* suit =
        s && gameConfig ? gameConfig->Player(s->currentPlayer) : nullptr;
    // The number of life entries is the cap, so a longer table in the configuration allows more
    // levels without a change here.
    if (up && suit) Upgrade(&up->armorLevel, suit->deffensiveProperties.suitProperties.life.size());
}

void OverlayPanelController::UpgradeSpecialWeapon() {
    GameSaves* s = saves();
    GameSaves::PlayerProperties* up = s ? At(s->playerProperties, s->currentPlayer) : nullptr;
    const GameConfigData::PlayerProperties* suit =
        s && gameConfig ? gameConfig->Player(s->currentPlayer) : nullptr;
    if (up && suit)
        Upgrade(&up->specialLevel, suit->deffensiveProperties.specialWeaponProperties.damage.size());
}

void OverlayPanelController::UpgradeWeapon() {
    GameSaves* s = saves();
    GameSaves::PlayerProperties* up = s ? At(s->playerProperties, s->currentPlayer) : nullptr;
    const GameConfigData::PlayerProperties* suit =
        s && gameConfig ? gameConfig->Player(s->currentPlayer) : nullptr;
    if (up && suit)
        Upgrade(&up->primaryWeaponLevel, suit->deffensiveProperties.primaryWeaponProperties.damage.size());
}

void OverlayPanelController::UpgradeSecondaryWeapon() {
    GameSaves* s = saves();
    if (!s || !gameConfig) return;
    const GameConfigData::WeaponProperties* table = gameConfig->SecondaryWeaponTable(s->currentPlayer);
    // The level may be null here; Upgrade turns that away.
    if (table) Upgrade(s->SecondaryWeaponLevel(s->currentPlayer), table->damage.size());
}

// ------------------------------------------------------------------------------------------- skins

void OverlayPanelController::CheckSkin() {
    GameSaves* s = saves();
    if (!s || !gameConfig) return;
    const int32_t c = s->currentPlayer;
    const GameSaves::PlayerProperties* up = At(s->playerProperties, c);
    const GameConfigData::PlayerProperties* suit = gameConfig->Player(c);
    if (!up || !suit) return;
    const int32_t k = up->selectedSkin;
    // A skin has to be in the suit's list and within skinCount: three listed skins with a
    // skinCount of 2 offer only indices 0 and 1.
    const auto offered =
        static_cast<int32_t>(std::min<size_t>(suit->skins.size(), static_cast<size_t>(skinCount)));
    // Going left needs no level or price, so only the first skin stops it.
    SetButton(leftSkinButton, k > 0);
    if (GameObject* mark = leftSkinMark.Get()) mark->SetActive(k == 0);
    if (GameObject* mark = rightSkinMark.Get()) mark->SetActive(k != 0);
    // With two skins offered, skin 0 leads on to 1, while at skin 1 the test is 2 < 2 and the
    // right button goes off.
    if (k + 1 < offered) {
        const bool reached = ValueAt(s->level, c, 0) >= secondSkinLevel;
        // The button depends on the level alone. A player short of money can still press it, and
        // RightSkinButton then refuses.
        SetButton(rightSkinButton, reached);
        SetLabel(rightSkinText, reached ? " " : texts.skinLevel);
        // A skin without an ownership entry counts as not owned.
        const bool owned = ValueAt(up->skinOwned, k + 1, 0) == 1;
        SetLabel(skinPriceText,
                 reached && !owned ? GeneralNumber(ValueAt(suit->skinPrice, k + 1, 0.0f)) : "");
    } else {
        SetButton(rightSkinButton, false);
        SetLabel(rightSkinText, " ");
        SetLabel(skinPriceText, "");
    }
    // The upgrade screen has its own skin display, which is brought up to date along with this
    // one.
    if (UpgradeScreenController* screen = world().FindObjectOfType<UpgradeScreenController>())
        screen->CheckSkin();
    // Dressing the model in place avoids making a new copy for each change of skin.
    if (GameObject* model = playerModel.Get()) SkinController::DressSuit(*model, *gameConfig, c, k);
}

void OverlayPanelController::LeftSkinButton() {
    GameSaves* s = saves();
    GameSaves::PlayerProperties* up = s ? At(s->playerProperties, s->currentPlayer) : nullptr;
    // A non-null entry means that saves() was non-null, so gameStatus can be dereferenced below.
    if (!up || up->selectedSkin <= 0) return;
    PlayMenuSound("ButtonSound");
    SkinController::Equip(*gameStatus, s->currentPlayer, up->selectedSkin - 1);
    CheckSkin();
}

void OverlayPanelController::RightSkinButton() {
    GameSaves* s = saves();
    if (!s || !gameConfig) return;
    const int32_t c = s->currentPlayer;
    GameSaves::PlayerProperties* up = At(s->playerProperties, c);
    const GameConfigData::PlayerProperties* suit = gameConfig->Player(c);
    if (!up || !suit) return;
    const int32_t next = up->selectedSkin + 1;
    const auto offered =
        static_cast<int32_t>(std::min<size_t>(suit->skins.size(), static_cast<size_t>(skinCount)));
    // The level is checked here too, whatever the button's state.
    if (next >= offered || ValueAt(s->level, c, 0) < secondSkinLevel || !InRange(up->skinOwned, next)) return;
    // A skin already owned goes straight to being equipped, without a second payment or
    // achievement.
    if (up->skinOwned[static_cast<size_t>(next)] != 1) {
        // Payment comes before the ownership mark, so a refusal leaves the record and the selected
        // skin as they were.
        if (!SpendMoney(*s, c, ValueAt(suit->skinPrice, next, 0.0f))) return;
        up->skinOwned[static_cast<size_t>(next)] = 1;
        if (GameController* gc = GameController::current.Get())
            if (AchievementsManager* a = gc->GetAchievementManager())
                a->SumbitAchievement(AchievementName::achievement_beautifull);
    }
    PlayMenuSound("ButtonSound");
    SkinController::Equip(*gameStatus, c, next);
    CheckSkin();
    // The purchase changed the money, which the level bar and its label show.
    UpdateArmorPanel();
}

// ------------------------------------------------------------------------------------------- missions

void OverlayPanelController::UpdateMapPanelMenu() {
    GameSaves* s = saves();
    if (!s || !gameConfig) return;
    Transform* content = missionsContentTransform.Get();
    const Template* line = Resources::LoadTemplate("MissionPanel");
    // The lines are made once; showing the map again only brings their lock state up to date.
    if (content && line && missionPanels.empty()) {
        for (size_t i = 0; i < gameConfig->missions.size(); ++i) {
            GameObject* made = world().Instantiate(*line, content);
            // Stopping, rather than skipping one, keeps a line's place in missionPanels equal to
            // its mission's index, which the loops below and SelectMission rely on.
            if (!made) break;
            made->SetName("MissionPanel" + std::to_string(i));
            StackLine(*made, i);
            if (auto* panel = made->GetComponent<MissionPanelController>())
                panel->id = static_cast<int32_t>(i);
            missionPanels.push_back(made);
        }
        // The plain colour is read before SelectMission tints a line; read later, it could be the
        // highlight. SelectObjective uses it for the objective lines as well.
        if (!missionPanels.empty())
            if (GameObject* first = missionPanels.front().Get())
                if (auto* image = first->GetComponent<ui::Image>()) defaultColor = image->color();
    }
    for (size_t i = 0; i < missionPanels.size(); ++i) {
        GameObject* made = missionPanels[i].Get();
        const GameConfigData::Mission* mission = gameConfig->MissionAt(static_cast<int64_t>(i));
        if (!made || !mission) continue;
        // A mission the save has no lock entry for counts as locked.
        const bool locked = ValueAt(s->missionsLocked, static_cast<int64_t>(i), 1) == 1;
        if (ui::Text* name = ChildText(*made, 0)) name->SetText(locked ? texts.locked : mission->name);
        if (ui::Text* description = ChildText(*made, 1))
            description->SetText(locked ? "" : mission->description);
        // The third child is shown only on locked lines.
        if (made->transform().childCount() > 2) made->transform().GetChild(2)->gameObject().SetActive(locked);
        if (auto* button = made->GetComponent<ui::Button>()) button->SetInteractable(!locked);
    }
    // One dot per mission on the map, dim while locked.
    if (Transform* markers = mapMarkers.Get())
        for (int i = 0; i < markers->childCount(); ++i) {
            GameObject& dot = markers->GetChild(i)->gameObject();
            // The objective marker may be a child of the same parent and is no mission's dot. It
            // still takes up an index, so a dot's mission follows from its place among all the
            // children.
            if (markers->GetChild(i) == mapObjectiveTransform.Get()) continue;
            const GameConfigData::Mission* mission = gameConfig->MissionAt(i);
            // Dots beyond the configured missions are hidden.
            dot.SetActive(mission != nullptr);
            if (!mission) continue;
            dot.transform().SetLocalPosition({mission->missionMapPos.x, mission->missionMapPos.y, 0});
            if (auto* image = dot.GetComponent<ui::Image>())
                image->SetColor(ValueAt(s->missionsLocked, i, 1) == 1 ? lockedColor
                                                                      : currentMissionHighlight);
        }
    // A current mission past the last one (the campaign won) shows the last one.
    const auto count = static_cast<int32_t>(gameConfig->missions.size());
    // With 12 missions a current mission of 12 selects 11. Unless that mission is locked,
    // SelectMission also stores it, so opening the map can change the record.
    if (count > 0) SelectMission(std::clamp(s->currentMission, 0, count - 1), false);
}

void OverlayPanelController::SelectMission(int32_t id, bool isButton) {
    GameSaves* s = saves();
    if (!s || !gameConfig) return;
    const GameConfigData::Mission* mission = gameConfig->MissionAt(id);
    if (!mission) return;
    const bool locked = ValueAt(s->missionsLocked, id, 1) == 1;
    // A locked mission is never chosen, whatever its line's state.
    if (isButton && locked) return;
    // Recolouring all the lines clears the former highlight without having to remember which line
    // had it.
    for (size_t i = 0; i < missionPanels.size(); ++i)
        if (GameObject* made = missionPanels[i].Get())
            if (auto* image = made->GetComponent<ui::Image>())
                image->SetColor(static_cast<int32_t>(i) == id ? currentMissionHighlight : defaultColor);
    ShowMissionDetail(id);
    // A locked mission can be shown when the panel is drawn, but it is not stored as the current
    // one.
    if (locked) return;
    if (isButton) PlayMenuSound("ButtonSound");
    // A click on the mission already chosen starts it over, while a redraw of the same mission
    // keeps the objective reached. Only the record in memory changes here.
    if (s->currentMission != id || isButton) {
        s->currentMission = id;
        // A new choice starts the mission from its first objective.
        s->currentObjective = 0;
    }
}

void OverlayPanelController::ShowMissionDetail(int32_t id) {
    const GameConfigData::Mission* mission = gameConfig ? gameConfig->MissionAt(id) : nullptr;
    if (!mission) return;
    SetLabel(currentMissionName, mission->name);
    SetLabel(currentMissionDescription, mission->description);
    // The mission type is the index into the sprite names; a type without a name clears the image.
    const std::string typeSprite =
        ValueAt(gameConfig->objectiveTypeSprites, static_cast<int64_t>(mission->missionType), std::string());
    if (ui::Image* type = currentMissionType.Get()) type->SetSprite(SpriteNamed(typeSprite));
    if (Transform* marker = mapObjectiveTransform.Get()) {
        // The marker moves to the same map position that the mission's dot uses.
        marker->SetLocalPosition({mission->missionMapPos.x, mission->missionMapPos.y, 0});
        if (auto* image = marker->gameObject().GetComponent<ui::Image>())
            image->SetSprite(SpriteNamed(typeSprite));
    }
}

void OverlayPanelController::UpdateMapPanelInGame() {
    GameSaves* s = saves();
    Transform* content = objectivesContentTransform.Get();
    if (!s || !gameConfig || !content) return;
    const auto count = static_cast<int32_t>(gameConfig->missions.size());
    // Without missions the clamp below would get an upper bound of -1 and the lookup would have
    // nothing to read.
    if (count == 0) return;
    // The objectives of the mission to be played (the last one once the campaign is won).
    const int32_t m = std::clamp(s->currentMission, 0, count - 1);
    const GameConfigData::Mission& mission = gameConfig->missions[static_cast<size_t>(m)];
    const Template* line = Resources::LoadTemplate("ObjectivePanel");
    if (!line) return;
    // Lines are kept and reused; extra ones hide.
    for (size_t i = objectivePanels.size(); i < mission.objectives.size(); ++i) {
        GameObject* made = world().Instantiate(*line, content);
        if (!made) return;
        made->SetName("ObjectivePanel" + std::to_string(i));
        StackLine(*made, i);
        objectivePanels.push_back(made);
    }
    for (size_t i = 0; i < objectivePanels.size(); ++i) {
        GameObject* made = objectivePanels[i].Get();
        if (!made) continue;
        const bool used = i < mission.objectives.size();
        // Switched both ways, since a line hidden for a shorter mission may be needed again.
        made->SetActive(used);
        if (!used) continue;
        const GameConfigData::Objective& o = mission.objectives[i];
        if (ui::Text* name = ChildText(*made, 0)) {
            name->SetText(o.name);
            // The type's image hangs below the name text, not directly below the line.
            if (name->transform().childCount() > 0)
                if (auto* type = name->transform().GetChild(0)->gameObject().GetComponent<ui::Image>())
                    type->SetSprite(
                        SpriteNamed(ValueAt(gameConfig->objectiveTypeSprites,
                                            static_cast<int64_t>(o.objectiveType), std::string())));
        }
        if (ui::Text* description = ChildText(*made, 1)) description->SetText(o.description);
    }
    ShowMissionDetail(m);
    // Comes last so that lines just made are coloured too.
    SelectObjective(s->currentObjective);
}

// Only colours the lines; the saved objective is not touched, and an index past the last line
// highlights none.
void OverlayPanelController::SelectObjective(int32_t id) {
    for (size_t i = 0; i < objectivePanels.size(); ++i)
        if (GameObject* made = objectivePanels[i].Get())
            if (auto* image = made->GetComponent<ui::Image>())
                image->SetColor(static_cast<int32_t>(i) == id ? currentMissionHighlight : defaultColor);
}

// ------------------------------------------------------------------------------------------- switches

void OverlayPanelController::AudioButton() {
    GameController* gc = GameController::current.Get();
    SoundController* sound = gc ? gc->GetSoundController() : nullptr;
    if (!sound) return;
    // The effects volume, not the listener's: the music keeps playing.
    if (sound->GetFxVolume() > 0) {
        // Remembered before muting, so a volume of 0.6 goes to 0 and the next click brings back
        // 0.6. With nothing remembered the sound returns at 1.
        fxVolumeOn = sound->GetFxVolume();
        sound->ChangeFxState(0);
    } else {
        sound->ChangeFxState(fxVolumeOn > 0 ? fxVolumeOn : 1);
    }
    // The picture follows the volume the controller now reports, not the one asked for.
    if (ui::Image* a = audioButton.Get())
        a->SetSprite(SpriteNamed(sound->GetFxVolume() > 0 ? spriteOn : spriteOff));
}

void OverlayPanelController::MusicButton() {
    GameController* gc = GameController::current.Get();
    SoundController* sound = gc ? gc->GetSoundController() : nullptr;
    if (!sound) return;
    if (sound->GetMusicVolume() > 0) {
        // The music keeps its own remembered volume, so the two switches do not disturb each
        // other.
        musicVolumeOn = sound->GetMusicVolume();
        sound->ChangeMusicState(0);
    } else {
        sound->ChangeMusicState(musicVolumeOn > 0 ? musicVolumeOn : 1);
    }
    if (ui::Image* m = musicButton.Get())
        m->SetSprite(SpriteNamed(sound->GetMusicVolume() > 0 ? musicSpriteOn : musicSpriteOff));
}

bool OverlayPanelController::PrivacyButton() {
    // Returns what the link service reports; Click does not use it.
    return PlatformServices::Of(world()).links().OpenLink(privacyLink);
}

}  // namespace bulwark
