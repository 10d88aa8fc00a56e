/*
 * Turns clicks on the upgrade menu, told apart by object name, into changes of the save, then
 * redraws the panels and the stage from that save. The suit and shop weapon being browsed are
 * stored apart from the equipped ones, so browsing changes what is shown but not what a mission
 * uses. AllWasLoaded must bring the browse indices into range before the first redraw. A purchase
 * runs in a fixed order: take the payment, change the save, store it, redraw. Stage changes,
 * button cool-downs and the end of the MAX latch run later, by operation name.
 */
#include "menus/UpgradeScreenController.h"
#include "menus/TopInfoPanel.h"
#include "menus/TutorialMenuController.h"

#include "menus/ArmorTrigger.h"
#include "menus/MenuCamera.h"
#include "menus/MenuDummy.h"
#include "menus/MenuWidgets.h"
#include "menus/OverlayPanelController.h"
#include "menus/ProgressRules.h"
#include "menus/SkinController.h"
#include "menus/SlidingPanel.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "shell/AssetsController.h"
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

// The strings given to Invoke in this class are the names added here, so a renamed or new delayed
// method must change in both places. Starting from the base class's table keeps the inherited
// names reachable, and the static is built once, on the first call.
const NamedOps* UpgradeScreenController::GetNamedOps() const {
    static const NamedOps ops = NamedOps(GenericInterfaceController::GetNamedOps())
                                    .Add("UpdateCharacterPos", &UpgradeScreenController::UpdateCharacterPos)
                                    .Add("SelectDummy", &UpgradeScreenController::SelectDummy)
                                    .Add("EndMaxLatch", &UpgradeScreenController::EndMaxLatch)
                                    .Add("ReactivateButton", &UpgradeScreenController::ReactivateButton);
    return &ops;
}

void UpgradeScreenController::Awake() {
    GenericInterfaceController::Awake();
    // Screens come without a parent; they belong on the main canvas.
    if (!transform().parent())
        if (GameController* gc = GameController::current.Get())
            if (ui::Canvas* canvas = gc->GetCanvas()) transform().SetParent(&canvas->transform(), false);
    // One upgrade screen at a time: a screen the interface manager brings replaces the scene's.
    for (UpgradeScreenController* other : world().FindObjectsOfType<UpgradeScreenController>(true))
        if (other != this) world().Destroy(&other->gameObject());
    // AllWasLoaded fetches again, so a status or config that is not there yet at this point can
    // still be picked up before the first redraw.
    Fetch();
}

void UpgradeScreenController::Fetch() {
    FetchGameData(gameStatus, gameConfig);
}

// Null until Fetch has found the game status, which is why the methods here test the result before
// they use it.
GameSaves* UpgradeScreenController::saves() const {
    return gameStatus ? &gameStatus->gameSaves : nullptr;
}

const GameConfigData::PlayerProperties* UpgradeScreenController::Suit(int32_t suit) const {
    return gameConfig ? gameConfig->Player(suit) : nullptr;
}

// The result points into the save itself, so a level raised through it is already changed in the
// save and needs just SaveProgress to be stored.
GameSaves::PlayerProperties* UpgradeScreenController::Upgrades(int32_t suit) const {
    GameSaves* s = saves();
    return s ? At(s->playerProperties, suit) : nullptr;
}

void UpgradeScreenController::AllWasLoaded(InterfacesName screen) {
    GenericInterfaceController::AllWasLoaded(screen);
    Fetch();
    GameSaves* s = saves();
    if (!s || !gameConfig) return;
    // The browse indices start at the equipped suit and inside the shop.
    const auto suits = static_cast<int64_t>(gameConfig->playerProperties.size());
    // With 4 suits, an equipped index of 3 is kept, while 4 or -1 starts browsing at suit 0. The
    // equipped index itself is left as it was.
    s->currentMenuPlayer = s->currentPlayer >= 0 && s->currentPlayer < suits ? s->currentPlayer : 0;
    // The shop has three entries, 0 to 2, the same limits LeftButton and RightButton stop at.
    if (s->currentMenuSecondaryWeapon < 0 || s->currentMenuSecondaryWeapon > 2)
        s->currentMenuSecondaryWeapon = 0;

    // The stage is set before the early return below, so it is right behind the title screen too.
    // CheckSkin has to follow SelectDummy, because it dresses the live dummy and SelectDummy may
    // just have spawned a new one.
    UpdateCharacterMaterials();
    UpdateCharacterPos();
    SelectDummy();
    CheckSkin();
    // The suit panel is not drawn here: WeaponsUpgradePanelIn redraws it whenever it slides in.
    UpdatePrimaryWeaponPanel();
    UpdateSecondaryWeaponPanel();
    // Behind the title screen the screen waits for the title to slide its panels in; brought as an
    // interface of its own (or in a menu without a title screen) it shows them at once.
    const bool asked = screen == InterfacesName::Upgrade || screen == InterfacesName::LevelSelect;
    if (!asked && CountComponents(world(), "TitleScreenController") > 0) return;
    BottomMenuPanelIn();
    WeaponsUpgradePanelIn();
    // The overlay opens last because it hides `panels` and switches the cameras over. While the
    // menu tutorial is on, opening it also counts as a tutorial step.
    if (openWithOverlay || screen == InterfacesName::LevelSelect) OverlayPanel(true);
}

