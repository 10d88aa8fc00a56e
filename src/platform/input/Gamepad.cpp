#include "platform/input/Gamepad.h"

#include <SDL.h>

#include <array>
#include <cmath>

namespace bulwark {
namespace {

constexpr int kButtonCount = static_cast<int>(GamepadButton::Count);

struct PadState {
    bool enabled = false;
    SDL_GameController* controller = nullptr;
    SDL_JoystickID instance = -1;
    std::array<bool, kButtonCount> held{};
    std::array<bool, kButtonCount> down{};
    std::array<bool, kButtonCount> up{};
    Vec2 left{};
    Vec2 right{};
    bool active = false;
};

PadState& P() {
    static PadState p;
    return p;
}

struct Glyph {
    GamepadButton button;
    std::string_view glyph;
    std::string_view name;
};
constexpr std::array<Glyph, kButtonCount> kGlyphs{{
    {GamepadButton::South, "A", "South"},
    {GamepadButton::East, "B", "East"},
    {GamepadButton::West, "X", "West"},
    {GamepadButton::North, "Y", "North"},
    {GamepadButton::Back, "Back", "Back"},
    {GamepadButton::Guide, "Guide", "Guide"},
    {GamepadButton::Start, "Start", "Start"},
    {GamepadButton::LeftStick, "L3", "LeftStick"},
    {GamepadButton::RightStick, "R3", "RightStick"},
    {GamepadButton::LeftShoulder, "LB", "LeftShoulder"},
    {GamepadButton::RightShoulder, "RB", "RightShoulder"},
    {GamepadButton::DpadUp, "D-pad up", "DpadUp"},
    {GamepadButton::DpadDown, "D-pad down", "DpadDown"},
    {GamepadButton::DpadLeft, "D-pad left", "DpadLeft"},
    {GamepadButton::DpadRight, "D-pad right", "DpadRight"},
    {GamepadButton::LeftTrigger, "LT", "LeftTrigger"},
    {GamepadButton::RightTrigger, "RT", "RightTrigger"},
}};

float Axis(SDL_GameController* c, SDL_GameControllerAxis a) {
    return static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
}

Vec2 Stick(SDL_GameController* c, SDL_GameControllerAxis x, SDL_GameControllerAxis y) {
    Vec2 v{Axis(c, x), -Axis(c, y)};
    const float len = v.Length();
    if (len <= Gamepad::deadZone) return {};
    // Rescaled past the dead zone, so a light touch starts from zero instead of jumping.
    const float scaled = std::min(1.0f, (len - Gamepad::deadZone) / (1.0f - Gamepad::deadZone));
    return v * (scaled / len);
}

void Close() {
    PadState& p = P();
    if (!p.controller) return;
    SDL_GameControllerClose(p.controller);
    p.controller = nullptr;
    p.instance = -1;
    p.left = p.right = {};
    for (int i = 0; i < kButtonCount; ++i) {
        if (p.held[static_cast<size_t>(i)]) p.up[static_cast<size_t>(i)] = true;
        p.held[static_cast<size_t>(i)] = false;
    }
    Gamepad::onConnectionChanged.Raise(false);
}

void OpenFirst() {
    PadState& p = P();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            p.controller = c;
            p.instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            Gamepad::onConnectionChanged.Raise(true);
            return;
        }
    }
}

}  // namespace

float Gamepad::deadZone = 0.2f;
Event<bool> Gamepad::onConnectionChanged;

bool Gamepad::Enable(std::string* error) {
    PadState& p = P();
    if (p.enabled) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    p.enabled = true;
    return true;
}

void Gamepad::Disable() {
    PadState& p = P();
    if (!p.enabled) return;
    Close();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    p = PadState{};
}

bool Gamepad::enabled() {
    return P().enabled;
}

bool Gamepad::connected() {
    return P().controller != nullptr;
}

std::string Gamepad::name() {
    const char* n = P().controller ? SDL_GameControllerName(P().controller) : nullptr;
    return n ? n : "";
}

Vec2 Gamepad::leftStick() {
    return P().left;
}

Vec2 Gamepad::rightStick() {
    return P().right;
}

bool Gamepad::GetButton(GamepadButton b) {
    return b > GamepadButton::None && b < GamepadButton::Count && P().held[static_cast<size_t>(b)];
}

bool Gamepad::GetButtonDown(GamepadButton b) {
    return b > GamepadButton::None && b < GamepadButton::Count && P().down[static_cast<size_t>(b)];
}

bool Gamepad::GetButtonUp(GamepadButton b) {
    return b > GamepadButton::None && b < GamepadButton::Count && P().up[static_cast<size_t>(b)];
}

bool Gamepad::activeThisFrame() {
    return P().active;
}

void Gamepad::Poll() {
    PadState& p = P();
    p.down.fill(false);
    p.up.fill(false);
    p.active = false;
    if (!p.enabled) return;
    SDL_GameControllerUpdate();
    if (p.controller && !SDL_GameControllerGetAttached(p.controller)) Close();
    if (!p.controller) OpenFirst();
    if (!p.controller) return;
    SDL_GameController* c = p.controller;
    p.left = Stick(c, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
    p.right = Stick(c, SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
    std::array<bool, kButtonCount> now{};
    // GamepadButton South..DpadRight follow SDL's button order.
    for (int i = 0; i <= static_cast<int>(GamepadButton::DpadRight); ++i)
        now[static_cast<size_t>(i)] =
            SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(i)) != 0;
    now[static_cast<size_t>(GamepadButton::LeftTrigger)] = Axis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5f;
    now[static_cast<size_t>(GamepadButton::RightTrigger)] = Axis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.5f;
    for (size_t i = 0; i < now.size(); ++i) {
        p.down[i] = now[i] && !p.held[i];
        p.up[i] = !now[i] && p.held[i];
        p.held[i] = now[i];
        p.active = p.active || p.down[i];
    }
    p.active = p.active || p.left.Length() > 0 || p.right.Length() > 0;
}

std::string_view Gamepad::ButtonGlyph(GamepadButton b) {
    for (const Glyph& g : kGlyphs)
        if (g.button == b) return g.glyph;
    return "";
}

GamepadButton Gamepad::ButtonFromName(std::string_view name) {
    for (const Glyph& g : kGlyphs)
        if (g.glyph == name || g.name == name) return g.button;
    return GamepadButton::None;
}

}  // namespace bulwark
