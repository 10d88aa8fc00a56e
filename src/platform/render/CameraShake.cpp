/*
 * Pushes the camera by noise late in the frame and takes the push back before the next one, so it
 * does not build up in the transform. Impulse adds trauma scaled by distance, LateUpdate turns
 * trauma into a push and a roll, and TakeOff reverses them. Update and LateUpdate both call
 * TakeOff; applied_ makes a repeated call do nothing.
 */
#include "platform/render/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace bulwark {

void CameraShake::Awake() {
    // Phases of its own, so the shake draws nothing from the game's seeded random stream.
    uint64_t h = InstanceId() * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL;
    for (float& s : seed_) {
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ULL;
        // The top 24 bits fit a float exactly, giving a phase from 0 up to but not including 100.
        s = static_cast<float>(h >> 40) / static_cast<float>(1ULL << 24) * 100.0f;
    }
}

void CameraShake::AddTrauma(float amount) {
    trauma_ = std::clamp(trauma_ + std::max(0.0f, amount), 0.0f, 1.0f);
}

void CameraShake::Impulse(World& world, const Vec3& at, float strength, float radius) {
    Camera* cam = Camera::main();
    if (!cam || &cam->world() != &world || strength <= 0) return;
    CameraShake* shake = cam->GetComponent<CameraShake>();
    if (!shake || !shake->isActiveAndEnabled()) return;
    const float distance = Vec3::Distance(cam->transform().position(), at);
    // With radius 20, a blast 5 away keeps 0.75 of its strength; a radius of zero or less means no
    // falloff.
    const float falloff = radius > 0 ? std::clamp(1.0f - distance / radius, 0.0f, 1.0f) : 1.0f;
    shake->AddTrauma(strength * falloff);
}

float CameraShake::Noise(int axis) const {
    // Two incommensurate sines per axis: smooth, never quite repeating.
    const float t = time_ * frequency * 2.0f * kPi;
    const float s = seed_[axis];
    return 0.6f * std::sin(t + s) + 0.4f * std::sin(t * 1.73f + s * 2.1f);
}

void CameraShake::TakeOff() {
    if (!applied_) return;
    applied_ = false;
    Transform& t = transform();
    // Something else placed the camera since (a cut, a script): its pose stands as it is.
    if (Vec3::Distance(t.position(), shakenPosition_) > 1e-5f) return;
    // The roll was multiplied on the right, so the opposite roll on the right cancels it.
    t.SetPositionAndRotation(t.position() - offset_, t.rotation() * Quat::Euler(0, 0, -roll_));
}

void CameraShake::OnDisable() {
    TakeOff();
    trauma_ = 0;
    offset_ = {};
    roll_ = 0;
}

void CameraShake::Update() {
    TakeOff();
}

void CameraShake::LateUpdate() {
    TakeOff();
    const float dt = world().time().deltaTime;
    time_ += dt;
    if (trauma_ <= 0) {
        offset_ = {};
        roll_ = 0;
        return;
    }
    // Trauma 0.5 gives 0.25, so with maxRoll 1.5 the roll stays within 0.375 degrees.
    const float amount = trauma_ * trauma_;
    Transform& t = transform();
    offset_ =
        (t.right() * Noise(0) + t.up() * Noise(1) + t.forward() * (0.3f * Noise(2))) * (maxOffset * amount);
    roll_ = maxRoll * amount * Noise(3);
    t.SetPositionAndRotation(t.position() + offset_, t.rotation() * Quat::Euler(0, 0, roll_));
    shakenPosition_ = t.position();
    applied_ = true;
    trauma_ = std::max(0.0f, trauma_ - decay * dt);
}

}  // namespace bulwark
