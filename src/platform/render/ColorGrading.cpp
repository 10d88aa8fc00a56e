/*
 * Folds a grade into one affine colour matrix, so a pixel costs the same whatever the settings.
 * Matrix builds it, Apply runs it on a colour, and EffectiveMatrix returns the identity instead
 * while the component is off.
 */
#include "platform/render/ColorGrading.h"

#include <algorithm>

namespace bulwark {

namespace {

// Rec. 709 luminance weights: saturation pivots about what the eye reads as brightness.
constexpr float kLuma[3] = {0.2126f, 0.7152f, 0.0722f};

}  // namespace

Color ColorGrade::Matrix3x4::Apply(const Color& c) const {
    const float in[4] = {c.r, c.g, c.b, 1.0f};
    float out[3] = {};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k)
            out[r] += m[r][k] * in[k];
    // Alpha passes through, and the channels are not clamped here.
    return {out[0], out[1], out[2], c.a};
}

bool ColorGrade::Matrix3x4::IsIdentity() const {
    // The comparison is exact, so a matrix off by a rounding error counts as a grade.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k)
            if (m[r][k] != (r == k ? 1.0f : 0.0f)) return false;
    return true;
}

ColorGrade::Matrix3x4 ColorGrade::Matrix(float weight) const {
    Matrix3x4 out;
    const float w = std::clamp(weight, 0.0f, 1.0f);
    if (w <= 0) return out;
    const float tintRgb[3] = {tint.r, tint.g, tint.b};
    // Saturation: s * c + (1 - s) * luma(c), per row.
    float sat[3][3] = {};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            sat[r][k] = (1.0f - saturation) * kLuma[k] + (r == k ? saturation : 0.0f);
    // Contrast about 0.5, then brightness and tint as factors.
    const float offset = 0.5f * (1.0f - contrast);
    for (int r = 0; r < 3; ++r) {
        const float scale = brightness * tintRgb[r];
        float graded[4] = {};
        for (int k = 0; k < 3; ++k)
            graded[k] = scale * contrast * sat[r][k];
        // With contrast 1.5 the offset is -0.25: grey 0.5 becomes 0.75 - 0.25 and stays at 0.5
        // before scaling.
        graded[3] = scale * offset;
        for (int k = 0; k < 4; ++k) {
            const float identity = r == k ? 1.0f : 0.0f;
            // The grade is affine, so blending the matrices equals blending the graded and
            // ungraded colours.
            out.m[r][k] = identity + (graded[k] - identity) * w;
        }
    }
    return out;
}

ColorGrade::Matrix3x4 ColorGrading::EffectiveMatrix() const {
    if (!isActiveAndEnabled()) return {};
    return grade.Matrix(weight);
}

}  // namespace bulwark
