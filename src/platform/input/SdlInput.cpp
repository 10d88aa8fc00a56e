/*
 * Turns SDL events into calls on Input, in the game's key codes, button numbers and bottom-left
 * coordinates. InjectSdlWindowEvent works out the window-to-game scale and passes it to
 * InjectSdlEvent, which picks the Input call by event type and translates keys through KeyFromSdl.
 * The result says whether the event was input, and it stays the same when a running replay causes
 * the event to be dropped.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include "platform/core/Screen.h"
#include "platform/input/Input.h"

namespace bulwark {

KeyCode KeyFromSdl(int k) {
    // SDL's letter codes run without gaps, so the offset from SDLK_a carries over: SDLK_d is 3
    // past it and gives KeyCode::A + 3. This holds only while KeyCode keeps its letters in the
    // same unbroken order; the digits and F1 to F12 below rely on the same.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        // Both Enter keys give one code, so the game cannot tell them apart.
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        case SDLK_SEMICOLON:
            return KeyCode::Semicolon;
        case SDLK_QUOTE:
            return KeyCode::Quote;
        case SDLK_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDLK_BACKSLASH:
            return KeyCode::Backslash;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        default:
            return KeyCode::None;
    }
}

bool InjectSdlEvent(const SDL_Event& e, int windowHeight, float sx, float sy) {
    // Flips y in window pixels first and scales afterwards. In a window 720 high, y = 0 becomes
    // 719 and y = 719 becomes 0, before the factor sy.
    auto pos = [&](int x, int y) {
        // SDL counts from the top-left; the game from the bottom-left.
        return Vec2{static_cast<float>(x) * sx, static_cast<float>(windowHeight - 1 - y) * sy};
    };
    // SDL numbers the buttons left 1, middle 2, right 3, while the game has left 0, right 1,
    // middle 2. Other buttons give -1, which the cases below do not inject but still report as
    // input.
    auto button = [](uint8_t b) {
        return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
    };
    // While a replay plays, the recording is the run's input: the window's own is dropped.
    const bool live = !Input::playback();
    switch (e.type) {
        case SDL_KEYDOWN:
            // A held key makes SDL send repeated key-downs; they are consumed here so that one
            // press is injected once.
            if (e.key.repeat) return true;
            if (live) Input::InjectKeyDown(KeyFromSdl(e.key.keysym.sym));
            return true;
        case SDL_KEYUP:
            if (live) Input::InjectKeyUp(KeyFromSdl(e.key.keysym.sym));
            return true;
        case SDL_MOUSEMOTION:
            // Captured, the pointer stays put and the motion turns the view.
            if (SDL_GetRelativeMouseMode()) {
                // Relative motion is passed on in SDL's own units, without sx and sy; only y
                // changes sign, because SDL counts it downward.
                if (live)
                    Input::InjectLook(
                        {static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)});
                return true;
            }
            if (live) Input::InjectPointerMove(pos(e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (int b = button(e.button.button); b >= 0 && live)
                Input::InjectPointerDown(pos(e.button.x, e.button.y), b);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (int b = button(e.button.button); b >= 0 && live)
                Input::InjectPointerUp(pos(e.button.x, e.button.y), b);
            return true;
        case SDL_MOUSEWHEEL:
            if (live) Input::InjectScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
            return true;
        case SDL_WINDOWEVENT:
            // Keys released while the window was not looking would otherwise stay held.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                if (live) Input::InjectFocus(false);
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                if (live) Input::InjectFocus(true);
                return true;
            }
            // Resizing, closing and other window events are not input, so the caller learns that
            // they are still to be handled.
            return false;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            // The gamepad is read (and hot-plugged) at the frame boundary; see Gamepad.h.
            return true;
        default:
            return false;
    }
}

Vec2 WindowToGameScale(int windowWidth, int windowHeight) {
    // Each axis has its own ratio: a 1920x1080 game in a 1280x720 window gives 1.5 on both. The
    // size checks avoid a division by zero.
    return {
        windowWidth > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(windowWidth) : 1.0f,
        windowHeight > 0 ? static_cast<float>(Screen::height()) / static_cast<float>(windowHeight) : 1.0f};
}

bool InjectSdlWindowEvent(const SDL_Event& event, int windowWidth, int windowHeight) {
    // Worked out anew for each event, so a changed window size or resolution applies from the next
    // event on.
    const Vec2 scale = WindowToGameScale(windowWidth, windowHeight);
    return InjectSdlEvent(event, windowHeight, scale.x, scale.y);
}

}  // namespace bulwark
