/*
 * Collects raw keyboard, mouse, touch, look and focus events in a queue and turns them into one
 * fixed picture per frame, held in a single static state. Injection calls append to the queue, and
 * Sync compares the current World and its frame count with the last ones applied and runs NewFrame
 * when either differs. NewFrame clears the one-frame data, hands the batch to the tap, applies the
 * events in order, then polls the gamepad and raises focus changes. Most queries call Sync first,
 * so whichever read comes first in a frame advances the state and later ones see it unchanged.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Gamepad.h"
#include "platform/input/InputSettings.h"
#include "platform/input/InputSystem.h"

namespace bulwark {

namespace {

// Sizes the key arrays so a KeyCode's numeric value is its index. Slot 0 belongs to KeyCode::None
// and stays false, because ValidKey rejects it.
constexpr int kKeyCount = static_cast<int>(KeyCode::Count);
constexpr int kMouseFinger = 0;
// The mirrored touch has its own finger id but produces no pointer events; only the touch list
// shows it.
constexpr int kMirrorFinger = 1;

using RawEvent = InputEvent;

// held lasts across frames, while down and up are edges that NewFrame clears. A key pressed and
// released within one batch ends with held false but both down and up true, so a quick tap is
// still seen.
struct State {
    std::array<bool, kKeyCount> held{};
    std::array<bool, kKeyCount> down{};
    std::array<bool, kKeyCount> up{};
    Vec2 mouse{};
    Vec2 mouseDelta{};
    Vec2 scroll{};
    std::vector<Touch> touches;  // sorted by finger id
    std::vector<PointerEvent> pointerEvents;
    std::vector<RawEvent> queue;
    Input::FrameTap tap;
    // Raw sum of the frame's look events; lookDelta applies sensitivity and inversion when it is
    // read.
    Vec2 look{};
    bool captured = false;
    bool focused = true;
    // Holds each transition in order, so losing and regaining focus in one batch raises false and
    // then true.
    std::vector<bool> focusChanges;  // raised after the frame's events are applied
    InputDevice device = InputDevice::KeyboardMouse;
    bool playback = false;
    // Frame boundary detection: the world and frame the state was last advanced for.
    const World* syncWorld = nullptr;
    // Compared together with syncWorld, since two worlds can be at the same frame number.
    uint64_t syncFrame = 0;
    bool synced = false;
};

// The state is built on first use, so it does not depend on the initialization order of other
// static objects.
State& S() {
    static State s;
    return s;
}

// Advances the state when the current world has started a frame since the last application.
void Sync() {
    State& s = S();
    const World* w = World::CurrentOrNull();
    // Without a World nothing advances here; queued events wait until NewFrame is called by hand.
    if (!w) return;
    uint64_t frame = w->time().frameCount;
    if (s.synced && s.syncWorld == w && s.syncFrame == frame) return;
    // The frame is marked as applied before NewFrame runs. A tap or focus listener that reads
    // Input comes back through Sync, which then returns early instead of starting the frame again.
    s.syncWorld = w;
    s.syncFrame = frame;
    s.synced = true;
    Input::NewFrame();
}

// Guards every use of a key as an array index; both None and Count are rejected.
bool ValidKey(KeyCode k) {
    return k > KeyCode::None && k < KeyCode::Count;
}
int Idx(KeyCode k) {
    return static_cast<int>(k);
}
// Clamps to the three mouse keys, so the result is always a valid index. Callers that must refuse
// other button numbers check the range themselves, as GetMouseButton does.
KeyCode MouseKey(int button) {
    return static_cast<KeyCode>(Idx(KeyCode::Mouse0) + std::clamp(button, 0, 2));
}

// Point reflection through the screen centre: on an 800 x 600 screen, (100, 50) becomes (700,
// 550).
Vec2 Mirrored(Vec2 p) {
    return {static_cast<float>(Screen::width()) - p.x, static_cast<float>(Screen::height()) - p.y};
}

float FrameDelta() {
    const World* w = World::CurrentOrNull();
    return w ? w->time().unscaledDeltaTime : 0.0f;
}

// The pointer goes into the touches vector, so it must not be used after a touch is added or the
// list is sorted.
Touch* FindTouch(int finger) {
    for (Touch& t : S().touches)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

// Reuses the finger's entry if one is left, for example when it ended earlier in the same batch,
// so the list holds at most one touch per finger. The sort restores finger order and may move the
// entry, so t is not valid afterwards.
void BeginTouch(int finger, Vec2 p) {
    State& s = S();
    Touch* t = FindTouch(finger);
    if (!t) {
        s.touches.push_back(Touch{});
        t = &s.touches.back();
    }
    *t = Touch{};
    t->fingerId = finger;
    t->position = p;
    t->rawPosition = p;
    t->phase = TouchPhase::Began;
    t->deltaTime = FrameDelta();
    std::sort(s.touches.begin(), s.touches.end(),
              [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
}

// Returns false when the finger is not down.
bool MoveTouch(int finger, Vec2 p) {
    Touch* t = FindTouch(finger);
    if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
    // A touch that is down but did not move still counts as success; TouchMove does its own check
    // to avoid an empty Move event.
    if (p == t->position) return true;
    // Several moves in one frame add up: from x 10 to 15 to 12 gives a delta of 5 - 3 = 2.
    t->deltaPosition += p - t->position;
    t->position = p;
    t->deltaTime = FrameDelta();
    // Began is kept even if the finger moves in its first frame, so readers do not miss the start
    // of the touch.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    return true;
}

// The touch stays in the list with its final phase for the rest of the frame; the next NewFrame
// removes it. Returns false if the finger is not down, which lets callers end a touch that may not
// exist.
bool EndTouch(int finger, Vec2 p, TouchPhase phase) {
    Touch* t = FindTouch(finger);
    if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
    if (!(p == t->position)) {
        t->deltaPosition += p - t->position;
        t->position = p;
    }
    t->phase = phase;
    t->deltaTime = FrameDelta();
    return true;
}

void PushPointer(PointerEvent::Type type, int pointer, int button, Vec2 pos, Vec2 delta = {}) {
    S().pointerEvents.push_back(PointerEvent{type, pointer, button, pos, delta});
}

// A repeated key-down for a held key is ignored, so it makes no second down edge and does not
// change the last device.
void PressKey(KeyCode k) {
    State& s = S();
    if (!ValidKey(k) || s.held[Idx(k)]) return;
    s.device = InputDevice::KeyboardMouse;
    s.held[Idx(k)] = true;
    s.down[Idx(k)] = true;
}

// The up edge needs a matching press; a release for a key that is not held does nothing.
void ReleaseKey(KeyCode k) {
    State& s = S();
    if (!ValidKey(k) || !s.held[Idx(k)]) return;
    s.held[Idx(k)] = false;
    s.up[Idx(k)] = true;
}

// Updates the pointer and the touches it emulates. MoveTouch does nothing for a finger that is not
// down, so plain hovering changes only the mouse values and adds a Move event.
void MoveMouse(Vec2 p) {
    State& s = S();
    if (p == s.mouse) return;
    Vec2 d = p - s.mouse;
    s.mouseDelta += d;
    s.mouse = p;
    MoveTouch(kMouseFinger, p);
    // The mirrored finger follows only while the left button is held, keeping the two touches
    // symmetric about the centre.
    if (s.held[Idx(KeyCode::Mouse0)]) MoveTouch(kMirrorFinger, Mirrored(p));
    PushPointer(PointerEvent::Type::Move, kMouseFinger, 0, p, d);
}

// Applies one event to the frame's state. Order matters, because later events in the batch see
// what earlier ones changed, such as Left Alt being held when the button goes down.
void Apply(const RawEvent& e) {
    State& s = S();
    switch (e.type) {
        case RawEvent::Type::KeyDown:
            PressKey(e.key);
            break;
        case RawEvent::Type::KeyUp:
            ReleaseKey(e.key);
            break;
        case RawEvent::Type::PointerMove:
            MoveMouse(e.position);
            break;
        case RawEvent::Type::PointerDown: {
            // Moving first puts the Move event ahead of the Down event and brings the mouse
            // position up to date before the press.
            MoveMouse(e.position);
            KeyCode k = MouseKey(e.button);
            if (s.held[Idx(k)]) break;
            PressKey(k);
            if (e.button == 0) {
                BeginTouch(kMouseFinger, e.position);
                // Left Alt is checked only at the press; letting it go afterwards does not end the
                // second touch.
                if (s.held[Idx(KeyCode::LeftAlt)]) BeginTouch(kMirrorFinger, Mirrored(e.position));
            }
            PushPointer(PointerEvent::Type::Down, kMouseFinger, e.button, e.position);
            break;
        }
        case RawEvent::Type::PointerUp: {
            MoveMouse(e.position);
            KeyCode k = MouseKey(e.button);
            if (!s.held[Idx(k)]) break;
            ReleaseKey(k);
            if (e.button == 0) {
                EndTouch(kMouseFinger, e.position, TouchPhase::Ended);
                // Has no effect when the press did not start a mirrored touch.
                EndTouch(kMirrorFinger, Mirrored(e.position), TouchPhase::Ended);
            }
            PushPointer(PointerEvent::Type::Up, kMouseFinger, e.button, e.position);
            break;
        }
        case RawEvent::Type::Scroll:
            // For scroll events, position carries the wheel delta, while the pointer event is
            // placed at the current mouse position.
            s.scroll += e.position;
            PushPointer(PointerEvent::Type::Scroll, kMouseFinger, 0, s.mouse, e.position);
            break;
        case RawEvent::Type::TouchBegin:
            // A second begin for a finger still down is ignored, but one that ended earlier in the
            // batch may begin again.
            if (Touch* t = FindTouch(e.finger);
                t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled)
                break;
            BeginTouch(e.finger, e.position);
            PushPointer(PointerEvent::Type::Down, e.finger, 0, e.position);
            break;
        case RawEvent::Type::TouchMove: {
            Touch* t = FindTouch(e.finger);
            // Read before MoveTouch overwrites the position, since the Move event's delta is
            // measured from it.
            Vec2 before = t ? t->position : Vec2{};
            if (MoveTouch(e.finger, e.position) && !(before == e.position))
                PushPointer(PointerEvent::Type::Move, e.finger, 0, e.position, e.position - before);
            break;
        }
        case RawEvent::Type::TouchEnd:
            if (EndTouch(e.finger, e.position, TouchPhase::Ended))
                PushPointer(PointerEvent::Type::Up, e.finger, 0, e.position);
            break;
        case RawEvent::Type::Look:
            // Capture is tested when the event is applied, not when it was injected; motion that
            // arrives uncaptured is dropped.
            if (s.captured) {
                s.look += e.position;
                s.device = InputDevice::KeyboardMouse;
            }
            break;
        case RawEvent::Type::Focus:
            // Repeating the current focus state is ignored, so listeners hear only real changes.
            if (s.focused == (e.button != 0)) break;
            s.focused = e.button != 0;
            // Regaining focus does not restore the capture; it has to be requested again.
            if (!s.focused) s.captured = false;
            s.focusChanges.push_back(s.focused);
            break;
        case RawEvent::Type::ReleaseAll:
            // Starts at 1 to skip KeyCode::None. Each held key gets a normal up edge, and held
            // mouse buttons also get an Up pointer event at the last mouse position.
            for (int i = 1; i < kKeyCount; ++i) {
                KeyCode k = static_cast<KeyCode>(i);
                if (!s.held[i]) continue;
                ReleaseKey(k);
                if (k >= KeyCode::Mouse0 && k <= KeyCode::Mouse2)
                    PushPointer(PointerEvent::Type::Up, kMouseFinger, Idx(k) - Idx(KeyCode::Mouse0), s.mouse);
            }
            for (Touch& t : s.touches) {
                if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
                // Canceled rather than Ended lets readers tell an interrupted touch from a finger
                // that was lifted.
                t.phase = TouchPhase::Canceled;
                // Fingers 0 and 1 are skipped: the mouse's Up was already pushed with its button
                // above, and the mirrored touch has no pointer events.
                if (t.fingerId > kMirrorFinger)
                    PushPointer(PointerEvent::Type::Up, t.fingerId, 0, t.position);
            }
            break;
    }
}

void Queue(RawEvent e) {
    // Suppose frame 10 was applied last and an event arrives during frame 11: Sync first applies
    // what was already waiting as frame 11, and the new event then waits for frame 12.
    Sync();  // events that arrive within a frame belong to the next one
    S().queue.push_back(e);
}

struct KeyName {
    KeyCode key;
    const char* name;
    const char* enumName;
};

// Used for lookups both ways. A key needs a row here to be found by name; without one KeyCodeName
// returns "none".
constexpr KeyName kKeyNames[] = {
    {KeyCode::Backspace, "backspace", "Backspace"},
    {KeyCode::Tab, "tab", "Tab"},
    {KeyCode::Return, "return", "Return"},
    {KeyCode::Escape, "escape", "Escape"},
    {KeyCode::Space, "space", "Space"},
    {KeyCode::Delete, "delete", "Delete"},
    {KeyCode::Alpha0, "0", "Alpha0"},
    {KeyCode::Alpha1, "1", "Alpha1"},
    {KeyCode::Alpha2, "2", "Alpha2"},
    {KeyCode::Alpha3, "3", "Alpha3"},
    {KeyCode::Alpha4, "4", "Alpha4"},
    {KeyCode::Alpha5, "5", "Alpha5"},
    {KeyCode::Alpha6, "6", "Alpha6"},
    {KeyCode::Alpha7, "7", "Alpha7"},
    {KeyCode::Alpha8, "8", "Alpha8"},
    {KeyCode::Alpha9, "9", "Alpha9"},
    {KeyCode::A, "a", "A"},
    {KeyCode::B, "b", "B"},
    {KeyCode::C, "c", "C"},
    {KeyCode::D, "d", "D"},
    {KeyCode::E, "e", "E"},
    {KeyCode::F, "f", "F"},
    {KeyCode::G, "g", "G"},
    {KeyCode::H, "h", "H"},
    {KeyCode::I, "i", "I"},
    {KeyCode::J, "j", "J"},
    {KeyCode::K, "k", "K"},
    {KeyCode::L, "l", "L"},
    {KeyCode::M, "m", "M"},
    {KeyCode::N, "n", "N"},
    {KeyCode::O, "o", "O"},
    {KeyCode::P, "p", "P"},
    {KeyCode::Q, "q", "Q"},
    {KeyCode::R, "r", "R"},
    {KeyCode::S, "s", "S"},
    {KeyCode::T, "t", "T"},
    {KeyCode::U, "u", "U"},
    {KeyCode::V, "v", "V"},
    {KeyCode::W, "w", "W"},
    {KeyCode::X, "x", "X"},
    {KeyCode::Y, "y", "Y"},
    {KeyCode::Z, "z", "Z"},
    {KeyCode::UpArrow, "up", "UpArrow"},
    {KeyCode::DownArrow, "down", "DownArrow"},
    {KeyCode::RightArrow, "right", "RightArrow"},
    {KeyCode::LeftArrow, "left", "LeftArrow"},
    {KeyCode::LeftShift, "left shift", "LeftShift"},
    {KeyCode::RightShift, "right shift", "RightShift"},
    {KeyCode::LeftControl, "left ctrl", "LeftControl"},
    {KeyCode::RightControl, "right ctrl", "RightControl"},
    {KeyCode::LeftAlt, "left alt", "LeftAlt"},
    {KeyCode::RightAlt, "right alt", "RightAlt"},
    {KeyCode::F1, "f1", "F1"},
    {KeyCode::F2, "f2", "F2"},
    {KeyCode::F3, "f3", "F3"},
    {KeyCode::F4, "f4", "F4"},
    {KeyCode::F5, "f5", "F5"},
    {KeyCode::F6, "f6", "F6"},
    {KeyCode::F7, "f7", "F7"},
    {KeyCode::F8, "f8", "F8"},
    {KeyCode::F9, "f9", "F9"},
    {KeyCode::F10, "f10", "F10"},
    {KeyCode::F11, "f11", "F11"},
    {KeyCode::F12, "f12", "F12"},
    {KeyCode::Minus, "-", "Minus"},
    {KeyCode::Equals, "=", "Equals"},
    {KeyCode::Comma, ",", "Comma"},
    {KeyCode::Period, ".", "Period"},
    {KeyCode::Slash, "/", "Slash"},
    {KeyCode::Semicolon, ";", "Semicolon"},
    {KeyCode::Quote, "'", "Quote"},
    {KeyCode::LeftBracket, "[", "LeftBracket"},
    {KeyCode::RightBracket, "]", "RightBracket"},
    {KeyCode::Backslash, "\\", "Backslash"},
    {KeyCode::BackQuote, "`", "BackQuote"},
    {KeyCode::Mouse0, "mouse 0", "Mouse0"},
    {KeyCode::Mouse1, "mouse 1", "Mouse1"},
    {KeyCode::Mouse2, "mouse 2", "Mouse2"},
};

}  // namespace

// The first pass matches either spelling exactly. The second lowers the input and tries short
// names only, so "Left Shift" is found but "LEFTSHIFT" gives None.
KeyCode KeyCodeFromName(std::string_view name) {
    for (const KeyName& k : kKeyNames)
        if (name == k.name || name == k.enumName) return k.key;
    // Also accept the short names in any case ("K", "Space", "Left Shift").
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const KeyName& k : kKeyNames)
        if (lower == k.name) return k.key;
    return KeyCode::None;
}

std::string_view KeyCodeName(KeyCode key) {
    for (const KeyName& k : kKeyNames)
        if (k.key == key) return k.name;
    return "none";
}

bool Input::GetKey(KeyCode key) {
    Sync();
    return ValidKey(key) && S().held[Idx(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    Sync();
    return ValidKey(key) && S().down[Idx(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    Sync();
    return ValidKey(key) && S().up[Idx(key)];
}
bool Input::GetKey(std::string_view name) {
    return GetKey(KeyCodeFromName(name));
}
bool Input::GetKeyDown(std::string_view name) {
    return GetKeyDown(KeyCodeFromName(name));
}
bool Input::GetKeyUp(std::string_view name) {
    return GetKeyUp(KeyCodeFromName(name));
}

// Mouse buttons count too, since they share the key arrays.
bool Input::anyKey() {
    Sync();
    return std::any_of(S().held.begin(), S().held.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
    Sync();
    return std::any_of(S().down.begin(), S().down.end(), [](bool b) { return b; });
}

Vec2 Input::mousePosition() {
    Sync();
    return S().mouse;
}
Vec2 Input::mouseDelta() {
    Sync();
    return S().mouseDelta;
}
Vec2 Input::mouseScrollDelta() {
    Sync();
    return S().scroll;
}
bool Input::GetMouseButton(int button) {
    // The range check comes first because MouseKey clamps; without it, button 5 would report the
    // state of button 2.
    return button >= 0 && button <= 2 && GetKey(MouseKey(button));
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button <= 2 && GetKeyDown(MouseKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button <= 2 && GetKeyUp(MouseKey(button));
}

int Input::touchCount() {
    Sync();
    return static_cast<int>(S().touches.size());
}
Touch Input::GetTouch(int index) {
    Sync();
    const auto& t = S().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
// Returns the live list, whose contents change at the next frame boundary; copy it to keep touches
// longer.
const std::vector<Touch>& Input::touches() {
    Sync();
    return S().touches;
}

float Input::GetAxis(std::string_view name) {
    // Either key gives 1 and both together still give 1, so the subtraction stays within [-1, 1].
    // Opposite keys held together cancel to 0.
    auto key = [](KeyCode a, KeyCode b) { return GetKey(a) || GetKey(b) ? 1.0f : 0.0f; };
    if (name == "Horizontal")
        return key(KeyCode::D, KeyCode::RightArrow) - key(KeyCode::A, KeyCode::LeftArrow);
    if (name == "Vertical") return key(KeyCode::W, KeyCode::UpArrow) - key(KeyCode::S, KeyCode::DownArrow);
    if (name == "Mouse X") return mouseDelta().x * 0.1f;
    if (name == "Mouse Y") return mouseDelta().y * 0.1f;
    if (name == "Mouse ScrollWheel") return mouseScrollDelta().y * 0.1f;
    return 0.0f;
}

const std::vector<PointerEvent>& Input::pointerEvents() {
    Sync();
    return S().pointerEvents;
}

void Input::InjectKeyDown(KeyCode key) {
    Queue({RawEvent::Type::KeyDown, key, {}, 0, 0});
}
void Input::InjectKeyUp(KeyCode key) {
    Queue({RawEvent::Type::KeyUp, key, {}, 0, 0});
}
void Input::InjectPointerMove(Vec2 p) {
    Queue({RawEvent::Type::PointerMove, KeyCode::None, p, 0, 0});
}
void Input::InjectPointerDown(Vec2 p, int button) {
    Queue({RawEvent::Type::PointerDown, KeyCode::None, p, button, 0});
}
void Input::InjectPointerUp(Vec2 p, int button) {
    Queue({RawEvent::Type::PointerUp, KeyCode::None, p, button, 0});
}
void Input::InjectScroll(Vec2 d) {
    Queue({RawEvent::Type::Scroll, KeyCode::None, d, 0, 0});
}
void Input::InjectTouchBegin(int finger, Vec2 p) {
    Queue({RawEvent::Type::TouchBegin, KeyCode::None, p, 0, finger});
}
void Input::InjectTouchMove(int finger, Vec2 p) {
    Queue({RawEvent::Type::TouchMove, KeyCode::None, p, 0, finger});
}
void Input::InjectTouchEnd(int finger, Vec2 p) {
    Queue({RawEvent::Type::TouchEnd, KeyCode::None, p, 0, finger});
}
void Input::InjectReleaseAll() {
    Queue({RawEvent::Type::ReleaseAll, KeyCode::None, {}, 0, 0});
}

void Input::Inject(const InputEvent& event) {
    Queue(event);
}

void Input::SetFrameTap(FrameTap tap) {
    S().tap = std::move(tap);
}

// Edges and deltas are cleared before the events are applied, so they describe this batch alone;
// held keys, the mouse position and live touches carry over.
void Input::NewFrame() {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.mouseDelta = {};
    s.scroll = {};
    s.pointerEvents.clear();
    // Touches that ended last frame are gone; the rest hold still until an event moves them.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) {
        // Also turns last frame's Began into Stationary, so Began shows for one frame only.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    s.look = {};
    std::vector<RawEvent> queue;
    // Taking the queue out first means events injected by the tap or a listener land in a fresh
    // queue for the next frame instead of changing the batch being walked.
    queue.swap(s.queue);
    if (s.tap) s.tap(queue);
    for (const RawEvent& e : queue)
        Apply(e);
    // Checked after the whole batch, so look motion queued behind the Escape press in the same
    // frame still counts.
    if (s.down[Idx(KeyCode::Escape)]) s.captured = false;
    // Polled after the events, so a pad that is active this frame becomes the last device even if
    // a key was pressed too.
    Gamepad::Poll();
    if (Gamepad::activeThisFrame()) s.device = InputDevice::Gamepad;
    // Raised last, so a listener sees the whole frame's state.
    std::vector<bool> changes;
    // Moved to a local so listeners may change the shared state, even through Reset, without
    // disturbing this loop.
    changes.swap(s.focusChanges);
    for (bool focused : changes)
        onFocusChanged.Raise(focused);
}

Event<bool> Input::onFocusChanged;

// Takes effect at once rather than through the queue. A request made while the window is unfocused
// leaves the pointer uncaptured.
void Input::SetCursorCaptured(bool captured) {
    S().captured = captured && S().focused;
}

bool Input::cursorCaptured() {
    return S().captured;
}

Vec2 Input::lookDelta() {
    Sync();
    // With a raw motion of (10, 4), a sensitivity of 0.5 and inverted y, the result is (5, -2).
    const Vec2 raw = S().look;
    const float k = InputSettings::mouseSensitivity();
    return {raw.x * k, (InputSettings::invertY() ? -raw.y : raw.y) * k};
}

void Input::InjectLook(Vec2 delta) {
    RawEvent e;
    e.type = RawEvent::Type::Look;
    e.position = delta;
    Queue(e);
}

void Input::InjectFocus(bool focused) {
    // Queued ahead of the focus event, so both fall in one batch and listeners told of the loss
    // find the keys already released.
    if (!focused) InjectReleaseAll();
    RawEvent e;
    e.type = RawEvent::Type::Focus;
    e.button = focused ? 1 : 0;
    Queue(e);
}

bool Input::hasFocus() {
    Sync();
    return S().focused;
}

InputDevice Input::lastDevice() {
    Sync();
    return S().device;
}

// Only stores the flag; queued events are applied the same way in either mode. The gamepad has its
// own playback switch, which this does not touch.
void Input::SetPlayback(bool on) {
    S().playback = on;
}

bool Input::playback() {
    return S().playback;
}

// Also drops the frame tap, the playback flag and the capture, and sets focus back to true.
// Listeners of onFocusChanged stay, as the event lives outside State, and so does the gamepad's
// state. The next Sync with a World starts a new frame even if its frame count has not changed.
void Input::Reset() {
    State& s = S();
    s = State{};
}

// Does not call Sync, so asking for the count never applies the queue.
size_t Input::pendingEventCount() {
    return S().queue.size();
}

// Returns the World's existing input system or adds one, so repeated calls do not create
// duplicates.
InputSystem& InputSystem::Of(World& world) {
    if (auto* s = world.GetSystem<InputSystem>()) return *s;
    return world.AddSystem<InputSystem>(world);
}

// Any read advances the frame; the system makes sure it happens every frame even when nothing reads.
void InputSystem::FixedStep(float) {
    // Sync works on the current World, so a step of another World must not trigger it. The first
    // step or read in a frame does the work; the remaining ones return early, and several fixed
    // steps in one frame see the same edges.
    if (World::CurrentOrNull() == &world_) Sync();
}
void InputSystem::FrameStep(float) {
    if (World::CurrentOrNull() == &world_) Sync();
}
void InputSystem::LateStep(float) {
    if (World::CurrentOrNull() == &world_) Sync();
}

}  // namespace bulwark
