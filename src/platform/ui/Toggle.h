#pragma once
// An on/off switch flipped by a click; `graphic` (the check mark) shows while it is on.

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace bulwark::ui {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn() const { return isOn_; }
    // Invokes onValueChanged when the state changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    UiEvent<bool> onValueChanged;
    Ref<Graphic> graphic;

    void OnPointerClick(const PointerEventData& e) override;
    void Awake() override;

private:
    void Set(bool on, bool notify);
    void UpdateGraphic();
    bool isOn_ = true;
};

}  // namespace bulwark::ui
