/*
 * Sums one frame's movement from touch, mouse, keys, gamepad and captured look into delta_, then
 * hands it to the two axes. At most one finger is held at a time, claimed through Joystick's
 * table, and each path that lets go of it must also release the claim.
 */
#include "platform/input/TouchPad.h"

#include "platform/core/World.h"
#include "platform/input/Gamepad.h"

namespace bulwark {

void TouchPad::SetActivated(bool on) {
    activated = on;
    if (!on) Release();
}

void TouchPad::Release() {
    if (fingerId_ >= 0) Joystick::ReleaseFinger(fingerId_, this);
    fingerId_ = -1;
    delta_ = {};
    axisX.Clear();
    axisY.Clear();
}

void TouchPad::OnDisable() {
    Release();
}

void TouchPad::Update() {
    if (!activated) {
        Release();
        return;
    }
    delta_ = {};
    bool seen = false;
    for (const Touch& t : Input::touches()) {
        // The claim comes last, so a finger that fails the other tests is not taken from another
        // control.
        if (fingerId_ < 0 && t.phase == TouchPhase::Began && area.ContainsPixel(t.position) &&
            Joystick::ClaimFinger(t.fingerId, this)) {
            fingerId_ = t.fingerId;
        }
        if (t.fingerId != fingerId_) continue;
        seen = true;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            Joystick::ReleaseFinger(fingerId_, this);
            fingerId_ = -1;
            break;
        }
        if (t.phase != TouchPhase::Began) delta_ += t.deltaPosition;
    }
    // The held finger is missing from this frame's touches, so it is let go without an Ended
    // phase.
    if (fingerId_ >= 0 && !seen) {
        Joystick::ReleaseFinger(fingerId_, this);
        fingerId_ = -1;
    }
    if (useMouse && Input::GetMouseButton(1) && !Input::GetMouseButtonDown(1)) delta_ += Input::mouseDelta();
    // Rates become pixels per frame: 600 per second at 1/60 s is 10.
    const float keyStep = keyPixelsPerSecond * Time::unscaledDeltaTime();
    delta_ += Vec2{axisX.KeyValue(), axisY.KeyValue()} * keyStep;
    if (useGamepad) delta_ += Gamepad::rightStick() * (gamepadPixelsPerSecond * Time::unscaledDeltaTime());
    if (useMouseLook && Input::cursorCaptured()) delta_ += Input::lookDelta();

    axisX.SetValue(delta_.x);
    axisY.SetValue(delta_.y);
}

}  // namespace bulwark
