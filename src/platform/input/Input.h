#pragma once
// Keyboard, mouse and touches as the game reads them, one consistent picture per frame.
//
// Backends (the SDL window, headless tests, the script runner) inject raw events at any time; they are
// queued and applied at the next frame boundary of the current World, so every component sees the same
// "went down this frame" state for the whole frame, fixed steps included. Queries made outside any World
// step see the state of the last applied frame; Input::NewFrame() applies the queue by hand (tests
// without a World).
//
// The mouse is the first touch (finger 0) while its left button is held: Began on the frame of the
// press, Moved or Stationary while held, Ended on the frame of the release. Holding Left Alt while the
// left button goes down adds a second touch (finger 1) mirrored through the screen centre, for pinch and
// two-thumb gestures on a desktop. Touches injected by finger id come on top of these.
//
// Positions are screen pixels, origin bottom-left, y up (the UI canvas uses the same).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace bulwark {

enum class KeyCode {
    None = 0,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow,
    DownArrow,
    RightArrow,
    LeftArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Minus,
    Equals,
    Comma,
    Period,
    Slash,
    Semicolon,
    Quote,
    LeftBracket,
    RightBracket,
    Backslash,
    BackQuote,
    Mouse0,
    Mouse1,
    Mouse2,  // mouse buttons as keys (left, right, middle)
    Count
};

// "k", "space", "escape", "left shift", "up", "1", "f5", "mouse 0" and the enum names ("K", "LeftShift").
// None when the name is unknown.
KeyCode KeyCodeFromName(std::string_view name);
// The short lower-case name ("k", "left shift").
std::string_view KeyCodeName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{};
    Vec2 rawPosition{};    // where the touch began
    Vec2 deltaPosition{};  // since the last frame
    float deltaTime = 0;   // since the last change
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// One pointer change of this frame, in arrival order (the UI event system consumes them).
struct PointerEvent {
    enum class Type { Down, Move, Up, Scroll };
    Type type = Type::Move;
    int pointerId = 0;  // finger id of the touch (mouse: 0; the emulated second touch: 1)
    int button = 0;     // mouse button 0 left, 1 right, 2 middle (touches: 0)
    Vec2 position{};
    Vec2 delta{};  // Move: since the previous position; Scroll: wheel delta
};

// One raw input change as a backend injects it, before Input applies it to the frame's state. Replays
// record these frame by frame and inject them again.
struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        PointerMove,
        PointerDown,
        PointerUp,
        Scroll,
        TouchBegin,
        TouchMove,
        TouchEnd,
        ReleaseAll,
        Look,
        Focus
    };
    Type type = Type::KeyDown;
    KeyCode key = KeyCode::None;
    Vec2 position{};  // pointer and touch position, scroll and look delta
    int button = 0;   // mouse button; Focus: 1 gained, 0 lost
    int finger = 0;
    bool operator==(const InputEvent&) const = default;
};

// The kind of device the player used last (for naming controls on screen).
enum class InputDevice { KeyboardMouse, Gamepad };

class Input {
public:
    // Keys (and mouse buttons as KeyCode::Mouse0..2).
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // By name (KeyCodeFromName); false for an unknown name.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();

    // Mouse.
    static Vec2 mousePosition();
    static Vec2 mouseDelta();        // movement during the last frame
    static Vec2 mouseScrollDelta();  // wheel during the last frame
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // Touches (mouse emulation included), ordered by finger id.
    static int touchCount();
    // The i-th touch; a default Touch when i is out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // Keyboard axes in [-1, 1], no smoothing: "Horizontal" (A/D, arrows), "Vertical" (W/S, arrows);
    // "Mouse X" / "Mouse Y" (mouse delta in pixels x 0.1), "Mouse ScrollWheel". 0 for unknown names.
    static float GetAxis(std::string_view name);

    // Pointer changes applied at the start of this frame.
    static const std::vector<PointerEvent>& pointerEvents();

    // Injection (window backend, headless tests, scripts). Applied at the next frame boundary.
    static void InjectKeyDown(KeyCode key);
    static void InjectKeyUp(KeyCode key);
    static void InjectPointerMove(Vec2 position);
    static void InjectPointerDown(Vec2 position, int button = 0);
    static void InjectPointerUp(Vec2 position, int button = 0);
    static void InjectScroll(Vec2 delta);
    // Touches by finger id (use ids from 2 up to stay clear of the mouse emulation).
    static void InjectTouchBegin(int fingerId, Vec2 position);
    static void InjectTouchMove(int fingerId, Vec2 position);
    static void InjectTouchEnd(int fingerId, Vec2 position);
    // Releases every held key, button and touch (window focus lost).
    static void InjectReleaseAll();
    // Any raw change, as a tap handed it out.
    static void Inject(const InputEvent& event);

    // Called at each frame boundary with the events about to be applied, in order (a recorder); an empty
    // function removes the tap.
    using FrameTap = std::function<void(const std::vector<InputEvent>& events)>;
    static void SetFrameTap(FrameTap tap);

    // Mouse look. While the pointer is captured (playing), relative mouse motion becomes the look delta
    // of the frame, scaled by the sensitivity and with y flipped when inverted (InputSettings); the
    // window hides the pointer and keeps it inside. Escape releases the capture; menus and popups
    // release it by asking.
    static void SetCursorCaptured(bool captured);
    static bool cursorCaptured();
    static Vec2 lookDelta();
    // Relative motion in window pixels (x right, y up), from the window backend.
    static void InjectLook(Vec2 delta);

    // Window focus: a change arrives at the next frame boundary and raises onFocusChanged (false when
    // the window lost it) once; losing it also releases every key and the pointer capture.
    static void InjectFocus(bool focused);
    static bool hasFocus();
    static Event<bool> onFocusChanged;

    // Keyboard and mouse, or the gamepad: whichever did something last.
    static InputDevice lastDevice();

    // While a replay plays its recording is the run's input: the window backend drops the window's
    // own keys, pointer and focus changes (injection by hand still queues).
    static void SetPlayback(bool on);
    static bool playback();

    // Applies the queued events as one new frame (the frame boundary does this by itself).
    static void NewFrame();
    // Forgets all state and queued events (tests).
    static void Reset();

    // Unapplied events waiting for the next frame.
    static size_t pendingEventCount();
};

}  // namespace bulwark
