#pragma once
// The player's desktop-control settings, kept in the preference store: mouse-look sensitivity,
// inverted y, and whether the window is fullscreen.

namespace bulwark {

class InputSettings {
public:
    // Multiplies the mouse-look delta; kept within [kMinSensitivity, kMaxSensitivity].
    static float mouseSensitivity();
    static void SetMouseSensitivity(float value);
    static bool invertY();
    static void SetInvertY(bool on);
    static bool fullscreen();
    static void SetFullscreen(bool on);

    static constexpr float kMinSensitivity = 0.05f;
    static constexpr float kMaxSensitivity = 10.0f;
};

}  // namespace bulwark