void UpgradeScreenController::PerformClickActions(GameObject* button) {
    // Clicks are dropped while the view is disabled, so no purchase can start from a screen that
    // is not in use.
    if (!button || !viewIsEnabled) return;
    // The scene's object names are the only link between a button and its action, so renaming a
    // button object there cuts it off. A name not listed here is handed to the overlay, if there
    // is one.
    const std::string& n = button->name();
    // Two pairs are easy to mix up. NextMissionButton and StartMissionButton both start the
    // mission. SuitPrimaryUpgradeButton and PrimaryUpgradeButton both raise the primary weapon,
    // but the second also redraws the weapon panel and puts its button on cool-down.
    if (n == "NextMissionButton")
        PlayButtonPressed();
    else if (n == "SuitButton")
        SuitButtonPressed();
    else if (n == "PrimaryWeaponButton")
        PrimaryWeaponButtonPressed();
    else if (n == "SecondaryWeaponButton")
        SecondaryWeaponButtonPressed();
    else if (n == "BrowseLeftButton")
        LeftButton();
    else if (n == "BrowseRightButton")
        RightButton();
    else if (n == "EquipButton")
        ArmorButton();
    else if (n == "SkinsButton")
        skinsPanel && skinsPanel->isIn() ? SkinsPanelOut() : SkinsPanelIn();
    else if (n == "StartMissionButton")
        PlayButtonPressed();
    else if (n == "SuitPrimaryUpgradeButton")
        UpgradeWeapon();
    else if (n == "ArmorUpgradeButton")
        UpgradeArmor();
    else if (n == "SpecialUpgradeButton")
        UpgradeSpecialWeapon();
    else if (n == "PrimaryUpgradeButton")
        PrimaryWeaponButton();
    else if (n == "SecondaryBuyButton")
        SecondaryWeaponButton();
    else if (n == "SecondaryUpgradeButton")
        SecondaryWeaponUpgradeButton();
    else if (n == "OverlayButton")
        OverlayPanel(true);
    else if (n == "OverlayBackButton")
        OverlayPanel(false);
    else if (OverlayPanelController* o = overlay.Get())
        o->Click(button);
}

// ------------------------------------------------------------------------------------------- panels

void UpgradeScreenController::BottomMenuPanelIn() {
    if (SlidingPanel* p = bottomMenuPanel.Get()) p->SlideIn();
}
void UpgradeScreenController::BottomMenuPanelOut() {
    if (SlidingPanel* p = bottomMenuPanel.Get()) p->SlideOut();
}
void UpgradeScreenController::WeaponsUpgradePanelIn() {
    // SecondPanelIn hides these buttons, so they have to be shown again on the way back to the
    // suit panel.
    ShowObject(selectButtons.Get(), true);
    // Drawn before the slide, so the panel does not come in with old values.
    UpdateArmorPanel();
    if (SlidingPanel* p = weaponsUpgradePanel.Get()) p->SlideIn();
}
void UpgradeScreenController::WeaponsUpgradePanelOut() {
    if (SlidingPanel* p = weaponsUpgradePanel.Get()) p->SlideOut();
}
void UpgradeScreenController::SecondPanelIn() {
    // This panel shows the equipped suit's weapon and nothing browsed, so the selection buttons
    // have no use while it is in.
    ShowObject(selectButtons.Get(), false);
    // LeftButton and RightButton read this flag: false browses suits, true browses shop weapons.
    selectingSecondaryWeapon = false;
    if (GameObject* cam = world().Find("PlayerCam"))
        if (auto* menuCamera = cam->GetComponent<MenuCamera>()) menuCamera->ShowFrontPlayer();
    UpdatePrimaryWeaponPanel();
    if (SlidingPanel* p = primaryWeaponPanel.Get()) p->SlideIn();
}
void UpgradeScreenController::SecondPanelOut() {
    if (SlidingPanel* p = primaryWeaponPanel.Get()) p->SlideOut();
}
void UpgradeScreenController::ThirdPanelIn() {
    // Set before the panel is drawn and shown, so the browse buttons act on shop weapons from the
    // moment it comes in.
    selectingSecondaryWeapon = true;
    ShowObject(selectButtons.Get(), true);
    UpdateSecondaryWeaponPanel();
    if (SlidingPanel* p = secondaryWeaponPanel.Get()) p->SlideIn();
}
void UpgradeScreenController::ThirdPanelOut() {
    // Clearing the flag here sends the browse buttons back to the suits, whichever tab is opened
    // next.
    selectingSecondaryWeapon = false;
    if (SlidingPanel* p = secondaryWeaponPanel.Get()) p->SlideOut();
}

