#pragma once
// Ease curves, numbered as the game's data numbers them, with the standard Penner equations
// (spring and punch as the option-table library defines them).

#include <optional>
#include <string_view>

namespace bulwark {

enum class EaseType {
    easeInQuad = 0,
    easeOutQuad = 1,
    easeInOutQuad = 2,
    easeInCubic = 3,
    easeOutCubic = 4,
    easeInOutCubic = 5,
    easeInQuart = 6,
    easeOutQuart = 7,
    easeInOutQuart = 8,
    easeInQuint = 9,
    easeOutQuint = 10,
    easeInOutQuint = 11,
    easeInSine = 12,
    easeOutSine = 13,
    easeInOutSine = 14,
    easeInExpo = 15,
    easeOutExpo = 16,
    easeInOutExpo = 17,
    easeInCirc = 18,
    easeOutCirc = 19,
    easeInOutCirc = 20,
    linear = 21,
    spring = 22,
    easeInBounce = 23,
    easeOutBounce = 24,
    easeInOutBounce = 25,
    easeInBack = 26,
    easeOutBack = 27,
    easeInOutBack = 28,
    easeInElastic = 29,
    easeOutElastic = 30,
    easeInOutElastic = 31,
    punch = 32,
};
constexpr int kEaseTypeCount = 33;

// The value between `start` and `end` at progress `t` (0..1) along the curve. Punch shakes around
// `start` with amplitude `end` - `start` and returns to it.
float Ease(EaseType type, float start, float end, float t);
// The curve's progress fraction at `t` (Ease(type, 0, 1, t)).
inline float Ease01(EaseType type, float t) {
    return Ease(type, 0.0f, 1.0f, t);
}

// "easeInQuad", "easeOutCubic", "linear", "spring", "punch" (case-insensitive); nullopt when unknown.
std::optional<EaseType> EaseTypeFromName(std::string_view name);
std::string_view EaseTypeName(EaseType type);
// By number 0..32; nullopt outside.
std::optional<EaseType> EaseTypeFromNumber(int number);

}  // namespace bulwark
