#pragma once
// The on-screen touch pad ("New TouchPad"): a drag that begins inside its area turns the camera. Each
// axis reports the drag of this frame in pixels as `axisValue` (x right, y up; inverted axes flip it)
// and `axisSpeedValue` = axisValue x speed. On a desktop the mouse is the pad: a left-button drag is
// the first touch (Input.h), and with `useMouse` a right-button drag anywhere counts too; the axis
// keys, when set, turn at `keyPixelsPerSecond`. A gamepad's right stick turns at up to
// `gamepadPixelsPerSecond`, and while the pointer is captured the mouse-look delta turns it as well.

#include "platform/core/Component.h"
#include "platform/input/Joystick.h"

namespace bulwark {

class TouchPad : public Component {
public:
    JoystickAxis axisX{"Horizontal", true, 1.0f, false, 0.0f};
    JoystickAxis axisY{"Vertical", true, 1.0f, false, 0.0f};
    // The enable switch: off releases the finger and reads 0.
    bool activated = true;
    bool useMouse = true;
    ScreenArea area{0.45f, 0.0f, 0.55f, 1.0f};
    float keyPixelsPerSecond = 600.0f;
    bool useGamepad = true;
    float gamepadPixelsPerSecond = 900.0f;
    bool useMouseLook = true;

    void SetActivated(bool on);
    bool isTouched() const { return fingerId_ >= 0; }
    // The drag of this frame in pixels before the axis switches.
    Vec2 delta() const { return delta_; }

    void Update() override;
    void OnDisable() override;

private:
    void Release();
    int fingerId_ = -1;
    Vec2 delta_{};
};

}  // namespace bulwark