void UpgradeScreenController::SkinsPanelIn() {
    PlayMenuSound("ButtonSound");
    if (SlidingPanel* p = skinsPanel.Get()) p->SlideIn();
}
void UpgradeScreenController::SkinsPanelOut() {
    if (SlidingPanel* p = skinsPanel.Get()) p->SlideOut();
}

void UpgradeScreenController::SuitButtonPressed() {
    PlayMenuSound("ButtonSound");
    SecondPanelOut();
    // This also clears the shop flag, which WeaponsUpgradePanelIn does not do itself.
    ThirdPanelOut();
    WeaponsUpgradePanelIn();
}
void UpgradeScreenController::PrimaryWeaponButtonPressed() {
    PlayMenuSound("ButtonSound");
    SecondPanelIn();
    ThirdPanelOut();
    WeaponsUpgradePanelOut();
}
void UpgradeScreenController::SecondaryWeaponButtonPressed() {
    PlayMenuSound("ButtonSound");
    // ThirdPanelOut must not be called in this method after ThirdPanelIn: it would clear the flag
    // again, and the browse buttons would change the suit while the shop is showing.
    SecondPanelOut();
    ThirdPanelIn();
    WeaponsUpgradePanelOut();
}

// ------------------------------------------------------------------------------------------- read-outs

void UpgradeScreenController::UpdateArmorPanel() {
    GameSaves* s = saves();
    if (!s || !gameConfig) return;
    // `m` is the browsed suit and `c` the equipped one. Names, sliders and the equip button follow
    // `m`; the upgrade buttons' state and the primary damage read-out follow `c`.
    const int32_t m = s->currentMenuPlayer;
    const int32_t c = s->currentPlayer;
    const GameConfigData::PlayerProperties* browsed = Suit(m);
    const GameConfigData::PlayerProperties* equipped = Suit(c);
    const GameSaves::PlayerProperties* mUp = Upgrades(m);
    const GameSaves::PlayerProperties* cUp = Upgrades(c);
    // Just the browsed suit is required here. The equipped one is tested further down, so a bad
    // equipped index skips its own read-outs and leaves the rest working.
    if (!browsed || !mUp) return;

    // An index without an entry falls back to 0 and so counts as not owned.
    const bool owned = ValueAt(s->characterOwned, m, 0) != 0;
    ui::Button* equip = equipButton.Get();
    if (owned) {
        SetButton(equipButton, true);
        SetLabel(equipButtonText, texts.equip);
        ShowObject(equipPriceSign.Get(), false);
        // For an owned suit either the equip button or the three upgrade buttons show, never both:
        // upgrades go to the equipped suit, so they appear only while that suit is the one
        // browsed.
        ShowObject(equipButton, m != c);
        ShowObject(armorButton, m == c);
        ShowObject(specialButton, m == c);
        ShowObject(primaryButton, m == c);
    } else {
        const int32_t price = ValueAt(s->charactersPrices, m, 0);
        // An unowned suit's equip button becomes the build button. With 300 parts, a price of 300
        // leaves it enabled and 301 disables it.
        SetButton(equipButton, s->parts >= price);
        SetLabel(equipButtonText, texts.build + std::to_string(price));
        ShowObject(equipPriceSign.Get(), true);
        ShowObject(equipButton, true);
        ShowObject(armorButton, false);
        ShowObject(specialButton, false);
        ShowObject(primaryButton, false);
        // Hidden first for unowned suits; the branch for `hintSuit` below shows it again, so that
        // branch must stay after this line.
        ShowObject(unlockText, false);
    }
    (void)equip;

    // The equipped suit's upgrades: a point to spend and a level below the table's top.
    if (equipped && cUp) {
        const auto& d = equipped->deffensiveProperties;
        // Points are counted per suit, so those of the equipped suit decide here, even while
        // another one is browsed.
        const bool points = UpgradePoints(*s, c) > 0;
        // The cap is the size of the table the level indexes. With five entries, level 3 can still
        // rise to 4, and level 4 is the top.
        SetButton(armorButton, points && BelowCap(cUp->armorLevel.level, d.suitProperties.life.size()));
        SetButton(specialButton,
                  points && BelowCap(cUp->specialLevel.level, d.specialWeaponProperties.damage.size()));
        SetButton(primaryButton,
                  points && BelowCap(cUp->primaryWeaponLevel.level, d.primaryWeaponProperties.damage.size()));
        const auto& damage = d.primaryWeaponProperties.damage;
        // The laser suit's damage is divided for display alone. Value and maximum get the same
        // divisor, so the filled share of the bar stays the same.
        const float scale = c == laserSuit ? laserDisplayScale : 1.0f;
        suitPrimaryDamage.Set(ClampedValueAt(damage, cUp->primaryWeaponLevel.level, 0.0f) / scale,
                              TopEntry(damage) / scale);
    }

    if (ui::CanvasGroup* group = armorContent ? armorContent->GetComponent<ui::CanvasGroup>() : nullptr) {
        if (owned) {
            group->alpha = 1;
            ShowObject(unlockText, false);
        } else if (m == hintSuit) {
            group->alpha = lockedAlpha;
            ShowObject(unlockText, true);
            SetLabel(unlockText, texts.lockedSuit);
        }
    }

    // Buying a suit in ArmorButton redraws just this panel, so this call is what makes the new
    // suit's showcase change to owned.
    UpdateCharacterMaterials();

    const auto& d = browsed->deffensiveProperties;
    SetLabel(armorName, browsed->name);
    specialSlider.Set(ClampedValueAt(d.specialWeaponProperties.damage, mUp->specialLevel.level, 0.0f),
                      TopEntry(d.specialWeaponProperties.damage));
    hitpointsSlider.Set(ClampedValueAt(d.suitProperties.life, mUp->armorLevel.level, 0.0f),
                        TopEntry(d.suitProperties.life));
    SetLabel(agilityText, GeneralNumber(browsed->speed));
    // The suit's own secondary weapon is looked up by the suit's number, and a missing level
    // counts as level 0.
    if (const GameConfigData::WeaponProperties* w = gameConfig->SecondaryWeaponTable(m)) {
        const GameSaves::Level* level = s->SecondaryWeaponLevel(m);
        const int32_t L = level ? level->level : 0;
        suitSecondaryDamage.Set(ClampedValueAt(w->damage, L, 0.0f),
                                ClampedValueAt(w->damage, 4, 0.0f) * ClampedValueAt(w->rateOfFire, 0, 0));
        suitSecondaryAmmo.Set(static_cast<float>(ClampedValueAt(w->ammo, L, 0)),
                              static_cast<float>(ClampedValueAt(w->ammo, 4, 0)));
    }
    // Levels are stored from 0 and shown from 1, so a stored 2 reads as 3.
    SetLabel(armorLevel, std::to_string(mUp->armorLevel.level + 1));
}

