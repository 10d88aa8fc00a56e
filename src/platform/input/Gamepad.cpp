/*
 * Turns one game controller, read through SDL, into per-frame button and stick state that the
 * query functions return. Poll drives it: it clears the last frame's edges, takes a state either
 * from the open controller or from the one injected for playback, and passes it to Apply, which
 * compares it with what was held before. Everything lives in a single shared PadState, so queries
 * report the last Poll and do not touch the hardware, except for the controller's name. Enable
 * must succeed before a real controller is read, while playback works without it.
 */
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
    // Set by a new press or a deflected stick; a button that merely stays held does not set it.
    bool active = false;
    bool connected = false;
    bool playback = false;
    GamepadState injected{};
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

// SDL's y axis grows downwards, so it is negated to make up positive. The dead zone is radial:
// with 0.2, a raw length of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5 in the same direction. The early
// return also keeps a centred stick from dividing by zero.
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
}

// A controller that fails to open is passed over and the next one tried; if none opens, the state
// stays without a controller.
void OpenFirst() {
    PadState& p = P();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            p.controller = c;
            p.instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            return;
        }
    }
}

// One frame's edges and activity from the state the pad is in now, wherever it was read from. A pad
// that goes away lets go of what it held. Edges add up over the frame's calls.
void Apply(const GamepadState& now) {
    PadState& p = P();
    // Listeners run before the sticks and buttons below are updated, so they still see the
    // previous values of those.
    if (now.connected != p.connected) {
        p.connected = now.connected;
        Gamepad::onConnectionChanged.Raise(now.connected);
    }
    const GamepadState in = now.connected ? now : GamepadState{};
    p.left = in.left;
    p.right = in.right;
    for (size_t i = 0; i < p.held.size(); ++i) {
        const bool held = ((in.buttons >> i) & 1u) != 0;
        // The old value is kept because ReadSdl can call Apply before Poll does. If a lost pad
        // held South and its replacement holds it too, South reports both up and down in that
        // frame.
        p.down[i] = p.down[i] || (held && !p.held[i]);
        p.up[i] = p.up[i] || (!held && p.held[i]);
        p.held[i] = held;
        p.active = p.active || p.down[i];
    }
    p.active = p.active || p.left.Length() > 0 || p.right.Length() > 0;
}

// The open controller as one state; disconnected when there is none.
GamepadState ReadSdl() {
    PadState& p = P();
    GamepadState now;
    if (!p.enabled) return now;
    SDL_GameControllerUpdate();
    if (p.controller && !SDL_GameControllerGetAttached(p.controller)) {
        // The lost pad lets go at once, so a pad found in its place comes in as a new connection.
        Close();
        Apply(GamepadState{});
    }
    // Tried on each read while no controller is open, so one plugged in later is picked up without
    // another Enable.
    if (!p.controller) OpenFirst();
    if (!p.controller) return now;
    SDL_GameController* c = p.controller;
    now.connected = true;
    now.left = Stick(c, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
    now.right = Stick(c, SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
    auto hold = [&](GamepadButton b, bool held) {
        if (held) now.buttons |= uint32_t{1} << static_cast<int>(b);
    };
    // GamepadButton South..DpadRight follow SDL's button order.
    for (int i = 0; i <= static_cast<int>(GamepadButton::DpadRight); ++i)
        hold(static_cast<GamepadButton>(i),
             SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(i)) != 0);
    // Triggers are analogue but count as buttons past half travel: a raw 16384 is held, 16383 is
    // not.
    hold(GamepadButton::LeftTrigger, Axis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5f);
    hold(GamepadButton::RightTrigger, Axis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.5f);
    return now;
}

}  // namespace

float Gamepad::deadZone = 0.2f;
Event<bool> Gamepad::onConnectionChanged;

bool Gamepad::Enable(std::string* error) {
    PadState& p = P();
    // Repeated calls must not initialise the subsystem again, since SDL counts initialisations and
    // Disable quits only once.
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
    const bool hadController = p.controller != nullptr;
    // The controller has to be closed while its subsystem is still running.
    Close();
    if (hadController) Gamepad::onConnectionChanged.Raise(false);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // A replay in progress keeps playing its pad.
    const bool playback = p.playback;
    const GamepadState injected = p.injected;
    // Held buttons are dropped here without an up edge.
    p = PadState{};
    p.playback = playback;
    p.injected = injected;
}

bool Gamepad::enabled() {
    return P().enabled;
}

bool Gamepad::connected() {
    return P().connected;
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
    // The range check comes first because None and Count are not valid indices into the array.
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

// Meant to run once per frame, before the queries: a second call would wipe the edges found by the
// first.
void Gamepad::Poll() {
    PadState& p = P();
    p.down.fill(false);
    p.up.fill(false);
    p.active = false;
    Apply(p.playback ? p.injected : ReadSdl());
}

// The sticks are already past the dead zone, and Apply takes injected sticks as they are, so a
// recorded state plays back without being rescaled. Bit i stands for button i: South and North
// held give 1 + 8 = 9.
GamepadState Gamepad::state() {
    const PadState& p = P();
    GamepadState s;
    s.connected = p.connected;
    s.left = p.left;
    s.right = p.right;
    for (size_t i = 0; i < p.held.size(); ++i)
        if (p.held[i]) s.buttons |= uint32_t{1} << i;
    return s;
}

void Gamepad::SetPlayback(bool on) {
    PadState& p = P();
    p.playback = on;
    // Until InjectState is called, playback therefore shows a disconnected pad.
    p.injected = {};
}

bool Gamepad::playback() {
    return P().playback;
}

// Takes effect at the next Poll during playback, and is applied again by each later one until
// replaced; a button left set gives only one down edge.
void Gamepad::InjectState(const GamepadState& state) {
    P().injected = state;
}

std::string_view Gamepad::ButtonGlyph(GamepadButton b) {
    for (const Glyph& g : kGlyphs)
        if (g.button == b) return g.glyph;
    return "";
}

// Accepts either spelling, so "A" and "South" both give South. The match is case-sensitive, and an
// unknown name gives None.
GamepadButton Gamepad::ButtonFromName(std::string_view name) {
    for (const Glyph& g : kGlyphs)
        if (g.glyph == name || g.name == name) return g.button;
    return GamepadButton::None;
}

}  // namespace bulwark
