/*
 * Turns on-screen button events and key presses into the flags of one UserInput, which GetInput
 * hands out as a copy. Both paths meet in Flag, which maps a logical key to its field. Button
 * events are heard only once an awaited interface load has run EnableView, and OnDisable takes
 * those listeners off again. Keys are polled in Update, and special in FixedUpdate too.
 */
#include "player/PlayerInputController.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputActions.h"
#include "shell/AssetsController.h"
#include "shell/ButtonsController.h"
#include "shell/GameController.h"

namespace bulwark {

namespace {

// Points into the given input, so the caller writes the field itself. A key outside these six
// gives null, which both callers test before writing.
bool* Flag(UserInput& input, Keys key) {
    switch (key) {
        case Keys::up:
            return &input.up;
        case Keys::down:
            return &input.down;
        case Keys::left:
            return &input.left;
        case Keys::right:
            return &input.right;
        case Keys::jump:
            return &input.jump;
        case Keys::special:
            return &input.special;
    }
    return nullptr;
}

// The key of the button whose object carries that name; -1 for other buttons.
int KeyOfButton(const GameObject* button) {
    if (!button) return -1;
    const auto& names = EnumTraits<Buttons>::names;
    // The index found here is later cast to Keys, so the entries of Buttons must stay in line with
    // the values of Keys, and a button's object must keep its enumerator's name to be heard.
    for (size_t i = 0; i < names.size(); ++i)
        if (button->name() == names[i]) return static_cast<int>(i);
    return -1;
}

// The code is what Down and Up read when the key has no action defined.
struct KeyBinding {
    KeyCode code;
    Keys key;
};
constexpr KeyBinding kBindings[] = {
    {KeyCode::UpArrow, Keys::up},     {KeyCode::DownArrow, Keys::down},
    {KeyCode::LeftArrow, Keys::left}, {KeyCode::RightArrow, Keys::right},
    {KeyCode::Space, Keys::jump},     {KeyCode::LeftControl, Keys::special},
};

// Jump and special follow the player's bindings (key or gamepad button) once the game defined them.
const char* ActionOf(Keys key) {
    return key == Keys::jump ? "jump" : key == Keys::special ? "special" : nullptr;
}

// Arrows have no action, so they read their key code directly; jump reads Space only until an
// action called "jump" is defined.
bool Down(const KeyBinding& b) {
    const char* action = ActionOf(b.key);
    return action && InputActions::IsDefined(action) ? InputActions::GetDown(action)
                                                     : Input::GetKeyDown(b.code);
}

bool Up(const KeyBinding& b) {
    const char* action = ActionOf(b.key);
    return action && InputActions::IsDefined(action) ? InputActions::GetUp(action) : Input::GetKeyUp(b.code);
}

}  // namespace

void PlayerInputController::ButtonPressedActions(Keys key) {
    if (bool* f = Flag(input, key)) *f = true;
}

void PlayerInputController::ButtonReleasedActions(Keys key) {
    if (bool* f = Flag(input, key)) *f = false;
}

void PlayerInputController::PerformButtonPressedActions(GameObject* button) {
    if (int k = KeyOfButton(button); k >= 0) ButtonPressedActions(static_cast<Keys>(k));
}

void PlayerInputController::PerformButtonUpActions(GameObject* button) {
    if (int k = KeyOfButton(button); k >= 0) ButtonReleasedActions(static_cast<Keys>(k));
}

void PlayerInputController::OnEnable() {
    // Subscribed at the first enable, not the first frame tick: an interface loaded in between still
    // switches the view on.
    if (!enabledOnce_) {
        enabledOnce_ = true;
        // Without a game controller both references stay null, and the wait for the interface
        // starts all the same.
        if (GameController* gc = GameController::current.Get()) {
            buttonsController = gc->GetButtonsController();
            asstesController = gc->GetAssetsController();
        }
        WaitForInterface();
        return;
    }
    // Enabled again after a disable cut the wait short: wait for the next interface again.
    if (resumeWaiting_) {
        resumeWaiting_ = false;
        WaitForInterface();
    }
}

void PlayerInputController::WaitForInterface() {
    // The flag keeps Add and Remove paired: a second call while waiting adds no second listener.
    if (waitingForInterface_) return;
    AssetsController::onInterfaceWasLoaded.Add(this, &PlayerInputController::OnInterfaceWasLoaded);
    waitingForInterface_ = true;
}

void PlayerInputController::StopWaitingForInterface() {
    if (!waitingForInterface_) return;
    AssetsController::onInterfaceWasLoaded.Remove(this, &PlayerInputController::OnInterfaceWasLoaded);
    waitingForInterface_ = false;
}

void PlayerInputController::OnInterfaceWasLoaded(InterfacesName) {
    // Leaving the event first makes this a one-time switch, so later interface loads don't add the
    // button listeners again. The removal happens while the event is being raised.
    StopWaitingForInterface();
    EnableView();
}

void PlayerInputController::EnableView() {
    playerInputViewIsActive = true;
    ButtonsController::onButtonPressed.Add(this, &PlayerInputController::PerformButtonPressedActions);
    ButtonsController::onButtonUp.Add(this, &PlayerInputController::PerformButtonUpActions);
}

void PlayerInputController::DisableView() {
    playerInputViewIsActive = false;
    // Also runs when the view was never switched on, and again from OnDestroy, so Remove has to
    // accept a listener that isn't there.
    ButtonsController::onButtonPressed.Remove(this, &PlayerInputController::PerformButtonPressedActions);
    ButtonsController::onButtonUp.Remove(this, &PlayerInputController::PerformButtonUpActions);
}

void PlayerInputController::OnDisable() {
    DisableView();
    // A listener still waiting for the interface must not outlive the component's enabled state:
    // the event would otherwise switch the view on for a disabled component.
    if (waitingForInterface_) {
        StopWaitingForInterface();
        resumeWaiting_ = true;
    }
}

void PlayerInputController::OnDestroy() {
    StopWaitingForInterface();
    DisableView();
}

void PlayerInputController::Update() {
    for (const KeyBinding& b : kBindings) {
        // Down is read before Up: a key pressed and released within one frame sets its flag and
        // clears it again, ending false. Releases are read with the view off too, so they can
        // still clear a flag.
        if (playerInputViewIsActive && Down(b)) ButtonPressedActions(b.key);
        if (Up(b)) ButtonReleasedActions(b.key);
    }
}

void PlayerInputController::FixedUpdate() {
    for (const KeyBinding& b : kBindings) {
        // Only special is polled on the fixed step, with the same press-then-release order as in
        // Update.
        if (b.key != Keys::special) continue;
        if (playerInputViewIsActive && Down(b)) input.special = true;
        if (Up(b)) input.special = false;
    }
}

}  // namespace bulwark
