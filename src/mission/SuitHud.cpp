/*
 * Joins the mission HUD to the player's suit in both directions. Life and death arrive as
 * class-wide events, subscribed in Awake and removed in OnDestroy, while ammunition or beam heat
 * is read from the suit in each Update. Clicks go to the handlers wired in Start, which fetch the
 * suit through Suit() and do nothing while there is none. Widgets are tested before use, so a HUD
 * that lacks some of them still runs.
 */
#include "mission/SuitHud.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/character/RigidbodyCharacterController.h"
#include "platform/character/ShootableWeapon.h"
#include "platform/input/Input.h"
#include "platform/input/InputActions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/FindSuit.h"
#include "player/PlayerControllerNew.h"
#include "player/ShoulderWeapon.h"

namespace bulwark {

ui::Button* SuitHud::FlyButton() const {
    return flyButton.Get();
}

ui::Button* SuitHud::UltimateButton() const {
    return ultimateButton.Get();
}

ui::Button* SuitHud::SpecialButton() const {
    return specialButton.Get();
}

ui::Button* SuitHud::SecondaryButton() const {
    return secondaryButton.Get();
}

void SuitHud::Start() {
    if (ui::Button* b = flyButton.Get()) b->onClick.AddListener(this, &SuitHud::OnFly);
    if (ui::Button* b = ultimateButton.Get()) b->onClick.AddListener(this, &SuitHud::OnUltimate);
    if (ui::Button* b = specialButton.Get()) b->onClick.AddListener(this, &SuitHud::OnSpecial);
    if (ui::Button* b = jumpButton.Get()) b->onClick.AddListener(this, &SuitHud::OnJump);
    if (ui::Button* b = secondaryButton.Get()) b->onClick.AddListener(this, &SuitHud::OnSecondary);
    // Each entry ties an action name to its button and its fixed key. Jump and special have no
    // entry, so they are reached through their onClick alone.
    actions_.Bind({{"fly", flyButton.Get(), flyKey},
                   {"strike", ultimateButton.Get(), ultimateKey},
                   {"shoulderWeapon", secondaryButton.Get(), secondaryKey}});
}

void SuitHud::ShowControls() {
    // Redrawn only when a binding or the device in use changed, so a steady frame builds no text.
    if (!actions_.ShowControls()) return;
    // Builds the hint by copying plain text and replacing each "{action}". With fly on a control
    // named "f", the format "{fly}: take off" becomes "F: take off".
    ui::Text* hint = controlsHint.Get();
    if (!hint || controlsHintFormat.empty()) return;
    std::string text;
    for (size_t at = 0; at < controlsHintFormat.size();) {
        const size_t open = controlsHintFormat.find('{', at);
        // When no '{' is left, close takes the same npos as open, so the one test below covers
        // both the plain tail and a brace that is never closed. Either way the rest is copied
        // unchanged.
        const size_t close = open == std::string::npos ? open : controlsHintFormat.find('}', open);
        if (close == std::string::npos) {
            text += controlsHintFormat.substr(at);
            break;
        }
        text += controlsHintFormat.substr(at, open - at);
        const std::string action = controlsHintFormat.substr(open + 1, close - open - 1);
        // A name that is not a defined action is shown as it stands in the braces.
        std::string control = InputActions::IsDefined(action) ? InputActions::ControlName(action) : action;
        // An empty name has no first character to raise. The cast to unsigned char is needed
        // because toupper is undefined for negative values, which a plain char can hold.
        if (!control.empty())
            control[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(control[0])));
        text += control;
        at = close + 1;
    }
    hint->SetText(text);
}

void SuitHud::Awake() {
    PlayerControllerNew::onLifeChanged.Add(this, &SuitHud::HandleLifeChanged);
    PlayerControllerNew::onPlayerDeath.Add(this, &SuitHud::HandlePlayerDeath);
}

void SuitHud::OnDestroy() {
    PlayerControllerNew::onLifeChanged.Remove(this, &SuitHud::HandleLifeChanged);
    PlayerControllerNew::onPlayerDeath.Remove(this, &SuitHud::HandlePlayerDeath);
}

void SuitHud::HandleLifeChanged(float life) {
    // Without a maxLife the reported life itself counts as full, and the floor of 1 keeps the
    // division away from zero. With maxLife 200, a life of 50 fills 0.25 of the bar.
    const float full = maxLife > 0 ? maxLife : std::max(life, 1.0f);
    if (ui::Image* fill = lifeFill.Get()) fill->SetFillAmount(std::clamp(life / full, 0.0f, 1.0f));
    // Rounded up, so 0.3 of life still reads 1 and the text shows 0 only once nothing is left.
    if (ui::Text* t = lifeText.Get())
        t->SetText(std::to_string(static_cast<int>(std::ceil(std::max(life, 0.0f)))));
}

void SuitHud::HandlePlayerDeath() {
    if (ui::Text* t = statusText.Get()) t->SetText(words.suitDestroyed);
}

void SuitHud::Update() {
    actions_.PressOnControls(world());
    ShowControls();
    PlayerControllerNew* suit = Suit();
    ui::Text* ammo = ammoText.Get();
    // With no suit the ammunition line keeps its last text.
    if (!suit || !ammo) return;
    if (IsBeamSuit(suit->currentPlayer)) {
        // Heat is the share of the overheat limit already used: 1.5 of 3 gives 0.5 and reads 50%.
        // A limit of zero or less counts as no heat, which also avoids dividing by it.
        const float heat = suit->mark3Overheat > 0 ? suit->currentShootingTime / suit->mark3Overheat : 0;
        ammo->SetText(heat >= 1
                          ? words.beamCooling
                          : words.beam + std::to_string(static_cast<int>(std::min(heat, 1.0f) * 100)) + "%");
    } else if (ShootableWeapon* w = suit->primaryWeapon.Get()) {
        ammo->SetText(w->reloading() ? words.reloading
                                     : words.ammo + std::to_string(w->clipRemaining()) + " / " +
                                           std::to_string(w->clipSize));
    }
}

bool SuitHud::IsBeamSuit(int suit) const {
    // A negative index, or one past the end of the list, counts as a suit without a beam.
    return suit >= 0 && static_cast<size_t>(suit) < beamSuits.size() && beamSuits[static_cast<size_t>(suit)];
}

PlayerControllerNew* SuitHud::Suit() {
    // The suit found is kept, and the world is searched again only while the reference is empty.
    if (!suit_) suit_ = FindSuit(world());
    return suit_.Get();
}

void SuitHud::OnFly() {
    if (PlayerControllerNew* s = Suit()) s->SpeedButton();
}

void SuitHud::OnUltimate() {
    if (PlayerControllerNew* s = Suit()) s->UltimateButton();
}

void SuitHud::OnSpecial() {
    if (PlayerControllerNew* s = Suit()) s->FireSpecialWeapon();
}

void SuitHud::OnSecondary() {
    if (PlayerControllerNew* s = Suit())
        if (ShoulderWeapon* w = ShoulderWeapon::Of(*s)) w->StartShooting();
}

void SuitHud::OnJump() {
    if (PlayerControllerNew* s = Suit())
        if (RigidbodyCharacterController* c = s->rigidBodyCharacterController.Get()) c->TryStartAbility(0);
}

}  // namespace bulwark
