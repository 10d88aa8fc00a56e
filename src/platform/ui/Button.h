#pragma once
// A push button: a click (press and release over it) invokes `onClick` while the button is interactable.

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace bulwark::ui {

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    void OnPointerClick(const PointerEventData& e) override;
    // Clicks the button as if by the pointer (only while interactable).
    void Press();
};

}  // namespace bulwark::ui
