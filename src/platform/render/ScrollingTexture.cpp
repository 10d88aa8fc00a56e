/*
 * Enabling makes the private copy, without which Update and Write do nothing; Update accumulates a
 * fractional row offset, and Write touches pixels only when its whole-row part changes.
 */
#include "platform/render/ScrollingTexture.h"

#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace bulwark {

void ScrollingTexture::OnEnable() {
    if (!source || source->width <= 0 || source->height <= 0) return;
    if (!texture_) {
        texture_ = std::make_shared<Texture>(*source);
        texture_->name = source->name + " (Scrolling)";
    }
    if (material) material->mainTexture = texture_;
    Write(0);
}

void ScrollingTexture::Write(int shift) {
    if (!texture_ || shift == shift_) return;
    const size_t row = static_cast<size_t>(source->width) * 4;
    const int h = source->height;
    // Row y takes source row y + shift, so with 4 rows and shift 1 the copy holds rows 1, 2, 3, 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(&texture_->rgba[static_cast<size_t>(y) * row],
                    &source->rgba[static_cast<size_t>((y + shift) % h) * row], row);
    shift_ = shift;
    ++texture_->version;
}

void ScrollingTexture::Update() {
    if (!texture_) return;
    const float h = static_cast<float>(source->height);
    offset_ = std::fmod(offset_ + speed * world().time().deltaTime, h);
    // fmod keeps the sign, so a negative speed needs this: -0.5 of 64 rows becomes 63.5.
    if (offset_ < 0) offset_ += h;
    // Adding h to a tiny negative offset can round to h itself; the modulo turns that into row 0.
    Write(static_cast<int>(offset_) % source->height);
}

}  // namespace bulwark