void UpgradeScreenController::UpdatePrimaryWeaponPanel() {
    GameSaves* s = saves();
    if (!s || !gameConfig) return;
    // The equipped suit is shown, not the browsed one, because UpgradeWeapon raises the equipped
    // suit's level.
    const int32_t c = s->currentPlayer;
    const GameConfigData::PlayerProperties* suit = Suit(c);
    const GameSaves::PlayerProperties* up = Upgrades(c);
    if (!suit || !up) return;
    if (const std::string* name = At(texts.primaryNames, c)) SetLabel(primaryName, *name);
    const auto& d = suit->deffensiveProperties;
    const auto& w = d.primaryWeaponProperties;
    const int32_t L = up->primaryWeaponLevel.level;
    const bool laser = c == laserSuit;
    // The rate comes from entry 0 whatever the level, so upgrades do not move the rate bar.
    const float rate = static_cast<float>(ClampedValueAt(w.rateOfFire, 0, 0));
    const float top = ClampedValueAt(w.damage, 4, 0.0f);
    // The laser's rate is multiplied by the same factor that divides its damage. If the factor
    // were 10, a rate of 2 and a damage of 50 would show as 20 and 5, and the product stays 100.
    primaryRateOfFireSlider.Set(laser ? rate * laserDisplayScale : rate,
                                laser ? rate * laserDisplayScale : rate);
    primaryDamageSlider.Set(ClampedValueAt(w.damage, L, 0.0f) / (laser ? laserDisplayScale : 1.0f),
                            laser ? top / laserDisplayScale : top * rate);
    primaryAmmoSlider.Set(static_cast<float>(ClampedValueAt(w.ammo, L, 0)),
                          static_cast<float>(ClampedValueAt(w.ammo, 4, 0)));
    primaryRangeSlider.Set(ClampedValueAt(w.range, L, 0.0f), ClampedValueAt(w.range, 4, 0.0f));
    SetLabel(primaryLevel, std::to_string(L + 1));
    // The cap is the table the level indexes (the weapon's stats), checked with >= so a level already
    // past it (an old save) shows MAX too.
    const bool capped = !BelowCap(L, w.damage.size());
    const bool points = UpgradePoints(*s, c) > 0;
    // Lack of points disables the button but keeps the upgrade text; the MAX text is kept for a
    // level at its cap.
    SetLabel(primaryUpgradeText, capped ? texts.max : texts.upgrade);
    SetButton(primaryUpgradeButton, !capped && points);
    if (capped) StartMaxLatch();
}

