#include "platform/input/InputActions.h"

#include <algorithm>

#include "platform/storage/Preferences.h"

namespace bulwark {
namespace {

struct Action {
    std::string name;
    KeyCode key = KeyCode::None;
    KeyCode defaultKey = KeyCode::None;
    GamepadButton button = GamepadButton::None;
};

std::vector<Action>& Actions() {
    static std::vector<Action> actions;
    return actions;
}

Action* Find(std::string_view name) {
    for (Action& a : Actions())
        if (a.name == name) return &a;
    return nullptr;
}

std::string BindingKey(std::string_view name) {
    return "binding." + std::string(name);
}

void Store(const Action& a) {
    if (a.key == a.defaultKey)
        Preferences::DeleteKey(BindingKey(a.name));
    else
        Preferences::SetString(BindingKey(a.name), KeyCodeName(a.key));
}

}  // namespace

namespace {
uint64_t gRevision = 0;
}  // namespace

uint64_t InputActions::revision() {
    return gRevision;
}

void InputActions::Define(std::string_view name, KeyCode defaultKey, GamepadButton defaultButton) {
    ++gRevision;
    Action* a = Find(name);
    if (!a) {
        Actions().push_back(Action{std::string(name)});
        a = &Actions().back();
    }
    a->defaultKey = defaultKey;
    a->key = defaultKey;
    a->button = defaultButton;
    const std::string stored = Preferences::GetString(BindingKey(name));
    // A stored name that no longer names a key leaves the default.
    if (const KeyCode k = KeyCodeFromName(stored); k != KeyCode::None) a->key = k;
}

bool InputActions::IsDefined(std::string_view name) {
    return Find(name) != nullptr;
}

std::vector<std::string> InputActions::Names() {
    std::vector<std::string> out;
    for (const Action& a : Actions())
        out.push_back(a.name);
    return out;
}

void InputActions::Clear() {
    ++gRevision;
    Actions().clear();
}

bool InputActions::Get(std::string_view name) {
    const Action* a = Find(name);
    return a && (Input::GetKey(a->key) || Gamepad::GetButton(a->button));
}

bool InputActions::GetDown(std::string_view name) {
    const Action* a = Find(name);
    return a && (Input::GetKeyDown(a->key) || Gamepad::GetButtonDown(a->button));
}

bool InputActions::GetUp(std::string_view name) {
    const Action* a = Find(name);
    return a && (Input::GetKeyUp(a->key) || Gamepad::GetButtonUp(a->button));
}

KeyCode InputActions::KeyFor(std::string_view name) {
    const Action* a = Find(name);
    return a ? a->key : KeyCode::None;
}

KeyCode InputActions::DefaultKeyFor(std::string_view name) {
    const Action* a = Find(name);
    return a ? a->defaultKey : KeyCode::None;
}

GamepadButton InputActions::ButtonFor(std::string_view name) {
    const Action* a = Find(name);
    return a ? a->button : GamepadButton::None;
}

bool InputActions::Rebind(std::string_view name, KeyCode key) {
    Action* a = Find(name);
    if (!a || key <= KeyCode::None || key >= KeyCode::Count) return false;
    for (Action& other : Actions())
        if (&other != a && other.key == key) {
            other.key = a->key;
            Store(other);
        }
    a->key = key;
    Store(*a);
    ++gRevision;
    return true;
}

void InputActions::RestoreDefaults() {
    ++gRevision;
    for (Action& a : Actions()) {
        a.key = a.defaultKey;
        Preferences::DeleteKey(BindingKey(a.name));
    }
}

std::string InputActions::ControlName(std::string_view name) {
    return ControlName(name, Input::lastDevice());
}

std::string InputActions::ControlName(std::string_view name, InputDevice device) {
    const Action* a = Find(name);
    if (!a) return "";
    if (device == InputDevice::Gamepad && a->button != GamepadButton::None)
        return std::string(Gamepad::ButtonGlyph(a->button));
    return std::string(KeyCodeName(a->key));
}

}  // namespace bulwark
