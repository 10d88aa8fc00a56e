/*
 * Connects the settings widgets to the save, the sound, the input settings and the analytics
 * choice. Start binds the listeners and ends in Refresh, which reads the values back from those
 * owners. Update polls the keyboard for two modes, a wait for a key (`rebinding_` holds the
 * action) and a name edit (`editingName_`). Starting one ends the other, and `beganFrame_` keeps
 * the key that started a mode from being read as its input. OnDisable ends both.
 */
#include "menus/SettingsPopup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputActions.h"
#include "platform/input/InputSettings.h"
#include "platform/services/Analytics.h"
#include "platform/services/GameServices.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "shell/AssetsController.h"
#include "shell/GameController.h"
#include "shell/SoundController.h"

namespace bulwark {

namespace {

std::string Format(const std::string& format, float value) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%.2g", static_cast<double>(value));
    std::string out = format;
    if (const size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, buf);
    return out;
}

// The character a key types into the name; 0 for none.
char Typed(KeyCode key, bool shift) {
    // The offsets rely on the letters and the digits each being consecutive in KeyCode: A + 2 with
    // shift gives 'C', Alpha0 + 7 gives '7'. Shift has no effect on digits.
    const int k = static_cast<int>(key);
    if (k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Z))
        return static_cast<char>((shift ? 'A' : 'a') + (k - static_cast<int>(KeyCode::A)));
    if (k >= static_cast<int>(KeyCode::Alpha0) && k <= static_cast<int>(KeyCode::Alpha9))
        return static_cast<char>('0' + (k - static_cast<int>(KeyCode::Alpha0)));
    if (key == KeyCode::Space) return ' ';
    if (key == KeyCode::Minus) return shift ? '_' : '-';
    return 0;
}

// Drops the owner's earlier listeners first, so binding the same button again doesn't make one
// click run twice. A button that isn't set is skipped.
void Bind(Ref<ui::Button>& button, SettingsPopup* owner, void (SettingsPopup::*op)()) {
    if (ui::Button* b = button.Get()) {
        b->onClick.RemoveListenersOf(owner);
        b->onClick.AddListener(owner, op);
    }
}

}  // namespace

void SettingsPopup::Start() {
    if (GameController* gc = GameController::current.Get()) gameStatus = gc->GetGameStatus();
    if (tutorialConfirmPanel) tutorialConfirmPanel->SetActive(false);
    if (gameControlPanel) gameControlPanel->SetActive(false);
    Bind(soundOffButton, this, &SettingsPopup::SoundOff);
    Bind(onlyFXButton, this, &SettingsPopup::OnlyFx);
    Bind(soundAllOn, this, &SettingsPopup::SoundAllOnPressed);
    Bind(gameControlButton, this, &SettingsPopup::ShowGameControlPanel);
    Bind(closeGameControlButton, this, &SettingsPopup::HideGameControlPanel);
    Bind(replyTutorialButton, this, &SettingsPopup::ShowTutorialConfirm);
    Bind(noTutorialConfirmButton, this, &SettingsPopup::HideTutorialConfirm);
    Bind(yesTutorialConfirmButton, this, &SettingsPopup::ReplayTutorial);
    Bind(restoreDefaultsButton, this, &SettingsPopup::RestoreDefaults);
    Bind(profileNameButton, this, &SettingsPopup::BeginNameEdit);
    Bind(qualityButton, this, &SettingsPopup::NextQuality);
    for (ControlRow& row : controls)
        if (ui::Button* b = row.key.Get()) {
            // The lambda keeps its own copy of the action, so it doesn't depend on the row staying
            // where it is in `controls`.
            const std::string action = row.action;
            b->onClick.AddListener(this, [this, action] { BeginRebind(action); });
        }
    if (ui::Slider* s = musicSlider.Get())
        s->onValueChanged.AddListener(this, &SettingsPopup::MusicSliderChanged);
    if (ui::Slider* s = fxSlider.Get()) s->onValueChanged.AddListener(this, &SettingsPopup::FxSliderChanged);
    if (ui::Slider* s = sensitivitySlider.Get()) {
        // The range is in place before Refresh, at the end of Start, hands the slider the stored
        // sensitivity.
        s->SetMinValue(InputSettings::kMinSensitivity);
        s->SetMaxValue(InputSettings::kMaxSensitivity);
        s->onValueChanged.AddListener(this, &SettingsPopup::SensitivityChanged);
    }
    if (ui::Toggle* t = invertYToggle.Get())
        t->onValueChanged.AddListener(this, &SettingsPopup::InvertYChanged);
    if (ui::Toggle* t = fullscreenToggle.Get())
        t->onValueChanged.AddListener(this, &SettingsPopup::FullscreenChanged);
    if (ui::Toggle* t = analyticsToggle.Get())
        t->onValueChanged.AddListener(this, &SettingsPopup::AnalyticsChanged);
    Refresh();
}

