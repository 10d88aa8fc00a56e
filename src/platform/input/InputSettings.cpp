#include "platform/input/InputSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/storage/Preferences.h"

namespace bulwark {
namespace {

constexpr const char* kSensitivityKey = "mouseSensitivity";
constexpr const char* kInvertYKey = "mouseInvertY";
constexpr const char* kFullscreenKey = "fullscreen";

float Clamped(float v) {
    // A damaged store (NaN, a huge number) reads as the neutral sensitivity or its bound.
    if (!std::isfinite(v)) return 1.0f;
    return std::clamp(v, InputSettings::kMinSensitivity, InputSettings::kMaxSensitivity);
}

}  // namespace

float InputSettings::mouseSensitivity() {
    return Clamped(Preferences::GetFloat(kSensitivityKey, 1.0f));
}

void InputSettings::SetMouseSensitivity(float value) {
    Preferences::SetFloat(kSensitivityKey, Clamped(value));
}

bool InputSettings::invertY() {
    return Preferences::GetInt(kInvertYKey, 0) != 0;
}

void InputSettings::SetInvertY(bool on) {
    Preferences::SetInt(kInvertYKey, on ? 1 : 0);
}

bool InputSettings::fullscreen() {
    return Preferences::GetInt(kFullscreenKey, 0) != 0;
}

void InputSettings::SetFullscreen(bool on) {
    Preferences::SetInt(kFullscreenKey, on ? 1 : 0);
}

}  // namespace bulwark
