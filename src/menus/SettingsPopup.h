#pragma once
// The settings panel, on the title screen's settings slide and inside the settings popup: the sound
// (all off, effects only, all on, and a slider each), replaying the tutorial mission, the profile's
// name, and the desktop controls (each key rebindable and stored in the preferences, the defaults
// restorable, mouse-look sensitivity, inverted y, fullscreen and the analytics opt-out), and the
// graphics quality: each press moves to the next level, kept in the preferences for the scenes that
// load from then on.
//
// A rebinding takes the next key pressed (Escape keeps the old one); the name takes letters, digits,
// spaces, Backspace, and Return to keep it (Escape drops the edit).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/Input.h"

namespace bulwark {

class GameStatus;
namespace ui {
class Button;
class Slider;
class Text;
class Toggle;
}  // namespace ui

class SettingsPopup : public Component {
public:
    struct ControlRow {
        std::string action;
        Ref<ui::Button> key;
        Ref<ui::Text> keyText;
    };

    // Designer references.
    Ref<ui::Button> soundOffButton;
    Ref<ui::Button> onlyFXButton;
    Ref<ui::Button> soundAllOn;
    Ref<ui::Button> gameControlButton;
    Ref<ui::Button> replyTutorialButton;
    Ref<ui::Button> yesTutorialConfirmButton;
    Ref<ui::Button> noTutorialConfirmButton;
    Ref<GameObject> gameControlPanel;
    Ref<GameObject> tutorialConfirmPanel;
    Ref<ui::Slider> musicSlider;
    Ref<ui::Slider> fxSlider;
    Ref<ui::Button> profileNameButton;
    Ref<ui::Text> profileNameText;
    Ref<ui::Button> restoreDefaultsButton;
    Ref<ui::Slider> sensitivitySlider;
    Ref<ui::Text> sensitivityText;
    Ref<ui::Toggle> invertYToggle;
    Ref<ui::Toggle> fullscreenToggle;
    Ref<ui::Toggle> analyticsToggle;
    Ref<ui::Button> closeGameControlButton;
    Ref<ui::Button> qualityButton;
    Ref<ui::Text> qualityText;
    std::vector<ControlRow> controls;

    // Designer values.
    std::string waitingForKey = "Press a key...";
    std::string nameCursor = "_";
    size_t nameMaxLength = 16;
    std::string sensitivityFormat = "{0}";
    // The quality levels in the order a press steps through them, the preference that keeps the choice,
    // and the level in force while none is chosen (the renderer's own default).
    std::vector<std::string> qualityLevels;
    std::string qualityPreference;
    std::function<std::string()> defaultQuality;

    GameStatus* gameStatus = nullptr;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    void SoundOff();
    void OnlyFx();
    void SoundAllOnPressed();
    void ShowGameControlPanel();
    void HideGameControlPanel();
    void ShowTutorialConfirm();
    void HideTutorialConfirm();
    void ReplayTutorial();
    void MusicSliderChanged(float value);
    void FxSliderChanged(float value);
    void SensitivityChanged(float value);
    void InvertYChanged(bool on);
    void FullscreenChanged(bool on);
    void AnalyticsChanged(bool on);
    void RestoreDefaults();
    void NextQuality();
    // The quality level chosen (or in force by default).
    std::string Quality() const;
    void BeginNameEdit();
    // Starts waiting for the key of `action`.
    void BeginRebind(const std::string& action);

    // Redraws every value from the settings in force.
    void Refresh();
    const std::string& rebinding() const { return rebinding_; }
    bool editingName() const { return editingName_; }

private:
    void SetVolumes(float fx, float music);
    void EndNameEdit(bool keep);
    void ShowName();
    std::string rebinding_;
    bool editingName_ = false;
    std::string nameDraft_;
    uint64_t beganFrame_ = ~uint64_t{0};
    InputDevice shownDevice_ = InputDevice::KeyboardMouse;
};

}  // namespace bulwark
