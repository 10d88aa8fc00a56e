/*
 * Each LateUpdate turns pad input into yaw and pitch, eases the offset and field of view towards
 * what Resolve gives, and ends in Place, which writes the transform and the camera. Yaw and pitch
 * are applied directly; the position can be smoothed on top. ImmediatePosition skips both kinds of
 * easing. The placed_ flag links SetAnchor to the next Place, which then jumps.
 */
#include "platform/character/CameraController.h"

#include <algorithm>
#include <cmath>

#include "platform/character/CameraFraming.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/TouchPad.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace bulwark {

namespace {

// Draws from the enclosing cube until a point falls in the sphere, about two tries on average;
// scaling a cube point instead would favour the corners.
Vec3 RandomInsideUnitSphere() {
    for (;;) {
        Vec3 p{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        if (p.SqrLength() <= 1.0f) return p;
    }
}

float Blend(float from, float to, float t) {
    return from + (to - from) * t;
}

}  // namespace

void CameraController::Awake() {
    camera_ = GetComponent<Camera>();
    // Starts the blend at the rig's own offset, so the first frames don't ease out from the pivot.
    offset_ = lookOffset;
    fov_ = camera_ ? camera_->fieldOfView : fieldOfView;
    const Vec3 e = transform().eulerAngles();
    yaw_ = e.y;
}

void CameraController::SetAnchor(Transform* anchor) {
    anchor_ = anchor;
    // A new anchor may be far away; clearing this makes the next LateUpdate jump there instead of
    // gliding across the level.
    placed_ = false;
    if (!anchor) return;
    if (const CameraFraming* framing = anchor->gameObject().GetComponent<CameraFraming>())
        lookOffset = framing->lookOffset;
}

CameraState* CameraController::FindState(std::string_view name) {
    for (CameraState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

// Reaches just the first state of that name, as AddState doesn't check for duplicates.
bool CameraController::ChangeState(std::string_view name, bool on) {
    CameraState* s = FindState(name);
    if (!s) return false;
    s->active = on;
    return true;
}

bool CameraController::IsStateActive(std::string_view name) const {
    for (const CameraState& s : states)
        if (s.name == name) return s.active;
    return false;
}

// The returned reference, like a pointer from FindState, holds only until the vector next grows.
CameraState& CameraController::AddState(CameraState state) {
    states.push_back(std::move(state));
    return states.back();
}

void CameraController::SetYawPitch(float yaw, float pitch) {
    yaw_ = yaw;
    pitch_ = pitch;
}

CameraController::Resolved CameraController::Resolve() const {
    Resolved r{lookOffset, fieldOfView, minPitch, maxPitch, turnScale};
    // With two active states setting a field of view of 50 and then 40, the result is 40; values a
    // state leaves unset fall through.
    for (const CameraState& s : states) {
        if (!s.active) continue;
        if (s.lookOffset) r.offset = *s.lookOffset;
        if (s.fieldOfView) r.fov = *s.fieldOfView;
        if (s.minPitch) r.minPitch = *s.minPitch;
        if (s.maxPitch) r.maxPitch = *s.maxPitch;
        if (s.turnScale) r.turnScale = *s.turnScale;
    }
    return r;
}

Vec3 CameraController::TargetPosition() const {
    const Transform* a = anchor_.Get();
    const Vec3 pivot = a ? a->position() : transform().position();
    return pivot + Quat::Euler(pitch_, yaw_, 0) * offset_;
}

void CameraController::ImmediatePosition(const Quat& characterRotation) {
    yaw_ = characterRotation.EulerAngles().y;
    ImmediatePosition();
}

void CameraController::ImmediatePosition() {
    const Resolved r = Resolve();
    offset_ = r.offset;
    fov_ = r.fov;
    // Zero time leaves shakeTime as it is, though a running shake still moves this placement.
    Place(0, true);
}

void CameraController::Place(float dt, bool immediate) {
    const Transform* a = anchor_.Get();
    const Vec3 pivot = a ? a->position() : transform().position();
    Vec3 target = TargetPosition();
    // Sweeps a 0.2 sphere from the pivot outwards: with the target 3 away, a hit at 1.2 places the
    // camera at 1.2, and a hit at 0.1 at the 0.3 minimum.
    if (avoidObstructions && a) {
        const Vec3 d = target - pivot;
        const float length = d.Length();
        RaycastHit hit;
        if (length > 0.01f && Physics::SphereCast(pivot, 0.2f, d / length, hit, length, obstructionLayers,
                                                  QueryTriggerInteraction::Ignore))
            target = pivot + d / length * std::max(0.3f, hit.distance);
    }
    if (shakeTime > 0) {
        target += RandomInsideUnitSphere() * shakeMagnitude;
        shakeTime -= dt;
    }
    Vec3 position = target;
    if (!immediate && placed_ && positionSmoothing > 0) {
        // After positionSmoothing seconds, 1 - e^-3, or about 95% of the gap, is closed, whatever
        // the frame rate.
        const float t = 1.0f - std::exp(-dt * 3.0f / positionSmoothing);
        position = Vec3::LerpUnclamped(transform().position(), target, t);
    }
    transform().SetPositionAndRotation(position, Quat::Euler(pitch_, yaw_, 0));
    if (Camera* c = camera_.Get()) c->fieldOfView = fov_;
    placed_ = true;
}

void CameraController::LateUpdate() {
    const float dt = Time::deltaTime();
    const Resolved r = Resolve();
    if (TouchPad* pad = lookInput.Get()) {
        yaw_ += pad->axisX.axisSpeedValue * degreesPerUnit * r.turnScale;
        pitch_ -= pad->axisY.axisSpeedValue * degreesPerUnit * r.turnScale;
    }
    // Clamped after the input, so a state with tighter limits also pulls in a pitch set earlier.
    pitch_ = std::clamp(pitch_, r.minPitch, r.maxPitch);
    yaw_ = std::fmod(yaw_, 360.0f);
    const float t = stateBlendTime > 0 ? 1.0f - std::exp(-dt * 3.0f / stateBlendTime) : 1.0f;
    offset_ = Vec3::LerpUnclamped(offset_, r.offset, t);
    fov_ = Blend(fov_, r.fov, t);
    Place(dt, !placed_);
}

}  // namespace bulwark