void UpgradeScreenController::UpdateSecondaryWeaponPanel() {
    GameSaves* s = saves();
    if (!s || !gameConfig) return;
    // This is the position in the shop, not the weapon kind the save equips; ShopWeaponKind
    // translates between the two.
    const int32_t w = s->currentMenuSecondaryWeapon;
    const GameConfigData::WeaponProperties* table = ShopWeaponTable(*gameConfig, w);
    const std::vector<int32_t>* prices = ShopWeaponPrices(*gameConfig, w);
    const GameSaves::Level* level = s->MenuSecondaryWeaponLevel(w);
    if (!table || !prices || !level) return;
    const int32_t L = level->level;
    if (const std::string* name = At(texts.shopNames, w)) SetLabel(secondaryName, *name);
    const float rate = static_cast<float>(ClampedValueAt(table->rateOfFire, 0, 0));
    secondaryDamageSlider.Set(ClampedValueAt(table->damage, L, 0.0f),
                              ClampedValueAt(table->damage, 4, 0.0f) * rate);
    secondaryRateOfFireSlider.Set(rate, rate);
    secondaryAmmoSlider.Set(static_cast<float>(ClampedValueAt(table->ammo, L, 0)),
                            static_cast<float>(ClampedValueAt(table->ammo, 4, 0)));
    // For shop weapon 1 both numbers come from entry 0, so its range bar does not change with the
    // level.
    if (w == 1)
        secondaryRangeSlider.Set(ClampedValueAt(table->range, 0, 0.0f),
                                 ClampedValueAt(table->range, 0, 0.0f));
    else
        secondaryRangeSlider.Set(ClampedValueAt(table->range, L, 0.0f),
                                 ClampedValueAt(table->range, 0, 0.0f));
    SetLabel(secondaryLevel, std::to_string(L + 1));

    // An upgrade buys the next level at P[L]; the last level is the last entry the price table and
    // the stat table both have.
    const bool capped = !BelowCap(L, std::min(prices->size() + 1, table->damage.size()));
    // With 4 prices and 5 damage entries the cap is min(4 + 1, 5) = 5, so level 4 is the last.
    // With 3 prices the cap is 4, and level 3 stops there because there is no prices[3] to pay.
    if (capped) {
        SetLabel(secondaryUpgradeText, texts.max);
        SetButton(secondaryUpgradeButton, false);
        StartMaxLatch();
    } else {
        // The price sits at the current level: going from level 0 to level 1 costs prices[0].
        const int32_t price = ValueAt(*prices, L, 0);
        SetLabel(secondaryUpgradeText, std::to_string(price));
        SetButton(secondaryUpgradeButton, s->parts >= price);
    }
    const bool owned = ValueAt(s->secondaryWeaponsOwned, w, 0) != 0;
    if (owned) {
        SetLabel(secondaryButtonLabel, texts.shopEquip);
        SetLabel(secondaryButtonPrice, " ");
        // Equipping an owned weapon costs nothing, so the parts are not looked at.
        SetButton(secondaryButton, true);
    } else {
        const int32_t price = ValueAt(s->secondaryWeaponsPrices, w, 0);
        SetLabel(secondaryButtonPrice, std::to_string(price));
        SetLabel(secondaryButtonLabel, texts.shopUnlock);
        SetButton(secondaryButton, s->parts >= price);
    }
    const bool equipped = s->currentSecondaryWeapon == ShopWeaponKind(w);
    // One of the two buttons shows at a time: upgrading is offered for the equipped weapon, and
    // equipping or unlocking for the others.
    ShowObject(secondaryUpgradeButton, equipped);
    ShowObject(secondaryButton, !equipped);
}

// ------------------------------------------------------------------------------------------- stage

void UpgradeScreenController::CheckSkin() {
    if (!gameConfig) return;
    GameSaves* s = saves();
    if (!s) return;
    for (ArmorTrigger* showcase : Showcases())
        if (GameObject* character = showcase->character.Get())
            if (const GameSaves::PlayerProperties* up = Upgrades(showcase->armorNr))
                SkinController::DressSuit(*character, *gameConfig, showcase->armorNr, up->selectedSkin);
    // The dummy is an object apart from the showcases and needs its own dressing. Its own suit
    // number is used, not the equipped one, because SelectDummy runs after a delay and the old
    // suit may still be on stage.
    if (MenuDummy* dummy = MenuDummy::Live(world()))
        if (const GameSaves::PlayerProperties* up = Upgrades(dummy->suit))
            SkinController::DressSuit(dummy->gameObject(), *gameConfig, dummy->suit, up->selectedSkin);
}

// The returned list is a shared member that each call fills again, so do not call this inside a
// loop over its result.
const std::vector<ArmorTrigger*>& UpgradeScreenController::Showcases() {
    // Kept between calls, so a redraw finds the showcases without allocating.
    world().FindObjectsOfType(showcases_, true);
    return showcases_;
}

