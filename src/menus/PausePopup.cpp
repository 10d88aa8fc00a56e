/*
 * Runs the in-scene pause panel from its waiting place above the screen. UpdatePopup fills in the
 * suit's figures from the save and sets shown_, and until then HandleClick ignores the clicks the
 * shared button event delivers. ResumeButton clears shown_ again, slides the panel back to the
 * height Start recorded and resumes the mission. Restart and menu go through the HUD's exit popup,
 * told apart by a static flag. The experience, settings and mute helpers are free functions, so
 * other popups can use them too.
 */
#include "menus/PausePopup.h"

#include "mission/InGameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/tween/QuickTween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shell/AssetsController.h"
#include "shell/ButtonsController.h"
#include "shell/GameController.h"
#include "shell/SafeIndex.h"

namespace bulwark {

// The experience shown is the suit's `money`, the balance SpendMoney draws on, so buying with
// experience lowers the bar. Either widget may be null and is then skipped.
void ShowSuitExperience(const GameStatus& status, ui::Text* levelText, const std::string& levelFormat,
                        ui::Slider* xpSlider) {
    const GameSaves& s = status.gameSaves;
    const int level = ValueAt(s.level, s.currentPlayer, 0);
    if (levelText) levelText->SetText(FillPattern(levelFormat, std::to_string(level)));
    if (xpSlider) {
        // A level with no entry, or an entry of 0, still gives a range of 1, so the slider never
        // gets an empty one. With an entry of 500 and 120 experience the bar stands at 120 of 500.
        xpSlider->SetMaxValue(static_cast<float>(std::max(ValueAt(s.levelExperience, level, 0), 1)));
        xpSlider->SetValueWithoutNotify(ValueAt(s.money, s.currentPlayer, 0.0f));
    }
}

const NamedOps* PausePopup::GetNamedOps() const {
    static const NamedOps ops = NamedOps(Component::GetNamedOps())
                                    .Add("UpdatePopup", &PausePopup::UpdatePopup)
                                    .Add("DeactivatePanel", &PausePopup::DeactivatePanel);
    return &ops;
}

void PausePopup::Awake() {
    // One screen above until the pause slides it in.
    transform().SetLocalPosition(Vec3{0, static_cast<float>(Screen::height()), 0});
    // The event is static and outlives this panel, so OnDestroy has to take the handler off again.
    ButtonsController::onButtonDown.Add(this, &PausePopup::HandleClick);
}

void PausePopup::Start() {
    // Reads the place Awake set, so this must run before anything slides the panel in: on a screen
    // 1080 high it records 1080, and ResumeButton returns there.
    initialYPos = transform().localPosition().y;
    if (GameController* gc = GameController::current.Get()) gameStatus_ = gc->GetGameStatus();
    if (gameStatus_ && !gameStatus_->gameSaves.tutorialSeen)
        if (ui::Button* menu = menuButton.Get()) menu->SetInteractable(false);
}

void PausePopup::OnDestroy() {
    ButtonsController::onButtonDown.RemoveAll(this);
}

InGameController* PausePopup::Hud() const {
    GameObject* o = world().Find("InGame");
    return o ? o->GetComponent<InGameController>() : nullptr;
}

void PausePopup::UpdatePopup() {
    // Start may have run without a game controller, so the status is looked up again. If it is
    // still missing, shown_ stays false and the buttons stay dead.
    if (!gameStatus_)
        if (GameController* gc = GameController::current.Get()) gameStatus_ = gc->GetGameStatus();
    if (!gameStatus_) return;
    const GameSaves& s = gameStatus_->gameSaves;
    if (ui::Text* t = abilityPointsText.Get())
        t->SetText(FillPattern(pointsFormat, std::to_string(ValueAt(s.levelPoints, s.currentPlayer, 0))));
    if (ui::Text* t = partsText.Get()) t->SetText(FillPattern(partsFormat, std::to_string(s.parts)));
    ShowSuitExperience(*gameStatus_, levelText.Get(), levelFormat, xpSlider.Get());
    shown_ = true;
}

void PausePopup::HandleClick(GameObject* button) {
    // Clicks from buttons elsewhere arrive here too, hence the match by name below.
    if (!button || !shown_) return;
    const std::string& name = button->name();
    if (name == "ResumeButton_PausePopup")
        ResumeButton();
    else if (name == "RestartButton_PausePopup")
        RestartButton();
    else if (name == "MenuButton_PausePopup")
        MenuButton();
    else if (name == "Leaderboard_PausePopup")
        LeaderboardButton();
    else if (name == "SoundButton_PausePopup")
        AudioButton(button->GetComponent<ui::Button>());
    else if (name == "SettingsButton_PausePopup")
        OpenSettings(gameObject());
}

void PausePopup::ResumeButton() {
    // Cleared before the half-second slide begins, so a second click on the moving panel does
    // nothing.
    shown_ = false;
    if (InGameController* hud = Hud()) hud->ActivateInterface();
    // Ignoring the time scale lets the slide run at normal speed even while game time is stopped.
    QuickTween::MoveLocalY(gameObject(), initialYPos, 0.5f)
        .SetEase(EaseType::linear)
        .SetIgnoreTimeScale(true);
    InGameController::ResumeMission();
}

void PausePopup::RestartButton() {
    // False stands for restart and true for menu; the flag is set before the exit popup opens so
    // that it is already in place.
    InGameController::areYouSure = false;
    if (InGameController* hud = Hud()) hud->ShowExitPopup();
}

void PausePopup::MenuButton() {
    InGameController::areYouSure = true;
    if (InGameController* hud = Hud()) hud->ShowExitPopup();
}

void PausePopup::AudioButton(ui::Button* button) {
    ToggleListenerVolume(button, soundOn, soundOff);
}

GameObject* OpenSettings(GameObject& over) {
    GameController* gc = GameController::current.Get();
    AssetsController* assets = gc ? gc->GetAssetsController() : nullptr;
    // Without a settings template nothing opens and the pause stays as it is.
    GameObject* popup = assets ? assets->LoadPopup(PopupNames::SettingsPopup, &over) : nullptr;
    if (!popup) Log::Warning("No settings popup to open");
    return popup;
}

void ToggleListenerVolume(ui::Button* button, const std::shared_ptr<Sprite>& soundOn,
                          const std::shared_ptr<Sprite>& soundOff) {
    // The state comes from the listener, not from the button. Any volume but 0 counts as on: 0.4
    // goes to 0, and the next click gives 1, not 0.4.
    const bool mute = AudioListener::volume() != 0;
    AudioListener::SetVolume(mute ? 0.0f : 1.0f);
    // Without an image or a matching sprite the picture stays as it is, but the volume has changed
    // all the same.
    if (auto* image = button ? button->GetComponent<ui::Image>() : nullptr)
        if (auto sprite = mute ? soundOff : soundOn) image->SetSprite(sprite);
}

}  // namespace bulwark
