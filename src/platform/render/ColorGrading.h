#pragma once
// A colour grade a camera carries: its picture goes through a full-screen pass that applies the grade,
// mixed with the ungraded picture by `weight` (0: untouched, 1: the whole grade). Scripted moments fade
// the weight in and out; the null backend ignores it.
//
// The grade in order: saturation about the pixel's luminance, contrast about mid grey, brightness as a
// factor, then a multiplying tint. It reduces to one 3x4 colour matrix (ColorGrade::Matrix).

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bulwark {

struct ColorGrade {
    float saturation = 1.0f;  // 0: grey, 1: as is, above 1: richer
    float contrast = 1.0f;    // about mid grey
    float brightness = 1.0f;  // factor after contrast
    Color tint = Color::White();

    // Rows of out = M * (r, g, b, 1) for this grade mixed with the identity by `weight` (clamped 0..1).
    struct Matrix3x4 {
        float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        Color Apply(const Color& c) const;
        bool IsIdentity() const;
    };
    Matrix3x4 Matrix(float weight) const;
};

class ColorGrading : public Component {
public:
    // How much of the grade shows, 0..1.
    float weight = 0.0f;
    ColorGrade grade{};

    // The matrix the backend applies; the identity when the component is off or the weight is 0.
    ColorGrade::Matrix3x4 EffectiveMatrix() const;
};

}  // namespace bulwark
