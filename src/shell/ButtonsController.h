#pragma once
// The hub of all on-screen buttons: every UI button's ButtonTrigger raises these class-wide events with
// the button's own scene object, and screens and popups tell buttons apart by that object's name.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

namespace bulwark {

class ButtonsController : public Component {
public:
    // A button was clicked (pressed and released over it).
    static inline Event<GameObject*> onButtonDown;
    // The pointer entered a button (a touch began on it), or a jump button was clicked.
    static inline Event<GameObject*> onButtonPressed;
    // The pointer left a button (the touch ended or slid off).
    static inline Event<GameObject*> onButtonUp;
    static inline Event<> onSwipeLeft;
    static inline Event<> onSwipeRight;

    // Each raises its event; with no listeners nothing happens.
    static void TriggerButtonDown(GameObject* button) { onButtonDown.Raise(button); }
    static void TriggerButtonUp(GameObject* button) { onButtonUp.Raise(button); }
    static void TriggerButtonPressed(GameObject* button) { onButtonPressed.Raise(button); }
    static void TriggerSwipeLeftEvent() { onSwipeLeft.Raise(); }
    static void TriggerSwipeRightEvent() { onSwipeRight.Raise(); }
};

}  // namespace bulwark
