#include "platform/input/Joystick.h"

#include "platform/input/Gamepad.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/Screen.h"
#include "platform/core/World.h"

namespace bulwark {

namespace {

std::unordered_map<int, const void*>& Claims() {
    static std::unordered_map<int, const void*> claims;
    return claims;
}

bool Held(KeyCode key) {
    return key != KeyCode::None && Input::GetKey(key);
}

}  // namespace

float JoystickAxis::KeyValue() const {
    float v = 0;
    if (Held(positiveKey) || Held(positiveAltKey)) v += 1;
    if (Held(negativeKey) || Held(negativeAltKey)) v -= 1;
    return v;
}

void JoystickAxis::SetValue(float raw) {
    if (!enable) {
        Clear();
        return;
    }
    float v = invertedAxis ? -raw : raw;
    if (std::fabs(v) < deadValue) v = 0;
    axisValue = v;
    axisSpeedValue = v * speed;
}

bool ScreenArea::ContainsPixel(Vec2 p) const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return p.x >= x * w && p.x <= (x + width) * w && p.y >= y * h && p.y <= (y + height) * h;
}

bool Joystick::ClaimFinger(int fingerId, const void* owner) {
    auto [it, inserted] = Claims().emplace(fingerId, owner);
    return inserted || it->second == owner;
}

void Joystick::ReleaseFinger(int fingerId, const void* owner) {
    auto it = Claims().find(fingerId);
    if (it != Claims().end() && it->second == owner) Claims().erase(it);
}

bool Joystick::IsFingerClaimed(int fingerId) {
    return Claims().count(fingerId) != 0;
}

void Joystick::ReleaseAllFingers(const void* owner) {
    std::erase_if(Claims(), [owner](const auto& entry) { return entry.second == owner; });
}

void Joystick::SetActivated(bool on) {
    activated = on;
    if (!on) {
        ReleaseThumb();
        axisX.Clear();
        axisY.Clear();
    }
}

void Joystick::ReleaseThumb() {
    if (fingerId_ >= 0) ReleaseFinger(fingerId_, this);
    fingerId_ = -1;
    raw_ = {};
    thumb_ = origin_;
}

void Joystick::OnDisable() {
    ReleaseThumb();
    axisX.Clear();
    axisY.Clear();
}

void Joystick::Update() {
    if (!activated) {
        ReleaseThumb();
        axisX.Clear();
        axisY.Clear();
        return;
    }
    bool seen = false;
    for (const Touch& t : Input::touches()) {
        if (fingerId_ < 0 && t.phase == TouchPhase::Began && area.ContainsPixel(t.position) &&
            ClaimFinger(t.fingerId, this)) {
            fingerId_ = t.fingerId;
            origin_ = t.position;
        }
        if (t.fingerId != fingerId_) continue;
        seen = true;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            ReleaseThumb();
            break;
        }
        thumb_ = t.position;
        Vec2 v = (thumb_ - origin_) / std::max(radius, 1.0f);
        if (v.Length() > 1.0f) v = v.Normalized();
        raw_ = v;
    }
    if (fingerId_ >= 0 && !seen) ReleaseThumb();

    if (fingerId_ < 0) {
        raw_ = {};
        if (useKeyboard) {
            Vec2 k{axisX.KeyValue(), axisY.KeyValue()};
            if (k.Length() > 1.0f) k = k.Normalized();
            raw_ = k;
        }
        if (useGamepad)
            if (const Vec2 stick = Gamepad::leftStick(); stick.Length() > 0) raw_ = stick;
    }
    axisX.SetValue(raw_.x);
    axisY.SetValue(raw_.y);
}

}  // namespace bulwark
