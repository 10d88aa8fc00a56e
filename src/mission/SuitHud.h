#pragma once
// The mission HUD's small form: life bar, ammunition, status line and the action buttons, which call
// the suit. The fly, strike and shoulder-weapon buttons follow the player's named actions: the action's
// key (rebindable in the settings) or gamepad button presses them, and each button names its control
// for the device in use in its "Control" text under the label ("F", or the pad's glyph).

#include <cstdint>
#include <string>
#include <vector>

#include "mission/HudActionButtons.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "player/MissionHud.h"

namespace bulwark {

class PlayerControllerNew;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

// What the HUD's lines say: the ammunition and beam prefixes, and the whole lines.
struct SuitHudWords {
    std::string ammo;
    std::string reloading;
    std::string beam;
    std::string beamCooling;
    std::string suitDestroyed;
};

class SuitHud : public Component, public MissionHud {
public:
    Ref<ui::Button> flyButton;
    Ref<ui::Button> ultimateButton;
    Ref<ui::Button> specialButton;
    Ref<ui::Button> jumpButton;
    Ref<ui::Button> secondaryButton;
    Ref<ui::Image> lifeFill;
    Ref<ui::Text> lifeText;
    Ref<ui::Text> ammoText;
    Ref<ui::Text> statusText;
    // The line of controls; "{action}" in its format stands for the action's control.
    Ref<ui::Text> controlsHint;
    std::string controlsHintFormat;
    SuitHudWords words;
    // The fixed keys used when the game defined no actions (tests of the HUD alone).
    KeyCode flyKey = KeyCode::None;
    KeyCode ultimateKey = KeyCode::None;
    KeyCode secondaryKey = KeyCode::None;
    // Per suit index, whether its hand weapon is a beam (shown as heat, not as a clip).
    std::vector<bool> beamSuits;

    ui::Button* FlyButton() const override;
    ui::Button* UltimateButton() const override;
    ui::Button* SpecialButton() const override;
    ui::Button* SecondaryButton() const override;

    // Wired at start: the HUD is built around this component after it wakes.
    void Start() override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void HandleLifeChanged(float life);
    void HandlePlayerDeath();

    PlayerControllerNew* Suit();
    void OnFly();
    void OnUltimate();
    void OnSpecial();
    void OnJump();
    void OnSecondary();

    bool IsBeamSuit(int suit) const;

private:
    void ShowControls();

    Ref<PlayerControllerNew> suit_;
    HudActionButtons actions_;
};

}  // namespace bulwark