void SettingsPopup::OnDisable() {
    // A wait for a key or a name edit ends with the panel.
    rebinding_.clear();
    if (editingName_) EndNameEdit(false);
}

// Values are set without notifying; otherwise each redraw would run the change handlers and write
// the settings back. Only the two volume sliders need `gameStatus`; the rest is drawn without it.
void SettingsPopup::Refresh() {
    if (gameStatus) {
        if (ui::Slider* s = musicSlider.Get()) s->SetValueWithoutNotify(gameStatus->gameSaves.musicVolume);
        if (ui::Slider* s = fxSlider.Get()) s->SetValueWithoutNotify(gameStatus->gameSaves.fxVolume);
    }
    if (ui::Slider* s = sensitivitySlider.Get()) s->SetValueWithoutNotify(InputSettings::mouseSensitivity());
    if (ui::Text* t = sensitivityText.Get())
        t->SetText(Format(sensitivityFormat, InputSettings::mouseSensitivity()));
    if (ui::Toggle* t = invertYToggle.Get()) t->SetIsOnWithoutNotify(InputSettings::invertY());
    if (ui::Toggle* t = fullscreenToggle.Get()) t->SetIsOnWithoutNotify(InputSettings::fullscreen());
    // The toggle shows consent while the service stores the opt-out, so the value is inverted here
    // and again in AnalyticsChanged.
    if (ui::Toggle* t = analyticsToggle.Get()) t->SetIsOnWithoutNotify(!AnalyticsService::OptedOut());
    for (ControlRow& row : controls)
        if (ui::Text* t = row.keyText.Get())
            t->SetText(row.action == rebinding_ ? waitingForKey : InputActions::ControlName(row.action));
    // Notes which device the control names were drawn for, so that Update redraws only when it
    // changes.
    shownDevice_ = Input::lastDevice();
    if (ui::Text* t = qualityText.Get()) {
        std::string shown = Quality();
        // Only the displayed copy is put in capitals; the stored level must keep its spelling to
        // be found in `qualityLevels`. The cast to unsigned char is needed because toupper is
        // undefined for negative values other than EOF.
        for (char& c : shown)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        t->SetText(shown);
    }
    ShowName();
}

// A stored level counts only while it is still listed, so an outdated preference falls through to
// `defaultQuality`, then to the first level, then to an empty string. The result of
// `defaultQuality` is not checked against the list.
std::string SettingsPopup::Quality() const {
    const std::string stored = qualityPreference.empty() ? "" : Preferences::GetString(qualityPreference);
    if (std::find(qualityLevels.begin(), qualityLevels.end(), stored) != qualityLevels.end()) return stored;
    if (defaultQuality) return defaultQuality();
    return qualityLevels.empty() ? std::string() : qualityLevels.front();
}

