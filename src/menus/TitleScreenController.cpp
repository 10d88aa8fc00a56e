/*
 * Turns button presses in the menu scene into panel slides, saves and screen changes. Start reads
 * the shared game status and the resting positions that later slides return to, while AllWasLoaded
 * resets the state flags, wires the buttons and hides the two sliding panels. The panel handlers
 * choose a direction from those flags and move things through SlideWorld or SlideLocalX; the
 * settings flag differs from the rest in that it changes when its slide ends, not at the press.
 * Sign-in and consent follow their own path and end in refreshed buttons or a save. The top strip
 * and the upgrade screen are kept in step by direct calls, an event and static flags of
 * GameController.
 */
#include "menus/TitleScreenController.h"

#include "menus/TopInfoPanel.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/services/GameServices.h"
#include "platform/services/PlatformServices.h"
#include "platform/storage/Resources.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "shell/AchievementsManager.h"
#include "shell/AdsController.h"
#include "shell/AssetsController.h"
#include "shell/GameController.h"
#include "shell/SafeIndex.h"
#include "shell/SoundController.h"

namespace bulwark {

// Extends the base class's table, built once on the first call. The string must stay equal to the
// one the settings slides pass as their completion name, or the end of a slide no longer reaches
// SettingsPanelAnimDone.
const NamedOps* TitleScreenController::GetNamedOps() const {
    static const NamedOps ops =
        NamedOps(GenericInterfaceController::GetNamedOps())
            .Add("SettingsPanelAnimDone", &TitleScreenController::SettingsPanelAnimDone);
    return &ops;
}

// Gives null both for a missing object and for one without a group; ActivatePanel and
// DeactivatePanel accept that null, so callers can chain them without checks.
ui::CanvasGroup* TitleScreenController::GroupOf(GameObject* object) {
    return object ? object->GetComponent<ui::CanvasGroup>() : nullptr;
}

void TitleScreenController::Start() {
    GameController* gc = GameController::current.Get();
    gameStatus = gc ? gc->GetGameStatus() : nullptr;
    // Both positions are captured before any slide, because EquipmentButtonIn and MenuPanelOut use
    // them as targets. The first is a world y and belongs to the upgrade button; the second is
    // local, matching SlideLocalX. The menu panel therefore has to stand in its out position when
    // Start runs.
    if (upgradeButton) equipmentButtonYPos = upgradeButton->transform().position().y;
    if (menuPanel) menuPanelInitialXPos = menuPanel->transform().localPosition().x;
    if (gameStatus) {
        const GameSaves& saves = gameStatus->gameSaves;
        // The blink needs an entry for the current player with at least one point; a missing entry
        // counts as no points.
        if (const int32_t* points = At(saves.levelPoints, saves.currentPlayer); points && *points > 0)
            StartHighlightEquipmentButton();
    }
    if (equipmentButton) equipmentButton->SetColors(ui::ColorBlock::defaultColorBlock());
    if (consentPanel) {
        // The question is put only while the save holds no answer. Without a game status there is
        // nowhere to record one, so the panel stays hidden and what lies behind it stays usable.
        const bool ask = gameStatus && !gameStatus->gameSaves.consentGiven;
        consentPanel->SetActive(ask);
        SetBehindConsentInteractable(!ask);
    }
    PlatformServices::Of(world()).ratePrompt().RequestPrompt();
    // The local profile signs in by itself; its answer comes a frame later and is dropped when the
    // title screen has gone by then.
    GameServices& services = GameServices::Of(world());
    if (services.IsAuthenticated()) {
        OnPlayerConnected();
    } else {
        // The callback holds a Ref instead of a bare pointer, so it can test whether the
        // controller still exists when the answer arrives.
        const Ref<TitleScreenController> self = this;
        services.Authenticate([self](bool ok) {
            if (self && ok) self->OnPlayerConnected();
        });
    }
}

void TitleScreenController::Update() {
    if (ui::Text* hint = controlsHint.Get()) {
        // Any last device other than a gamepad gets the keyboard line. The text is set only when
        // it differs, so an unchanged hint costs one comparison a frame.
        const std::string& line =
            Input::lastDevice() == InputDevice::Gamepad ? controlsHintGamepad : controlsHintKeyboard;
        if (hint->text() != line) hint->SetText(line);
    }
}

void TitleScreenController::OnDestroy() {
    GenericInterfaceController::OnDestroy();
}

void TitleScreenController::AllWasLoaded(InterfacesName screen) {
    GenericInterfaceController::AllWasLoaded(screen);
    // The flags are reset together with the hiding of the panels below, so that a screen loaded
    // again starts with both in agreement: nothing pressed, nothing open.
    googlePalyButtonWasPressed = false;
    socialButtonWasPressed = false;
    bottomSecondMenuPanelActive = false;
    settingsMenuPanelActive = false;
    AddClickListeners();
    CheckGooglePlayButtonAvailability();
    DeactivatePanel(GroupOf(settingsPanel.Get()));
    DeactivatePanel(GroupOf(bottomSecondMenuPanel.Get()));
}

void TitleScreenController::AddClickListeners() {
    // Pairs the address of a button reference with its handler, so one loop can wire them all. A
    // new button needs only a row in the table, and a reference that is empty is skipped.
    struct Binding {
        Ref<ui::Button>* button;
        void (TitleScreenController::*handler)();
    };
    // The upgrade and equipment buttons share one handler, so a press on either opens the same
    // interface.
    const Binding bindings[] = {
        {&playButton, &TitleScreenController::PlayButtonPressed},
        {&upgradeButton, &TitleScreenController::UpgradeButtonPressed},
        {&equipmentButton, &TitleScreenController::UpgradeButtonPressed},
        {&menuButton, &TitleScreenController::MenuButtonPressed},
        {&settingsButton, &TitleScreenController::SettingsButtonPressed},
        {&googlePlayButton, &TitleScreenController::GooglePlayButtonPressed},
        {&socialButton, &TitleScreenController::SocialButtonPressed},
        {&rateButton, &TitleScreenController::RateButtonPressed},
        {&likeButton, &TitleScreenController::LikeButtonPressed},
        {&achievementsButton, &TitleScreenController::AchievementsButtonPressed},
        {&leaderboardButton, &TitleScreenController::LeaderboardButtonPressed},
        {&loginButton, &TitleScreenController::LoginButtonPressed},
        {&logoutButton, &TitleScreenController::LogoutButtonPressed},
        {&acceptConsentButton, &TitleScreenController::AcceptConsentButton},
    };
    // A second interface-loaded event must not add a second listener.
    for (const Binding& b : bindings)
        if (ui::Button* button = b.button->Get()) {
            button->onClick.RemoveListenersOf(this);
            button->onClick.AddListener(this, b.handler);
        }
    if (ui::Toggle* toggle = consentToggle.Get()) {
        toggle->onValueChanged.RemoveListenersOf(this);
        toggle->onValueChanged.AddListener(this, &TitleScreenController::ConsentToggle);
    }
}

void TitleScreenController::PlayButtonSound() {
    if (GameController* gc = GameController::current.Get())
        gc->GetSoundController()->AddFxSound(GameController::soundHolder.Get(), "ButtonSound", false);
}

// ---------------------------------------------------------------- slides

void TitleScreenController::SlideWorld(GameObject* target, int axis, float value,
                                       const std::string& onComplete) {
    // Axis 0 moves along world x and any other value along world y. The tween ignores the time
    // scale, so panels still move while the game time is stopped.
    if (!target) return;
    TweenArgs args = TweenArgs::Hash(axis == 0 ? "x" : "y", value, "time", timeForTween, "easetype",
                                     slideEase, "ignoretimescale", true);
    if (!onComplete.empty()) {
        // The completion is addressed to the controller's own object, since the tween moves a
        // panel while the named operation belongs to this class.
        args.Set("oncomplete", onComplete);
        args.Set("oncompletetarget", &gameObject());
    }
    Tween::MoveTo(*target, args);
}

void TitleScreenController::SlideLocalX(GameObject* target, float value) {
    // Local counterpart of SlideWorld, without a completion call. The menu panel's coordinates are
    // relative to its parent, so passing them to SlideWorld would send it elsewhere.
    if (!target) return;
    Tween::MoveTo(*target, TweenArgs::Hash("x", value, "islocal", true, "time", timeForTween, "easetype",
                                           slideEase, "ignoretimescale", true));
}

void TitleScreenController::BottomMenuPanelIn() {
    SlideWorld(bottomMenuPanel.Get(), 1, slides.bottomMenuPanelInY);
}

void TitleScreenController::BottomMenuPanelOut() {
    SlideWorld(bottomMenuPanel.Get(), 1, slides.bottomMenuPanelOutY);
}

void TitleScreenController::MenuPanelIn() {
    Log::Info("MENU PANEL IN");
    SlideLocalX(menuPanel.Get(), slides.menuPanelInLocalX);
}

void TitleScreenController::MenuPanelOut() {
    Log::Info("MENU PANEL OUT");
    SlideLocalX(menuPanel.Get(), menuPanelInitialXPos);
}

void TitleScreenController::SettingsPanelIn() {
    // The panel has been transparent since AllWasLoaded, so it is made visible before it moves;
    // otherwise the slide in would not be seen.
    ActivatePanel(GroupOf(settingsPanel.Get()));
    SlideWorld(settingsPanel.Get(), 0, slides.settingsPanelInX, "SettingsPanelAnimDone");
}

void TitleScreenController::SettingsPanelOut() {
    // The slide out names the same completion as the slide in, and that completion toggles the
    // flag. Callers therefore check settingsMenuPanelActive first: sliding out a panel that is
    // already out would mark it as open.
    SlideWorld(settingsPanel.Get(), 0, slides.settingsPanelOutX, "SettingsPanelAnimDone");
    // The menu stage's camera (when the scene has one) returns to its main-menu view.
    if (GameObject* cam = world().Find("PlayerCam")) cam->SendMessage("ReturnToMainMenuView");
}

void TitleScreenController::SettingsPanelAnimDone() {
    // Runs when either settings slide ends and flips the flag, so one operation serves both
    // directions. During the 0.2 seconds of a default slide the flag still holds the old state.
    settingsMenuPanelActive = !settingsMenuPanelActive;
    if (settingsMenuPanelActive) ActivatePanel(GroupOf(settingsPanel.Get()));
}

void TitleScreenController::SetHolders() {
    // Both holders are needed, since one is shown exactly when the other is hidden. With neither
    // flag set they stay as they are.
    if (!googlePlayHolder || !socialHolder) return;
    if (googlePalyButtonWasPressed) {
        googlePlayHolder->SetActive(true);
        socialHolder->SetActive(false);
    } else if (socialButtonWasPressed) {
        googlePlayHolder->SetActive(false);
        socialHolder->SetActive(true);
    }
}

void TitleScreenController::BottomMenuSecondPanelIn() {
    // The holder is chosen before the panel becomes visible and moves, so a caller that wants a
    // certain holder has to set its flag before this call.
    SetHolders();
    ActivatePanel(GroupOf(bottomSecondMenuPanel.Get()));
    SlideWorld(bottomSecondMenuPanel.Get(), 0, slides.bottomSecondPanelInX);
}

void TitleScreenController::BottomMenuSecondPanelOut() {
    SlideWorld(bottomSecondMenuPanel.Get(), 0, slides.bottomSecondPanelOutX);
}

void TitleScreenController::EquipmentButtonIn() {
    PlayButtonSound();
    Log::Info("equipmentbuttonin");
    if (menuButton) menuButton->SetInteractable(true);
    if (gameStatus && gameStatus->gameSaves.tutorialMenu) EquipmentButtonOut();
    // Returns the button to the world y that Start recorded, undoing the slide of
    // EquipmentButtonOut.
    if (upgradeButton) SlideWorld(&upgradeButton->gameObject(), 1, equipmentButtonYPos);
}

void TitleScreenController::EquipmentButtonOut() {
    PlayButtonSound();
    // Also blocks the menu button. A caller that wants it usable afterwards has to enable it
    // again, as MenuButtonPressed does at the end of its ordinary branch.
    if (menuButton) menuButton->SetInteractable(false);
    if (upgradeButton) SlideWorld(&upgradeButton->gameObject(), 1, slides.equipmentButtonOutY);
}

// ---------------------------------------------------------------- the blink

void TitleScreenController::StartHighlightEquipmentButton() {
    // Stopping first keeps a single blink routine alive; a second one would write the same colour
    // out of step, and its id would replace the first.
    StopHighlightEquipmentButton();
    highlightEquipmentButton = StartCoroutine(HighlightEquipmentButton());
}

void TitleScreenController::StopHighlightEquipmentButton() {
    // An id of 0 means no routine is running. The rest colour is written back because the routine
    // may be stopped in the middle of its highlighted phase.
    if (highlightEquipmentButton != 0) StopCoroutine(highlightEquipmentButton);
    highlightEquipmentButton = 0;
    if (ui::Button* button = equipmentButton.Get()) {
        ui::ColorBlock colors = button->colors();
        colors.normalColor = blinkRestColor;
        button->SetColors(colors);
    }
}

Routine TitleScreenController::HighlightEquipmentButton() {
    for (;;) {
        // One round shows each colour for one interval, so the default of 0.1 seconds gives a full
        // blink every 0.2. The button is fetched anew at each change, which lets the routine
        // outlive it, and only the normal colour is replaced so the other state colours survive.
        for (const Color& c : {blinkColor, blinkRestColor}) {
            if (ui::Button* button = equipmentButton.Get()) {
                ui::ColorBlock colors = button->colors();
                colors.normalColor = c;
                button->SetColors(colors);
            }
            co_await Wait::Seconds(blinkInterval);
        }
    }
}

// ---------------------------------------------------------------- button handlers

void TitleScreenController::PlayButtonPressed() {
    PlayButtonSound();
    // Without a game status the press gives only its sound and no mission is started.
    if (!gameStatus) return;
    try {
        gameStatus->SaveGameStatus();
    } catch (const std::exception& e) {
        // The mission still starts; the next save occasion tries again.
        Log::Error(std::string("could not save before the mission: ") + e.what());
    }
    LoadNewScene(SceneNames::Game, true);
}

void TitleScreenController::ShowPlayButton() {
    if (ui::Button* b = playButton.Get()) b->gameObject().SetActive(true);
}

void TitleScreenController::HidePlayButton() {
    if (ui::Button* b = playButton.Get()) b->gameObject().SetActive(false);
}

void TitleScreenController::UpgradeButtonPressed() {
    PlayButtonSound();
    // The check comes before any flag or panel is touched, so an absent screen leaves nothing half
    // changed.
    const std::string path = "Screens/" + InterfaceResourceName(upgradeInterface);
    // Without the upgrade screen the title screen stays as it is rather than sliding to nothing.
    if (!Resources::HasTemplate(path)) {
        Log::Info("no interface " + path);
        return;
    }
    googlePalyButtonWasPressed = false;
    socialButtonWasPressed = false;
    DeactivateMenuButton();
    // Slides the settings out only if they are open, since the end of that slide toggles their
    // flag.
    if (settingsMenuPanelActive) SettingsPanelOut();
    MenuPanelOut();
    BottomMenuPanelOut();
    if (TopInfoPanel* top = topInfoPanelController.Get()) top->BackButtonInScene();
    LoadNewInterface(upgradeInterface, nullptr, true);
    // TopInfoPanel::Start reads this flag to decide whether its back button belongs on screen, and
    // a press on that button sets it to true again.
    GameController::titleScreenActive = false;
}

void TitleScreenController::MenuButtonPressed() {
    // During the menu tutorial the press is ignored before the sound, so the button seems inert.
    if (gameStatus && gameStatus->gameSaves.tutorialMenu) return;
    PlayButtonSound();
    Log::Info("MENUBUTTONPRESSED");
    TopInfoPanel* top = topInfoPanelController.Get();
    // Coming from the upgrade screen, the press can only open the menu: the event sends the
    // upgrade panels away and the back button leaves. Otherwise the press toggles, so a first one
    // slides the menu in and the upgrade button out, and a second one reverses both.
    if (upgradePanelActive) {
        MenuPanelIn();
        EquipmentButtonOut();
        menuPanelActive = true;
        if (top) top->BackButtonOutScene();
        onUpgradePanelsOut.Raise();
    } else {
        if (menuPanelActive) {
            MenuPanelOut();
            if (top) top->BackButtonOutScene();
            EquipmentButtonIn();
            menuPanelActive = false;
        } else {
            MenuPanelIn();
            menuPanelActive = true;
            EquipmentButtonOut();
            onUpgradePanelsOut.Raise();
        }
        if (settingsMenuPanelActive) SettingsPanelOut();
        // EquipmentButtonOut has just disabled this button when the menu was opened; enabling it
        // again is what lets the next press close the menu.
        if (menuButton) menuButton->SetInteractable(true);
    }
    if (top && top->selectButtons) top->selectButtons->SetActive(false);
}

void TitleScreenController::SettingsButtonPressed() {
    PlayButtonSound();
    menuPanelActive = false;
    googlePalyButtonWasPressed = false;
    socialButtonWasPressed = false;
    // The direction follows the last finished slide, because the flag changes only in
    // SettingsPanelAnimDone. The main menu slides out in either case.
    if (settingsMenuPanelActive)
        SettingsPanelOut();
    else
        SettingsPanelIn();
    MenuPanelOut();
}

void TitleScreenController::GooglePlayButtonPressed() {
    PlayButtonSound();
    menuPanelActive = false;
    if (settingsMenuPanelActive) SettingsPanelOut();
    BottomMenuSecondPanelIn();
    googlePalyButtonWasPressed = true;
    socialButtonWasPressed = false;
    MenuPanelOut();
}

void TitleScreenController::SocialButtonPressed() {
    PlayButtonSound();
    menuPanelActive = false;
    if (settingsMenuPanelActive) SettingsPanelOut();
    // The flag is set before the slide because SetHolders reads it to pick the social links. A
    // repeated press finds it set and does not start the slide again.
    if (!socialButtonWasPressed) {
        socialButtonWasPressed = true;
        googlePalyButtonWasPressed = false;
        BottomMenuSecondPanelIn();
    }
    MenuPanelOut();
}

void TitleScreenController::RateButtonPressed() {
    PlayButtonSound();
    PlatformServices::Of(world()).links().OpenLink(rateLink);
}

void TitleScreenController::LikeButtonPressed() {
    PlayButtonSound();
    PlatformServices::Of(world()).links().OpenLink(likeLink);
}

void TitleScreenController::AchievementsButtonPressed() {
    PlayButtonSound();
    if (GameController* gc = GameController::current.Get()) gc->GetAchievementManager()->CheckAchievements();
}

void TitleScreenController::LeaderboardButtonPressed() {
    PlayButtonSound();
    GameServices::Of(world()).ShowLeaderboardUI();
}

void TitleScreenController::LoginButtonPressed() {
    PlayButtonSound();
    const Ref<TitleScreenController> self = this;
    // A failed sign-in changes nothing, so the login button stays available for another try.
    GameServices::Of(world()).Authenticate([self](bool ok) {
        if (self && ok) self->OnPlayerConnected();
    });
}

void TitleScreenController::LogoutButtonPressed() {
    PlayButtonSound();
    GameServices::Of(world()).SignOut();
    // SignOut is given no callback here, so the buttons and the top strip are refreshed directly.
    OnPlayerDisconnected();
}

void TitleScreenController::ConsentToggle(bool value) {
    // Only remembers the choice; nothing is stored or passed on until the accept button is
    // pressed. The field starts as true, which is the answer recorded if the toggle never reports
    // a change.
    consent = value;
}

void TitleScreenController::SetBehindConsentInteractable(bool on) {
    // The consent question keeps the focus to itself: what lies behind it takes no focus and no press.
    Transform* parent = consentPanel ? consentPanel->transform().parent() : nullptr;
    if (!parent) return;
    // Works on the siblings of the consent panel and leaves the panel itself out, so the question
    // can still be answered.
    for (Transform* child : parent->children()) {
        if (child == &consentPanel->transform()) continue;
        auto* group = child->gameObject().GetComponent<ui::CanvasGroup>();
        // When enabling, a sibling without a group was never blocked and needs nothing. When
        // disabling, a group is added so there is something to switch off; it stays on the object
        // afterwards. Enabling sets every sibling's group to true and does not restore an earlier
        // value.
        if (!group && on) continue;
        if (!group) group = child->gameObject().AddComponent<ui::CanvasGroup>();
        group->interactable = on;
    }
}

void TitleScreenController::AcceptConsentButton() {
    // The panel closes and the screen is released even without a game status; in that case the
    // answer is neither recorded nor passed on.
    if (consentPanel) consentPanel->SetActive(false);
    SetBehindConsentInteractable(true);
    if (!gameStatus) return;
    GameSaves& saves = gameStatus->gameSaves;
    // Two separate facts are kept: consentGiven says the question was answered, which stops Start
    // from asking again, and consent holds the answer. If the save fails, both still apply in
    // memory.
    saves.consentGiven = true;
    saves.consent = consent;
    AdsController::GiveConsent(world(), consent);
    Log::Info(std::string("CONSENT ") + (consent ? "True" : "False"));
    try {
        gameStatus->SaveGameStatus();
    } catch (const std::exception& e) {
        Log::Error(std::string("could not save the consent: ") + e.what());
    }
}

// ---------------------------------------------------------------- game services

void TitleScreenController::OnPlayerConnected() {
    // The flag is set first because both the button check and the top strip read it.
    GameController::loginOnGooglePlay = true;
    CheckGooglePlayButtonAvailability();
    if (TopInfoPanel* top = topInfoPanelController.Get()) top->UpdateGooglePlayImageAndName();
}

void TitleScreenController::OnPlayerDisconnected() {
    GameController::loginOnGooglePlay = false;
    CheckGooglePlayButtonAvailability();
    if (TopInfoPanel* top = topInfoPanelController.Get()) top->UpdateGooglePlayImageAndName();
}

void TitleScreenController::CheckGooglePlayButtonAvailability() {
    const bool in = GameController::loginOnGooglePlay;
    // Login and logout exclude each other, so exactly one of the two is shown. Leaderboard and
    // achievements remain visible but cannot be pressed while signed out.
    if (loginButton) loginButton->gameObject().SetActive(!in);
    if (logoutButton) logoutButton->gameObject().SetActive(in);
    if (leaderboardButton) leaderboardButton->SetInteractable(in);
    if (achievementsButton) achievementsButton->SetInteractable(in);
}

// ---------------------------------------------------------------- panels

void TitleScreenController::ActivatePanel(ui::CanvasGroup* group) {
    // Changes opacity only: the object stays active and its interactable setting is left alone. A
    // null group is ignored.
    if (group) group->alpha = 1;
}

void TitleScreenController::DeactivatePanel(ui::CanvasGroup* group) {
    if (group) group->alpha = 0;
}

void TitleScreenController::ActivateMenuButton() {
    if (menuButton) menuButton->gameObject().SetActive(true);
}

void TitleScreenController::DeactivateMenuButton() {
    if (menuButton) menuButton->gameObject().SetActive(false);
}

}  // namespace bulwark
