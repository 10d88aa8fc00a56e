#pragma once
// The on-screen stick ("New Joystick" in the HUD). A touch that begins inside its screen area takes the
// stick; the thumb's offset from where the touch began, over `radius`, gives the two axes (a unit disc).
// On a desktop the keyboard drives it as well (WASD and the arrows) whenever no touch holds it; the
// mouse is the first touch while its left button is held (see Input.h), so a click-drag in the area
// works like a thumb. A gamepad's left stick drives it the same way.
//
// Each axis reports `axisValue` (-1..1 after the dead zone; 0 while the axis or the stick is switched
// off) and `axisSpeedValue` (axisValue x the axis's `speed`). Touches are shared with the touch pad
// through a small claim table, so one finger drives one control.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace bulwark {

// One axis of a stick or pad.
struct JoystickAxis {
    std::string name;
    bool enable = true;  // off: the axis reports 0
    float speed = 1.0f;  // axisSpeedValue = axisValue x speed
    bool invertedAxis = false;
    float deadValue = 0.1f;  // |value| below it reads 0 (sticks only)
    KeyCode positiveKey = KeyCode::None;
    KeyCode negativeKey = KeyCode::None;
    KeyCode positiveAltKey = KeyCode::None;
    KeyCode negativeAltKey = KeyCode::None;

    // Outputs, refreshed each frame tick.
    float axisValue = 0;
    float axisSpeedValue = 0;

    // -1, 0 or 1 from the keys held.
    float KeyValue() const;
    void SetValue(float raw);
    void Clear() { axisValue = axisSpeedValue = 0; }
};

// A screen rectangle in fractions of the screen (origin bottom-left).
struct ScreenArea {
    float x = 0, y = 0, width = 1, height = 1;
    bool ContainsPixel(Vec2 p) const;
};

class Joystick : public Component {
public:
    JoystickAxis axisX{
        "Horizontal",      true, 1.0f, false, 0.1f, KeyCode::D, KeyCode::A, KeyCode::RightArrow,
        KeyCode::LeftArrow};
    JoystickAxis axisY{"Vertical",        true, 1.0f, false, 0.1f, KeyCode::W, KeyCode::S, KeyCode::UpArrow,
                       KeyCode::DownArrow};
    // The enable switch: off releases the thumb and reads 0 on both axes.
    bool activated = true;
    bool visible = true;
    bool useKeyboard = true;
    // The gamepad's left stick drives the stick whenever no touch holds it (and wins over the keys).
    bool useGamepad = true;
    ScreenArea area{0.0f, 0.0f, 0.45f, 0.75f};
    float radius = 110.0f;  // pixels of thumb travel for a full axis

    void SetActivated(bool on);
    bool isTouched() const { return fingerId_ >= 0; }
    // Where the held touch began and where the thumb is now (pixels); the rest position when untouched.
    Vec2 touchOrigin() const { return origin_; }
    Vec2 thumbPosition() const { return thumb_; }
    // The stick as a vector (x right, y forward), length up to 1, before the axis switches.
    Vec2 rawValue() const { return raw_; }

    void Update() override;
    void OnDisable() override;

    // The claim table shared by the on-screen controls: a finger belongs to at most one control.
    static bool ClaimFinger(int fingerId, const void* owner);
    static void ReleaseFinger(int fingerId, const void* owner);
    static bool IsFingerClaimed(int fingerId);
    static void ReleaseAllFingers(const void* owner);

private:
    void ReleaseThumb();
    int fingerId_ = -1;
    Vec2 origin_{};
    Vec2 thumb_{};
    Vec2 raw_{};
};

}  // namespace bulwark
