#pragma once
// A timer's picture: a value between a minimum and a maximum shown as the fill amount of an image
// (bar, radial clock), with no handle and no pointer input.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace bulwark::ui {

class Image;

class FillSlider : public Component {
public:
    Ref<Image> image;
    float minValue = 0;
    float maxValue = 1;

    float value() const { return value_; }
    // Clamped to the range; the image's fill follows.
    void SetValue(float v);
    void Awake() override;

private:
    float value_ = 0;
};

}  // namespace bulwark::ui