void SettingsPopup::NextQuality() {
    if (qualityLevels.empty() || qualityPreference.empty()) return;
    const auto at = std::find(qualityLevels.begin(), qualityLevels.end(), Quality());
    // Steps on and wraps around: with three levels, index 2 gives (2 + 1) % 3 = 0. A current level
    // that isn't in the list starts again at the first.
    const size_t next = at == qualityLevels.end()
                            ? 0
                            : (static_cast<size_t>(at - qualityLevels.begin()) + 1) % qualityLevels.size();
    Preferences::SetString(qualityPreference, qualityLevels[next]);
    Log::Info("graphics quality " + qualityLevels[next] + " from the next scene");
    Refresh();
}

void SettingsPopup::ShowName() {
    ui::Text* t = profileNameText.Get();
    if (!t) return;
    // During an edit the draft is shown with the cursor behind it; otherwise the name is read from
    // the game services each time.
    t->SetText(editingName_ ? nameDraft_ + nameCursor : GameServices::Of(world()).UserName());
}

void SettingsPopup::Update() {
    // The controls are named for the device in use.
    if (Input::lastDevice() != shownDevice_) Refresh();
    // The key that started the wait (Return on a focused button) is not its answer.
    if (world().time().frameCount == beganFrame_) return;
    // While a wait is on, this branch returns on every path, so no key reaches the name edit
    // below.
    if (!rebinding_.empty()) {
        // Tested ahead of the scan, which would otherwise bind Escape itself.
        if (Input::GetKeyDown(KeyCode::Escape)) {
            rebinding_.clear();
            Refresh();
            return;
        }
        // The first key that went down this frame; mouse buttons choose in the panel, so they bind nothing.
        for (int k = 1; k < static_cast<int>(KeyCode::Mouse0); ++k) {
            // Keys are tried in rising code order, so of two pressed in the same frame the lower
            // code is bound.
            const auto key = static_cast<KeyCode>(k);
            if (!Input::GetKeyDown(key)) continue;
            InputActions::Rebind(rebinding_, key);
            Log::Info("rebound " + rebinding_ + " to " + std::string(KeyCodeName(key)));
            // Cleared after the log line that still needs the action, and before Refresh, which
            // would otherwise go on showing the waiting text in that row.
            rebinding_.clear();
            Refresh();
            return;
        }
        return;
    }
    if (!editingName_) return;
    // Escape is tested before Return, so pressing both in one frame drops the edit.
    if (Input::GetKeyDown(KeyCode::Escape)) return EndNameEdit(false);
    if (Input::GetKeyDown(KeyCode::Return)) return EndNameEdit(true);
    bool changed = false;
    // Runs before the typed keys, so a Backspace in the same frame as a letter removes the older
    // character and not the new one.
    if (Input::GetKeyDown(KeyCode::Backspace) && !nameDraft_.empty()) {
        nameDraft_.pop_back();
        changed = true;
    }
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    for (int k = 1; k < static_cast<int>(KeyCode::Mouse0); ++k) {
        const auto key = static_cast<KeyCode>(k);
        if (!Input::GetKeyDown(key)) continue;
        // Each key pressed this frame adds its character, in key code order. With a limit of 16 a
        // character is taken at length 15 and ignored at length 16; keys that type nothing give 0
        // and are skipped.
        if (const char c = Typed(key, shift); c != 0 && nameDraft_.size() < nameMaxLength) {
            nameDraft_.push_back(c);
            changed = true;
        }
    }
    if (changed) ShowName();
}

// Ends a wait for a key first, as Update would serve that wait before the name. The draft starts
// empty, not from the present name.
void SettingsPopup::BeginNameEdit() {
    rebinding_.clear();
    editingName_ = true;
    beganFrame_ = world().time().frameCount;
    nameDraft_.clear();
    ShowName();
}

// Keeps or drops the draft. `editingName_` is cleared first so that ShowName reads the name from
// the game services: after a refusal or a cancelled edit, the draft disappears from the panel.
void SettingsPopup::EndNameEdit(bool keep) {
    editingName_ = false;
    if (keep && !GameServices::Of(world()).SetUserName(nameDraft_)) Log::Info("name refused: " + nameDraft_);
    ShowName();
}

