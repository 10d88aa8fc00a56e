#pragma once
// The mission HUD's small form: life bar, ammunition, status line and the action buttons, which call
// the suit. F and R press the fly and strike buttons from the keyboard.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "player/MissionHud.h"

namespace bulwark {

class PlayerControllerNew;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

class SuitHud : public Component, public MissionHud {
public:
    Ref<ui::Button> flyButton;
    Ref<ui::Button> ultimateButton;
    Ref<ui::Button> specialButton;
    Ref<ui::Button> jumpButton;
    Ref<ui::Image> lifeFill;
    Ref<ui::Text> lifeText;
    Ref<ui::Text> ammoText;
    Ref<ui::Text> statusText;

    ui::Button* FlyButton() const override;
    ui::Button* UltimateButton() const override;
    ui::Button* SpecialButton() const override;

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

private:
    Ref<PlayerControllerNew> suit_;
};

}  // namespace bulwark