void UpgradeScreenController::UpdateCharacterPos() {
    GameSaves* s = saves();
    if (!s) return;
    // The equipped suit walks the stage as the dummy, so its showcase stands empty.
    for (ArmorTrigger* showcase : Showcases())
        ShowObject(showcase->character.Get(), showcase->armorNr != s->currentPlayer);
}

void UpgradeScreenController::SelectDummy() {
    GameSaves* s = saves();
    if (!s) return;
    MenuDummy* old = MenuDummy::Live(world());
    // A dummy that already wears the equipped suit is left alone, so repeated calls neither
    // respawn it nor move it.
    if (old && old->suit == s->currentPlayer) return;
    Vec3 position{};
    Quat rotation = Quat::Identity();
    // The new dummy takes over the old one's place, so a change of suit does not send it back to
    // the spawn point. The position must be copied before the old object is destroyed below.
    if (old) {
        position = old->transform().position();
        rotation = old->transform().rotation();
    } else if (GameObject* spawn = world().Find("DummySpawnPoint")) {
        position = spawn->transform().position();
        rotation = spawn->transform().rotation();
    } else {
        return;
    }
    // The old dummy has to be gone before the new one is spawned, since MenuDummy::Live is
    // expected to find a single dummy.
    if (old) world().DestroyImmediate(&old->gameObject());
    MenuDummy::Spawn(world(), s->currentPlayer, position, rotation);
}

void UpgradeScreenController::UpdateCharacterMaterials() {
    GameSaves* s = saves();
    if (!s) return;
    for (ArmorTrigger* showcase : Showcases())
        showcase->ShowOwned(ValueAt(s->characterOwned, showcase->armorNr, 0) != 0);
}

// ------------------------------------------------------------------------------------------- actions

void UpgradeScreenController::PlayButtonPressed() {
    GameSaves* s = saves();
    if (!s) return;
    // Cleared before SaveProgress, so the stored save also has the menu tutorial ended once a
    // mission is started.
    s->tutorialMenu = false;
    if (GameController* gc = GameController::current.Get())
        if (SoundController* sound = gc->GetSoundController()) sound->StopMusic();
    SaveProgress(gameStatus);
    PlayMenuSound("ButtonSound");
    LoadNewScene(SceneNames::Game, true);
}

void UpgradeScreenController::LeftButton() {
    GameSaves* s = saves();
    if (!s) return;
    if (selectingSecondaryWeapon) {
        // Browsing stops at the first entry and does not wrap round; the panel is redrawn either
        // way.
        if (s->currentMenuSecondaryWeapon > 0) --s->currentMenuSecondaryWeapon;
        UpdateSecondaryWeaponPanel();
    } else {
        if (s->currentMenuPlayer > 0) --s->currentMenuPlayer;
        UpdateArmorPanel();
    }
}

void UpgradeScreenController::RightButton() {
    GameSaves* s = saves();
    if (!s || !gameConfig) return;
    if (selectingSecondaryWeapon) {
        if (s->currentMenuSecondaryWeapon < 2) ++s->currentMenuSecondaryWeapon;
        UpdateSecondaryWeaponPanel();
    } else {
        // With 4 suits the last index is 3. An empty table gives -1, so the index is not raised.
        const auto last = static_cast<int32_t>(gameConfig->playerProperties.size()) - 1;
        if (s->currentMenuPlayer < last) ++s->currentMenuPlayer;
        UpdateArmorPanel();
    }
}

void UpgradeScreenController::ArmorButton() {
    GameSaves* s = saves();
    if (!s) return;
    // The tutorial moves on before the checks below, so the press counts as its step whether it
    // equips, buys or does neither.
    if (s->tutorialMenu)
        ForEachScreen<TutorialMenuController>(world(),
                                              [](TutorialMenuController& t) { t.NextTutorialStep(); });
    const int32_t m = s->currentMenuPlayer;
    // This check guards the direct indexing below, both where the owned flag is read and where it
    // is set.
    if (!InRange(s->characterOwned, m) || !Suit(m)) return;
    // An owned suit is equipped. An unowned one is just bought by this press, and equipping it
    // takes another.
    if (s->characterOwned[static_cast<size_t>(m)] != 0) {
        SelectArmor();
        UpdateArmorPanel();
        return;
    }
    // The price is checked here, whatever the button's state.
    if (!SpendParts(*s, ValueAt(s->charactersPrices, m, -1))) return;
    PlayMenuSound("BuildSound");
    // Reached only after SpendParts has succeeded. The flag is set before SaveProgress, so payment
    // and ownership are stored together.
    s->characterOwned[static_cast<size_t>(m)] = 1;
    SaveProgress(gameStatus);
    UpdateArmorPanel();
    RefreshTopBar();
}