// An undefined action leaves any running wait or name edit as it is. For a defined one, a name
// edit is dropped without saving, and an earlier wait is replaced by the new action.
void SettingsPopup::BeginRebind(const std::string& action) {
    if (!InputActions::IsDefined(action)) return;
    if (editingName_) EndNameEdit(false);
    rebinding_ = action;
    beganFrame_ = world().time().frameCount;
    Refresh();
}

// Takes effects first, then music, so OnlyFx passes (1, 0). Refresh afterwards sets both sliders
// from the save, since these changes came from buttons and not from the sliders.
void SettingsPopup::SetVolumes(float fx, float music) {
    GameController* gc = GameController::current.Get();
    if (!gc) return;
    SoundController* sound = gc->GetSoundController();
    sound->ChangeFxState(fx);
    sound->ChangeMusicState(music);
    Refresh();
}

void SettingsPopup::SoundOff() {
    SetVolumes(0, 0);
}

void SettingsPopup::OnlyFx() {
    SetVolumes(1, 0);
}

void SettingsPopup::SoundAllOnPressed() {
    SetVolumes(1, 1);
}

// No Refresh is needed here or in FxSliderChanged: the slider that reports the change already
// stands at the new value.
void SettingsPopup::MusicSliderChanged(float value) {
    if (GameController* gc = GameController::current.Get()) gc->GetSoundController()->ChangeMusicState(value);
}

void SettingsPopup::FxSliderChanged(float value) {
    if (GameController* gc = GameController::current.Get()) gc->GetSoundController()->ChangeFxState(value);
}

void SettingsPopup::ShowGameControlPanel() {
    if (gameControlPanel) gameControlPanel->SetActive(true);
    Refresh();
}

void SettingsPopup::HideGameControlPanel() {
    // Ends the wait with the panel; otherwise the next key pressed could still be bound after the
    // rows were hidden.
    rebinding_.clear();
    if (gameControlPanel) gameControlPanel->SetActive(false);
}

void SettingsPopup::ShowTutorialConfirm() {
    if (tutorialConfirmPanel) tutorialConfirmPanel->SetActive(true);
}

void SettingsPopup::HideTutorialConfirm() {
    if (tutorialConfirmPanel) tutorialConfirmPanel->SetActive(false);
}

// Clears the seen flag and saves it before the game scene is loaded. Without a controller or a
// status nothing happens.
void SettingsPopup::ReplayTutorial() {
    GameController* gc = GameController::current.Get();
    if (!gc || !gameStatus) return;
    gameStatus->gameSaves.tutorialSeen = false;
    // A failed save is only logged: the flag is already cleared in memory, and the scene is loaded
    // all the same.
    try {
        gameStatus->SaveGameStatus();
    } catch (const std::exception& e) {
        Log::Error(std::string("could not save the tutorial replay: ") + e.what());
    }
    gc->GetSoundController()->FadeOutLoop();
    gc->GetAssetsController()->LoadNewScene(SceneNames::Game, true);
}

void SettingsPopup::SensitivityChanged(float value) {
    InputSettings::SetMouseSensitivity(value);
    // The label reads the setting back instead of printing `value`, so it shows what InputSettings
    // holds after the change.
    if (ui::Text* t = sensitivityText.Get())
        t->SetText(Format(sensitivityFormat, InputSettings::mouseSensitivity()));
}

void SettingsPopup::InvertYChanged(bool on) {
    InputSettings::SetInvertY(on);
}

void SettingsPopup::FullscreenChanged(bool on) {
    InputSettings::SetFullscreen(on);
}

void SettingsPopup::AnalyticsChanged(bool on) {
    AnalyticsService::SetOptedOut(!on);
}

void SettingsPopup::RestoreDefaults() {
    // A pending wait is dropped before the redraw, so every row shows its control's name again and
    // the next key doesn't overwrite a default.
    rebinding_.clear();
    InputActions::RestoreDefaults();
    Refresh();
}

}  // namespace bulwark
