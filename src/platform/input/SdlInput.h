#pragma once
// Feeds SDL window events into Input (the window backend's half of the input queue).

#include "platform/core/Math.h"

union SDL_Event;

namespace bulwark {

enum class KeyCode;

// Key for an SDL key code (layout-aware: the key labelled "k" is KeyCode::K); None when unmapped.
KeyCode KeyFromSdl(int sdlKeycode);

// Injects a keyboard, mouse or focus event (relative mouse motion, while the window holds the pointer
// captured, as the look delta). `windowHeight` is in window coordinates; `scaleX/Y` map
// window coordinates to game coordinates. Returns true when the event was input.
bool InjectSdlEvent(const SDL_Event& event, int windowHeight, float scaleX = 1.0f, float scaleY = 1.0f);

// Window coordinates to the game's: the game draws at its resolution (Screen::width x height) and the
// window shows it scaled, so a pointer maps by resolution / window size. 1 for a window of no size.
Vec2 WindowToGameScale(int windowWidth, int windowHeight);

// InjectSdlEvent for a window of windowWidth x windowHeight (window coordinates), pointer positions
// mapped to the game's resolution.
bool InjectSdlWindowEvent(const SDL_Event& event, int windowWidth, int windowHeight);

}  // namespace bulwark
