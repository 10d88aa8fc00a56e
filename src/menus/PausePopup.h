#pragma once
// The pause panel of the HUD: waits one screen above, slides to the centre when the HUD's pause button
// stops the mission, shows the suit's points, parts and experience, and takes its buttons by name:
// resume, restart and menu (both through the exit confirmation), leaderboard (nothing) and sound.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace bulwark {

class GameObject;
class GameStatus;
class InGameController;
struct Sprite;
namespace ui {
class Button;
class Slider;
class Text;
}  // namespace ui

class PausePopup : public Component {
public:
    Ref<ui::Text> abilityPointsText;
    Ref<ui::Text> partsText;
    Ref<ui::Text> levelText;
    Ref<ui::Slider> xpSlider;
    std::shared_ptr<Sprite> soundOn;
    std::shared_ptr<Sprite> soundOff;
    Ref<ui::Button> menuButton;
    Ref<ui::Button> soundButton;
    std::string levelFormat = "{0}";
    std::string pointsFormat = "{0}";
    std::string partsFormat = "{0}";
    // Where the panel waits (its local y), taken when it is first ticked.
    float initialYPos = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    const NamedOps* GetNamedOps() const override;

    void UpdatePopup();
    void ResumeButton();
    void RestartButton();
    void MenuButton();
    void LeaderboardButton() {}
    void AudioButton(ui::Button* button);
    void DeactivatePanel() {}

    bool shown() const { return shown_; }

private:
    void HandleClick(GameObject* button);
    InGameController* Hud() const;

    GameStatus* gameStatus_ = nullptr;
    bool shown_ = false;
};

// Opens the settings popup over `over`; null (logged) when there is none.
GameObject* OpenSettings(GameObject& over);

// Mutes the listener, or turns it back to full, and shows the state on `button` (not saved).
void ToggleListenerVolume(ui::Button* button, const std::shared_ptr<Sprite>& soundOn,
                          const std::shared_ptr<Sprite>& soundOff);

// The experience display the popups share: the level text and the slider toward the next level.
void ShowSuitExperience(const GameStatus& status, ui::Text* levelText, const std::string& levelFormat,
                        ui::Slider* xpSlider);

}  // namespace bulwark