void UpgradeScreenController::SelectArmor() {
    GameSaves* s = saves();
    if (!s) return;
    if (s->tutorialMenu) WeaponsUpgradePanelOut();
    s->currentPlayer = s->currentMenuPlayer;
    // Equipping a suit also equips the secondary weapon with the same number, so suit 2 sets
    // weapon kind 2 and replaces whatever was chosen in the shop.
    s->currentSecondaryWeapon = s->currentMenuPlayer;
    SaveProgress(gameStatus);
    PlayMenuSound("EquipSound");
    if (assetsController) assetsController->Loading();
    // The stage changes after `selectDelay`, while the panel is redrawn at once by ArmorButton.
    // Both delayed calls read the equipped suit when they run, so after two quick choices the
    // stage ends on the later one.
    Invoke("UpdateCharacterPos", selectDelay);
    Invoke("SelectDummy", selectDelay);
}

// Spends a point of the equipped suit, whichever suit is browsed. The save is stored only when
// SpendUpgradePoint succeeds, but the panel is redrawn in either case.
void UpgradeScreenController::UpgradeArmor() {
    GameSaves* s = saves();
    const GameConfigData::PlayerProperties* suit = s ? Suit(s->currentPlayer) : nullptr;
    GameSaves::PlayerProperties* up = s ? Upgrades(s->currentPlayer) : nullptr;
    if (!suit || !up) return;
    if (SpendUpgradePoint(*s, s->currentPlayer, up->armorLevel,
                          suit->deffensiveProperties.suitProperties.life.size())) {
        PlayMenuSound("UpgradeSound");
        SaveProgress(gameStatus);
    }
    UpdateArmorPanel();
}

void UpgradeScreenController::UpgradeSpecialWeapon() {
    GameSaves* s = saves();
    const GameConfigData::PlayerProperties* suit = s ? Suit(s->currentPlayer) : nullptr;
    GameSaves::PlayerProperties* up = s ? Upgrades(s->currentPlayer) : nullptr;
    if (!suit || !up) return;
    // The size passed as cap is that of the table UpdateArmorPanel uses for this button; the two
    // must stay the same, or the button would offer an upgrade that is refused here.
    if (SpendUpgradePoint(*s, s->currentPlayer, up->specialLevel,
                          suit->deffensiveProperties.specialWeaponProperties.damage.size())) {
        PlayMenuSound("UpgradeSound");
        SaveProgress(gameStatus);
    }
    UpdateArmorPanel();
}

// Two buttons lead here. This method redraws the suit panel only, so PrimaryWeaponButton redraws
// the weapon panel itself.
void UpgradeScreenController::UpgradeWeapon() {
    GameSaves* s = saves();
    const GameConfigData::PlayerProperties* suit = s ? Suit(s->currentPlayer) : nullptr;
    GameSaves::PlayerProperties* up = s ? Upgrades(s->currentPlayer) : nullptr;
    if (!suit || !up) return;
    if (SpendUpgradePoint(*s, s->currentPlayer, up->primaryWeaponLevel,
                          suit->deffensiveProperties.primaryWeaponProperties.damage.size())) {
        PlayMenuSound("UpgradeSound");
        SaveProgress(gameStatus);
    }
    UpdateArmorPanel();
}

void UpgradeScreenController::PrimaryWeaponButton() {
    UpgradeWeapon();
    UpdatePrimaryWeaponPanel();
    // Comes last because the redraw above sets the button's state again and would undo the
    // cool-down.
    DeactivateButtonTemp(primaryUpgradeButton.Get());
}

void UpgradeScreenController::SecondaryWeaponButton() {
    GameSaves* s = saves();
    if (!s) return;
    const int32_t w = s->currentMenuSecondaryWeapon;
    if (w < 0 || w > 2) return;
    // The same button equips an owned weapon and buys one that is not. A purchase does not equip:
    // the redraw below turns the button into the equip button for the next press.
    if (ValueAt(s->secondaryWeaponsOwned, w, 0) != 0) {
        // Pressing it for the weapon already equipped neither stores the save again nor plays the
        // sound.
        if (s->currentSecondaryWeapon != ShopWeaponKind(w)) {
            SelectSecondaryWeapon();
            PlayMenuSound("EquipSound");
        }
    } else if (BuyWeapon()) {
        // Only a purchase that went through sounds like one.
        PlayMenuSound("BuildSound");
    }
    UpdateSecondaryWeaponPanel();
}

// True means that the parts were spent, the weapon marked as owned and the save stored; on false
// the weapon is not marked.
bool UpgradeScreenController::BuyWeapon() {
    GameSaves* s = saves();
    if (!s) return false;
    const int32_t w = s->currentMenuSecondaryWeapon;
    // Tested before the payment, so parts are not taken for a weapon that has no owned flag to
    // set.
    if (!InRange(s->secondaryWeaponsOwned, w)) return false;
    if (!SpendParts(*s, ValueAt(s->secondaryWeaponsPrices, w, -1))) return false;
    s->secondaryWeaponsOwned[static_cast<size_t>(w)] = 1;
    SaveProgress(gameStatus);
    RefreshTopBar();
    return true;
}

