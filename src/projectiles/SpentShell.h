#pragma once
// A spent cartridge shell: cosmetic, with no physics body. Thrown, it flies the arc a body of `mass`
// would (the physics world's gravity, the throw's force and torque turned into velocity and spin),
// finds where that arc meets the level with rays cast along it when it is thrown and after each bounce
// (never per frame), bounces at most `bounces` times off the ground, then lies still until its object is
// handed back. It meets only the layers its own layer collides with, so it passes through bodies and
// shots as the layer matrix says. Activated without a throw, it drops from where it stands.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bulwark {

class SpentShell : public Component {
public:
    // Local box of the shell before its object's scale; its shortest side is what it rests on.
    Vec3 size{0.05f, 0.12f, 0.05f};
    float mass = 0.02f;
    // Share of the speed into a surface kept at a bounce, and of the speed along it.
    float restitution = 0.3f;
    float slide = 0.6f;
    int bounces = 2;
    // A bounce that would leave the ground slower than this ends the flight there.
    float restSpeed = 0.4f;
    // Longest flight looked ahead for (the shell's life).
    float lifetime = 2.0f;

    // Starts the flight from where the object stands with what `force` and `torque` (world axes) give a
    // body of `mass` over one physics tick.
    void Throw(const Vec3& force, const Vec3& torque);
    bool resting() const { return resting_; }
    // Rays cast since the object was enabled (the cost of its flight).
    int raysCast() const { return rays_; }

    void OnEnable() override;
    void Update() override;

private:
    void Begin(const Vec3& position, const Quat& rotation, const Vec3& velocity, const Vec3& spin);
    // Looks along the arc of the current leg for the first surface it meets.
    void Plan();
    void Bounce();
    void Rest(const Vec3& point, const Vec3& normal);
    Vec3 PositionAt(float t) const;
    Quat RotationAt(float t) const;
    float Radius() const;

    bool thrown_ = false;
    bool resting_ = false;
    Vec3 start_{};
    Quat startRotation_ = Quat::Identity();
    Vec3 velocity_{};
    Vec3 spin_{};  // radians per second, world axes
    Vec3 gravity_{};
    int mask_ = 0;
    float legTime_ = 0;
    float legEnd_ = 0;
    float age_ = 0;  // since enabled
    float legStartAge_ = 0;
    bool contact_ = false;
    Vec3 contactPoint_{};
    Vec3 contactNormal_{};
    int contacts_ = 0;
    int rays_ = 0;
};

}  // namespace bulwark
