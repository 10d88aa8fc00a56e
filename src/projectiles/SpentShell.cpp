#include "projectiles/SpentShell.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace bulwark {

namespace {

// The arc is followed in chords of this many seconds: at most g t^2 / 8 (about 1 cm) off the curve,
// and a handful of rays per flight.
constexpr float kChordSeconds = 0.1f;
// Surfaces at least this upright count as ground a shell can lie on; steeper ones are walls.
constexpr float kGroundNormalY = 0.6f;
// Walls a shell may meet past its bounces before it stops where it is (a corner could trap it).
constexpr int kExtraWallContacts = 4;

}  // namespace

void SpentShell::OnEnable() {
    thrown_ = false;
    resting_ = false;
    contacts_ = 0;
    rays_ = 0;
    age_ = 0;
    const int layer = gameObject().layer();
    const PhysicsWorld& physics = PhysicsWorld::Of(world());
    mask_ = 0;
    for (int other = 0; other < LayerMask::kLayerCount; ++other)
        if (physics.LayersCollide(layer, other)) mask_ |= static_cast<int>(1u << other);
    gravity_ = physics.gravity();
}

void SpentShell::Throw(const Vec3& force, const Vec3& torque) {
    const float tick = world().time().fixedDeltaTime;
    const Transform& t = transform();
    const Quat rotation = t.rotation();
    // A box's inertia in its own axes; the torque turns it about them.
    const Vec3 s = Vec3::Scale(size, t.lossyScale());
    const Vec3 inertia =
        Vec3{s.y * s.y + s.z * s.z, s.x * s.x + s.z * s.z, s.x * s.x + s.y * s.y} * (mass / 12.0f);
    const Vec3 local = rotation.Inverse() * torque;
    const auto turn = [](float a, float i) { return i > 0 ? a / i : 0.0f; };
    Vec3 spin =
        rotation * Vec3{turn(local.x, inertia.x), turn(local.y, inertia.y), turn(local.z, inertia.z)} * tick;
    // A thrown body's spin is capped at a quarter turn per tick (the physics step caps it so), which a
    // light shell's torque reaches at once.
    const float maxSpin = 0.5f * kPi / tick;
    if (const float rate = spin.Length(); rate > maxSpin) spin = spin * (maxSpin / rate);
    Begin(t.position(), rotation, force * (tick / mass), spin);
}

void SpentShell::Begin(const Vec3& position, const Quat& rotation, const Vec3& velocity, const Vec3& spin) {
    thrown_ = true;
    resting_ = false;
    start_ = position;
    startRotation_ = rotation;
    velocity_ = velocity;
    spin_ = spin;
    legTime_ = 0;
    legStartAge_ = age_;
    Plan();
}

Vec3 SpentShell::PositionAt(float t) const {
    return start_ + velocity_ * t + gravity_ * (0.5f * t * t);
}

Quat SpentShell::RotationAt(float t) const {
    const float rate = spin_.Length();
    if (rate <= 0) return startRotation_;
    return Quat::AngleAxis(rate * t * kRad2Deg, spin_ / rate) * startRotation_;
}

float SpentShell::Radius() const {
    const Vec3 s = Vec3::Scale(size, transform().lossyScale());
    return 0.5f * std::min({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

void SpentShell::Plan() {
    contact_ = false;
    const float remaining = std::max(0.0f, lifetime - legStartAge_);
    const float radius = Radius();
    legEnd_ = remaining;
    for (float t = 0; t < remaining; t += kChordSeconds) {
        const float next = std::min(t + kChordSeconds, remaining);
        const Vec3 from = PositionAt(t);
        const Vec3 chord = PositionAt(next) - from;
        const float length = chord.Length();
        if (length <= 1e-5f) continue;
        RaycastHit hit;
        ++rays_;
        // The centre stops a radius short of the surface.
        if (!Physics::Raycast(from, chord / length, hit, length + radius, mask_,
                              QueryTriggerInteraction::Ignore))
            continue;
        const float along = std::clamp((hit.distance - radius) / length, 0.0f, 1.0f);
        legEnd_ = t + (next - t) * along;
        contact_ = true;
        contactPoint_ = hit.point;
        contactNormal_ = hit.normal;
        return;
    }
}

void SpentShell::Bounce() {
    const Vec3 n = contactNormal_;
    const float radius = Radius();
    const Vec3 at = contactPoint_ + n * radius;
    const Vec3 v = velocity_ + gravity_ * legEnd_;
    const Quat rotation = RotationAt(legEnd_);
    const float into = -Vec3::Dot(v, n);
    const Vec3 normal = n * Vec3::Dot(v, n);
    const Vec3 along = v - normal;
    ++contacts_;
    const bool ground = n.y >= kGroundNormalY;
    const bool spent = contacts_ > bounces || into * restitution < restSpeed;
    if ((ground && spent) || contacts_ > bounces + kExtraWallContacts) {
        startRotation_ = rotation;
        Rest(contactPoint_, n);
        return;
    }
    legTime_ -= legEnd_;
    legStartAge_ += legEnd_;
    start_ = at;
    startRotation_ = rotation;
    velocity_ = along * slide - normal * restitution;
    spin_ = spin_ * slide;
    // The rest of this frame's time goes into the new leg.
    Plan();
}

void SpentShell::Rest(const Vec3& point, const Vec3& normal) {
    resting_ = true;
    // On its side: the long axis turned into the surface's plane.
    const Quat r = startRotation_;
    const Vec3 axis = r * Vec3::Up();
    Vec3 flat = Vec3::ProjectOnPlane(axis, normal);
    if (flat.SqrLength() < 1e-6f) flat = Vec3::ProjectOnPlane(r * Vec3::Forward(), normal);
    const Quat lying = flat.SqrLength() < 1e-6f ? r : Quat::FromToRotation(axis, flat.Normalized()) * r;
    transform().SetPositionAndRotation(point + normal * Radius(), lying);
}

void SpentShell::Update() {
    if (resting_) return;
    // Enabled without a throw: it drops from where it was put.
    if (!thrown_) Begin(transform().position(), transform().rotation(), Vec3{}, Vec3{});
    const float dt = world().time().deltaTime;
    legTime_ += dt;
    age_ += dt;
    while (contact_ && legTime_ >= legEnd_) {
        Bounce();
        if (resting_) return;
    }
    transform().SetPositionAndRotation(PositionAt(legTime_), RotationAt(legTime_));
}

}  // namespace bulwark