void UpgradeScreenController::SecondaryWeaponUpgradeButton() {
    UpgradeSecondaryWeapon();
    // The cool-down follows the upgrade because UpgradeSecondaryWeapon ends with a redraw that
    // sets this button's state.
    DeactivateButtonTemp(secondaryUpgradeButton.Get());
}

void UpgradeScreenController::UpgradeSecondaryWeapon() {
    GameSaves* s = saves();
    if (!s || !gameConfig) return;
    const int32_t w = s->currentMenuSecondaryWeapon;
    const GameConfigData::WeaponProperties* table = ShopWeaponTable(*gameConfig, w);
    const std::vector<int32_t>* prices = ShopWeaponPrices(*gameConfig, w);
    GameSaves::Level* level = s->MenuSecondaryWeaponLevel(w);
    // SpendParts must stay the last condition, because it takes the parts: the pointers and the
    // cap have to be settled before it runs.
    if (table && prices && level &&
        BelowCap(level->level, std::min(prices->size() + 1, table->damage.size())) &&
        SpendParts(*s, ValueAt(*prices, level->level, -1))) {
        // Raised after the payment, since the price is read at the old level: from level 2,
        // prices[2] is paid and the level becomes 3.
        ++level->level;
        PlayMenuSound("UpgradeSound");
        SaveProgress(gameStatus);
        RefreshTopBar();
    }
    UpdateSecondaryWeaponPanel();
}

void UpgradeScreenController::SelectSecondaryWeapon() {
    GameSaves* s = saves();
    if (!s) return;
    const int32_t kind = ShopWeaponKind(s->currentMenuSecondaryWeapon);
    // A negative kind means the shop position has no weapon, and the equipped one is then kept.
    if (kind < 0) return;
    s->currentSecondaryWeapon = kind;
    SaveProgress(gameStatus);
}

void UpgradeScreenController::OverlayPanel(bool value) {
    GameSaves* s = saves();
    // Opening and closing the overlay each move the tutorial on by one step.
    if (s && s->tutorialMenu)
        ForEachScreen<TutorialMenuController>(world(),
                                              [](TutorialMenuController& t) { t.NextTutorialStep(); });
    PlayMenuSound("ButtonSound");
    ShowObject(overlayPanel.Get(), value);
    // Overlay and panels swap places, and the two cameras below are switched in the same way, so
    // one of each pair is on at a time.
    ShowObject(panels.Get(), !value);
    // The overlay's camera shows the suit's model in place of the stage.
    if (GameObject* cam = world().Find("OverlayCamera"))
        if (auto* c = cam->GetComponent<Camera>()) c->SetEnabled(value);
    if (GameObject* cam = world().Find("PlayerCam"))
        if (auto* c = cam->GetComponent<Camera>()) c->SetEnabled(!value);
    if (value)
        if (OverlayPanelController* o = overlay.Get()) o->Refresh();
    // The suit panel and the top bar are drawn again on the way back, so they show the save as it
    // stands after the overlay.
    if (!value) {
        UpdateArmorPanel();
        RefreshTopBar();
    }
}

void UpgradeScreenController::StartMaxLatch() {
    maxUpgrade = true;
    // Without the cancel, an earlier timer would end the latch too soon. With a latch of 1 second,
    // starts at 0 and 0.6 keep it set until 1.6, not 1.
    CancelInvoke("EndMaxLatch");
    Invoke("EndMaxLatch", maxLatchTime);
}

void UpgradeScreenController::EndMaxLatch() {
    maxUpgrade = false;
}

// Blocks a quick second press: the button is disabled at once, and ReactivateButton decides after
// `coolDownTime` whether it comes back.
void UpgradeScreenController::DeactivateButtonTemp(ui::Button* button) {
    if (!button) return;
    button->SetInteractable(false);
    coolingButton_ = button;
    Invoke("ReactivateButton", coolDownTime);
}

void UpgradeScreenController::ReactivateButton() {
    // The panel decides again from the save (price, cap, points), so a button comes back only when it
    // can still buy, whichever button last reached its top level.
    ui::Button* b = coolingButton_.Get();
    // Cleared before the redraw, so the finished cool-down leaves nothing behind. If the button is
    // gone by now, the empty reference ends the method below.
    coolingButton_ = nullptr;
    if (!b) return;
    if (b == primaryUpgradeButton.Get())
        UpdatePrimaryWeaponPanel();
    else if (b == secondaryUpgradeButton.Get())
        UpdateSecondaryWeaponPanel();
    else if (!maxUpgrade)
        b->SetInteractable(true);
}

// Needed after parts are spent, as the panels' own redraws do not touch the top bar. The point
// upgrades skip it because they cost no parts.
void UpgradeScreenController::RefreshTopBar() {
    ForEachScreen<TopInfoPanel>(world(), [](TopInfoPanel& t) { t.UpdateMoney(); });
}

}  // namespace bulwark
