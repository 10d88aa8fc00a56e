#pragma once
// A value between a minimum and a maximum, shown by a fill rectangle and a handle and dragged by the
// pointer along its rectangle.

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace bulwark::ui {

class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool on);
    Direction direction = Direction::LeftToRight;

    float value() const { return value_; }
    // Clamps (and rounds with wholeNumbers); invokes onValueChanged when the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    UiEvent<float> onValueChanged;

    // Stretched from the start to the value along the direction (anchors), and placed at the value.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

    void Awake() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vec2 screenPos);

    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

}  // namespace bulwark::ui
