/*
 * Accumulates touch movement into yaw and pitch, eases the camera's rotation towards them and then
 * places the camera from that rotation. The suit is turned by the same yaw, but without the
 * easing, so it leads the camera during a turn.
 */
#include "player/GameCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "player/MissionLevel.h"

namespace bulwark {

namespace {

// Critically damped spring step that keeps its speed in `velocity` between calls, so each angle
// needs its own. From 0 towards 10 at rest, with smoothTime 0.12 and dt 0.02, omega is 16.67 and e
// about 0.717, giving about 0.44 and a speed near 39.8.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float next = target + (change + temp) * e;
    // No overshoot past the target.
    if ((target - current > 0) == (next > target)) {
        next = target;
        velocity = dt > 0 ? (next - target) / dt : 0;
    }
    return next;
}

}  // namespace

GameCamera::GameCamera() {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    touchArea = {w / 2.0f, 0, w / 2.0f, h};
}

void GameCamera::Start() {
    if (MissionLevel* level = MissionLevel::Find()) {
        if (Transform* suit = level->GetCurrentPlayer()) {
            target = suit;
            player = suit;
        }
    }
}

void GameCamera::TouchPass(float dt) {
    for (const Touch& t : Input::touches()) {
        if (!touchArea.Contains(t.position)) continue;
        yaw += t.deltaPosition.x * touchSensitivity * dt;
        pitch -= t.deltaPosition.y * touchSensitivity * dt;
    }
}

void GameCamera::LateUpdate() {
    const float dt = Time::deltaTime();
    // Two passes over the touches, so each touch's movement counts twice.
    TouchPass(dt);
    TouchPass(dt);
    // Clamping the stored pitch, not just the goal, means that dragging past a limit builds up no
    // excess to undo.
    pitch = std::clamp(pitch, pitchMinMax.x, pitchMinMax.y);

    const Vec3 goal{pitch, yaw, 0};
    currentRotation = {
        SmoothDamp(currentRotation.x, goal.x, rotationSmoothVelocity.x, rotationSmoothTime, dt),
        SmoothDamp(currentRotation.y, goal.y, rotationSmoothVelocity.y, rotationSmoothTime, dt),
        SmoothDamp(currentRotation.z, goal.z, rotationSmoothVelocity.z, rotationSmoothTime, dt)};
    // The rotation must be set before the position, which is computed from the new forward
    // direction.
    transform().SetEulerAngles(currentRotation);
    if (Transform* t = target.Get())
        transform().SetPosition(t->position() - transform().forward() * dstFromTarget);
    if (Transform* p = player.Get()) {
        const Vec3 e = p->eulerAngles();
        p->SetEulerAngles({e.x, yaw, e.z});
    }
}

}  // namespace bulwark
