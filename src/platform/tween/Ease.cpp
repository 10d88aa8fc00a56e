/*
 * Turns progress into a value between start and end along a chosen curve, and converts curve types
 * to and from names and numbers. Ease clamps the progress, settles the end point itself and leaves
 * the rest to Curve. The name functions use the type's number as an index into kNames, so the
 * table and the enum must stay in step.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace bulwark {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kTwoPi = 6.28318530717958647692f;

// Four parabolas of equal steepness. 7.5625 is 2.75 squared, so the first reaches c exactly at t =
// 1/2.75; the later ones touch c where they meet and dip to 0.75c, 0.9375c and 0.984375c between.
// At t = 0.5 the second piece gives 0.015625c + 0.75c = 0.765625c.
float BounceOut(float c, float t) {
    if (t < 1 / 2.75f) return c * (7.5625f * t * t);
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return c * (7.5625f * t * t + 0.75f);
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return c * (7.5625f * t * t + 0.9375f);
    }
    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + 0.984375f);
}

// Penner's equations with duration 1: b start, c change, t progress.
float Curve(EaseType type, float b, float c, float t) {
    switch (type) {
        case EaseType::linear:
            return b + c * t;
        case EaseType::easeInQuad:
            return c * t * t + b;
        case EaseType::easeOutQuad:
            return -c * t * (t - 2) + b;
        case EaseType::easeInOutQuad:
            // The in-out curves double t and let each half cover c / 2. At t = 0.75, t becomes 1.5
            // and then 0.5, which gives 0.875c.
            t *= 2;
            if (t < 1) return c / 2 * t * t + b;
            t -= 1;
            return -c / 2 * (t * (t - 2) - 1) + b;
        case EaseType::easeInCubic:
            return c * t * t * t + b;
        case EaseType::easeOutCubic:
            // Moves t to -1..0, so the curve slows towards its end: t = 0.5 gives (-0.125 + 1)c =
            // 0.875c.
            t -= 1;
            return c * (t * t * t + 1) + b;
        case EaseType::easeInOutCubic:
            t *= 2;
            if (t < 1) return c / 2 * t * t * t + b;
            t -= 2;
            return c / 2 * (t * t * t + 2) + b;
        case EaseType::easeInQuart:
            return c * t * t * t * t + b;
        case EaseType::easeOutQuart:
            t -= 1;
            // An even power loses the sign of the shifted t, so the outer minus restores the
            // direction: t = 0.5 gives -(0.0625 - 1)c = 0.9375c.
            return -c * (t * t * t * t - 1) + b;
        case EaseType::easeInOutQuart:
            t *= 2;
            if (t < 1) return c / 2 * t * t * t * t + b;
            t -= 2;
            return -c / 2 * (t * t * t * t - 2) + b;
        case EaseType::easeInQuint:
            return c * t * t * t * t * t + b;
        case EaseType::easeOutQuint:
            t -= 1;
            return c * (t * t * t * t * t + 1) + b;
        case EaseType::easeInOutQuint:
            t *= 2;
            if (t < 1) return c / 2 * t * t * t * t * t + b;
            t -= 2;
            return c / 2 * (t * t * t * t * t + 2) + b;
        case EaseType::easeInSine:
            return -c * std::cos(t * kHalfPi) + c + b;
        case EaseType::easeOutSine:
            return c * std::sin(t * kHalfPi) + b;
        case EaseType::easeInOutSine:
            return -c / 2 * (std::cos(kPi * t) - 1) + b;
        case EaseType::easeInExpo:
            // The power never reaches zero: at t = 0 it would still add c / 1024, so the start is
            // returned outright.
            return t <= 0 ? b : c * std::pow(2.0f, 10 * (t - 1)) + b;
        case EaseType::easeOutExpo:
            return t >= 1 ? b + c : c * (-std::pow(2.0f, -10 * t) + 1) + b;
        case EaseType::easeInOutExpo:
            if (t <= 0) return b;
            if (t >= 1) return b + c;
            t *= 2;
            if (t < 1) return c / 2 * std::pow(2.0f, 10 * (t - 1)) + b;
            t -= 1;
            return c / 2 * (-std::pow(2.0f, -10 * t) + 2) + b;
        case EaseType::easeInCirc:
            // The floor of 0 keeps rounding or a t beyond 1 from giving sqrt a negative argument,
            // and so NaN.
            return -c * (std::sqrt(std::max(0.0f, 1 - t * t)) - 1) + b;
        case EaseType::easeOutCirc:
            t -= 1;
            return c * std::sqrt(std::max(0.0f, 1 - t * t)) + b;
        case EaseType::easeInOutCirc:
            t *= 2;
            if (t < 1) return -c / 2 * (std::sqrt(std::max(0.0f, 1 - t * t)) - 1) + b;
            t -= 2;
            return c / 2 * (std::sqrt(std::max(0.0f, 1 - t * t)) + 1) + b;
        case EaseType::spring: {
            // pow with a negative base and the exponent 2.2 would give NaN, so v must not pass 1.
            float v = std::clamp(t, 0.0f, 1.0f);
            // The power of 1 - v fades the swing out, and at v = 1 the whole expression is exactly
            // 1.
            v = (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1 - v, 2.2f) + v) *
                (1 + 1.2f * (1 - v));
            return b + c * v;
        }
        case EaseType::easeInBounce:
            // The out bounce played backwards: t = 0.5 gives c - 0.765625c = 0.234375c.
            return c - BounceOut(c, 1 - t) + b;
        case EaseType::easeOutBounce:
            return BounceOut(c, t) + b;
        case EaseType::easeInOutBounce:
            // Each half runs a full bounce at half height: t = 0.25 calls BounceOut at 0.5 and
            // gives 0.1171875c.
            if (t < 0.5f) return (c - BounceOut(c, 1 - t * 2)) * 0.5f + b;
            return BounceOut(c, t * 2 - 1) * 0.5f + c * 0.5f + b;
        case EaseType::easeInBack: {
            // s sets how far the curve backs up first: about 0.1c behind the start, near t = 0.42.
            const float s = 1.70158f;
            return c * t * t * ((s + 1) * t - s) + b;
        }
        case EaseType::easeOutBack: {
            const float s = 1.70158f;
            t -= 1;
            return c * (t * t * ((s + 1) * t + s) + 1) + b;
        }
        case EaseType::easeInOutBack: {
            // Each half is scaled by c / 2, so s is raised to give a dip of about 0.2, which
            // halves to the same 0.1c.
            const float s = 1.70158f * 1.525f;
            t *= 2;
            if (t < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
            t -= 2;
            return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
        }
        case EaseType::easeInElastic: {
            if (t <= 0) return b;
            if (t >= 1) return b + c;
            // p is the length of one swing and s a quarter of it. The shift puts the sine at -1
            // when the shifted t is 0, so the formula arrives at exactly b + c.
            const float p = 0.3f, s = p / 4;
            t -= 1;
            return -(c * std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / p)) + b;
        }
        case EaseType::easeOutElastic: {
            if (t <= 0) return b;
            if (t >= 1) return b + c;
            // At t = 0 the sine is -1 and cancels the added c, so the curve sets out from b
            // without a jump.
            const float p = 0.3f, s = p / 4;
            return c * std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / p) + c + b;
        }
        case EaseType::easeInOutElastic: {
            if (t <= 0) return b;
            if (t >= 1) return b + c;
            const float p = 0.3f * 1.5f, s = p / 4;
            // t now runs from -1 to 1; at the middle, t = 0, both formulas give b + c / 2, so the
            // halves join.
            t = t * 2 - 1;
            if (t < 0) return -0.5f * (c * std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / p)) + b;
            return c * std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + c + b;
        }
        case EaseType::punch: {
            // Swings around the start and dies away instead of travelling to b + c: the first
            // crest, near t = 0.075, is about 0.59c high.
            if (t <= 0 || t >= 1) return b;
            const float period = 0.3f;
            return b + c * std::pow(2.0f, -10 * t) * std::sin(t * kTwoPi / period);
        }
    }
    // A type outside the enum falls back to a linear curve.
    return b + c * t;
}

// Each position must equal the number of its EaseType; a type added or moved in the enum needs the
// same change here, or names will select the wrong curve.
constexpr std::array<std::string_view, kEaseTypeCount> kNames = {
    "easeInQuad",     "easeOutQuad",      "easeInOutQuad",  "easeInCubic", "easeOutCubic",  "easeInOutCubic",
    "easeInQuart",    "easeOutQuart",     "easeInOutQuart", "easeInQuint", "easeOutQuint",  "easeInOutQuint",
    "easeInSine",     "easeOutSine",      "easeInOutSine",  "easeInExpo",  "easeOutExpo",   "easeInOutExpo",
    "easeInCirc",     "easeOutCirc",      "easeInOutCirc",  "linear",      "spring",        "easeInBounce",
    "easeOutBounce",  "easeInOutBounce",  "easeInBack",     "easeOutBack", "easeInOutBack", "easeInElastic",
    "easeOutElastic", "easeInOutElastic", "punch"};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: tolower is undefined for a negative char.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

float Ease(EaseType type, float start, float end, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Every curve ends exactly on its target (punch back on its start).
    if (t >= 1) return type == EaseType::punch ? start : end;
    // The change may be negative: easeInQuad from 10 to 4 at t = 0.5 gives -6 * 0.25 + 10 = 8.5.
    return Curve(type, start, end - start, t);
}

std::optional<EaseType> EaseTypeFromName(std::string_view name) {
    for (int i = 0; i < kEaseTypeCount; ++i)
        if (SameIgnoringCase(kNames[static_cast<size_t>(i)], name)) return static_cast<EaseType>(i);
    return std::nullopt;
}

// A number outside the table gives an empty view. The others point to string literals, so they
// stay valid for the whole run.
std::string_view EaseTypeName(EaseType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < kEaseTypeCount ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

std::optional<EaseType> EaseTypeFromNumber(int number) {
    // Checked before the cast, so outside numbers never become an EaseType.
    if (number < 0 || number >= kEaseTypeCount) return std::nullopt;
    return static_cast<EaseType>(number);
}

}  // namespace bulwark
