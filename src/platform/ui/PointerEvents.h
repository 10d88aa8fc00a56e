#pragma once
// Pointer notifications a component receives by implementing the matching interface. Enter and exit
// go to every object on the way from the element under the pointer up to the first object the pointer
// was already over; down, up, click and drag go to the first object upwards that implements them.
//
// Every pointer behaves as a touch: it enters the element it goes down on, exits when it is released
// or slides off while held (and enters again when it slides back). A mouse that hovers without a
// button held enters and exits only when EventSystem::hoverWithoutPress is set.

#include "platform/core/World.h"

namespace bulwark::ui {

struct PointerEventData {
    int pointerId = 0;  // finger id (the mouse is 0)
    int button = 0;     // mouse button (touches 0)
    Vec2 position{};    // screen pixels
    Vec2 delta{};       // since the previous position
    Vec2 pressPosition{};
    GameObject* pointerEnter = nullptr;  // the element under the pointer
    GameObject* pointerPress = nullptr;  // the object that took the press
    int clickCount = 0;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
// While a press is held and the pointer moves: to the object that took the press.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};

}  // namespace bulwark::ui
