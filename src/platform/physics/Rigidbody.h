#pragma once
// Rigid bodies: an object (and its child colliders) moved by the physics world.
//
// A dynamic body (isKinematic false) is integrated by the physics step: gravity, forces, velocity and
// contacts move it, and its pose is written to its transform after each step. Moving its transform from
// game code teleports it (velocity kept). A kinematic body follows its transform (or MovePosition and
// MoveRotation); it pushes dynamic bodies but is never pushed. MovePosition/MoveRotation sweep it there
// and hand what it pushes its velocity; moving the transform places it (overlaps are only resolved).
//
// Settings may be made at any time, also while the object is inactive: a body keeps its velocity and
// settings while its object is inactive and carries them into the world when it comes back.
// Angles of angular velocity and torque are radians; rotation constraints freeze world axes.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bulwark {

class PhysicsWorld;
namespace physics_detail {
struct BodySlot;
}

enum class ForceMode {
    Force,           // mass * distance / time^2, applied over the next physics step
    Acceleration,    // distance / time^2, applied over the next step regardless of mass
    Impulse,         // mass * distance / time, a velocity change of impulse / mass, at once
    VelocityChange,  // distance / time, at once regardless of mass
};

// Bit values as the scene data writes them: 116 = FreezePositionY | FreezeRotation.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) &
                                             static_cast<int>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);  // clamped to at least 1e-4
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    // Linear and angular damping per second (0: none).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);

    // World-space velocity. Frozen axes read and write as 0.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& velocity);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& radiansPerSecond);
    // Velocity of a world point fixed to the body.
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    // The body's pose in the physics world (the transform's pose while it is not in a world).
    Vec3 position() const;
    Quat rotation() const;
    // Moves the body to the pose in the next physics tick: a kinematic body sweeps there (pushing dynamic
    // bodies it meets), a dynamic one is placed there. The last request of a tick wins.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    // World-space force or torque; relative variants are in the body's local axes.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPosition, ForceMode mode = ForceMode::Force);

    // A sleeping body is not simulated until something touches it, a force or velocity reaches it, or
    // WakeUp is called.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // True while the body is part of a physics world.
    bool isInWorld() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    // Kept here while the body is not in a world.
    Vec3 velocity_{};
    Vec3 angularVelocity_{};
    bool sleepRequested_ = false;
    PhysicsWorld* world_ = nullptr;
    physics_detail::BodySlot* slot_ = nullptr;
};

}  // namespace bulwark
