#pragma once
// Feeds SDL window events into Input (the window backend's half of the input queue).

union SDL_Event;

namespace bulwark {

enum class KeyCode;

// Key for an SDL key code (layout-aware: the key labelled "k" is KeyCode::K); None when unmapped.
KeyCode KeyFromSdl(int sdlKeycode);

// Injects a keyboard, mouse or focus event. `windowHeight` is in window coordinates; `scaleX/Y` map
// window coordinates to drawable pixels (HiDPI). Returns true when the event was input.
bool InjectSdlEvent(const SDL_Event& event, int windowHeight, float scaleX = 1.0f, float scaleY = 1.0f);

}  // namespace bulwark
