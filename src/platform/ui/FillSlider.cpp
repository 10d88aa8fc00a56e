/*
 * Shows a clamped value as the fill fraction of an image.
 */
#include "platform/ui/FillSlider.h"

#include <algorithm>

#include "platform/ui/Image.h"

namespace bulwark::ui {

void FillSlider::Awake() {
    if (!image) image = GetComponent<Image>();
    if (Image* i = image.Get()) i->type = Image::Type::Filled;
    SetValue(value_);
}

void FillSlider::SetValue(float v) {
    value_ = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    const float span = maxValue - minValue;
    // A minimum of 10 and maximum of 0 fill to 0.25 at 7.5; a zero span gives 0.
    if (Image* i = image.Get()) i->SetFillAmount(span != 0 ? (value_ - minValue) / span : 0);
}

}  // namespace bulwark::ui
