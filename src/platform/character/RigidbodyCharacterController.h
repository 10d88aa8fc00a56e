#pragma once
// A rigid-body character: a capsule on a dynamic Rigidbody (rotation frozen) that walks relative to the
// camera, turns, checks the ground, jumps, and hands control to an ordered list of abilities.
//
// Speed. With root motion on, the walk speed is `moveSpeed` x the root-motion speed multiplier (the
// animation's own pace, which game code scales); with root motion off (flight, scripted moves) the
// character moves at `motorSpeed`. The stick (a Joystick, or SetInputVector) is read every frame tick;
// the body is driven in the physics tick.
//
// Movement types. Combat: the character faces where the camera looks while it moves or aims and
// strafes (the first type, the default). Adventure: it turns towards where it walks.
//
// Animator. Every frame the controller writes "Forward", "Horizontal" (stick relative to the facing,
// -1..1), "Speed" (planar units per second), "Moving", "Aim" and "Grounded", and resolves each layer's
// state: the first active ability (in list order) with a destination state on that layer wins, else
// the layer's default ("Movement" on the base layer, "Aim" on the upper body while aiming). While
// aiming, the right-hand and look-at goals point at the aim point.

#include <string>
#include <vector>

#include "platform/character/Ability.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace bulwark {

class Animator;
class CapsuleCollider;
class Joystick;
class Rigidbody;
class Transform;

enum class MovementType { Combat, Adventure };

class RigidbodyCharacterController : public Component {
public:
    // Designer values.
    float moveSpeed = 4.0f;
    float motorSpeed = 4.0f;
    float acceleration = 24.0f;    // planar units per second per second
    float rotationSpeed = 540.0f;  // degrees per second
    float jumpSpeed = 6.0f;
    float groundCheckDistance = 0.25f;
    int groundLayers = ~(1 << 2);  // everything but "Ignore Raycast"
    float aimDistance = 60.0f;     // how far ahead the aim point lies when nobody sets one
    // The camera the stick is relative to (the main camera when empty).
    Ref<Transform> lookSource;
    // The on-screen stick; when set its axes drive the input vector.
    Ref<Joystick> joystick;

    // Root motion.
    float rootMotionSpeedMultiplier() const { return rootMotionSpeedMultiplier_; }
    void SetRootMotionSpeedMultiplier(float m) { rootMotionSpeedMultiplier_ = m; }
    bool useRootMotion() const { return useRootMotion_; }
    void SetUseRootMotion(bool on);

    MovementType movementType() const { return movementType_; }
    void SetMovementType(MovementType type) { movementType_ = type; }

    // Aim: turn to the camera, raise the weapon arm.
    bool aiming() const { return aim_; }
    void SetAim(bool aim) { aim_ = aim; }
    // Overrides the aim point for the next frame tick (default: aimDistance along the camera's view).
    void SetAimPoint(const Vec3& point);
    Vec3 aimPoint() const { return aimPoint_; }

    // The stick: x right, y forward, length up to 1.
    Vec2 inputVector() const { return input_; }
    void SetInputVector(Vec2 input);

    bool grounded() const { return grounded_; }
    Vec3 velocity() const;
    // The planar direction the character walks towards this tick (world space, length 0..1).
    Vec3 moveDirection() const { return moveDirection_; }

    // Abilities, in list order. Empty slots are allowed (an ability the content could not make).
    void AddAbility(Ability* ability);
    int abilityCount() const { return static_cast<int>(abilities_.size()); }
    Ability* AbilityAt(int index) const;
    bool TryStartAbility(Ability* ability);
    bool TryStartAbility(int index) { return TryStartAbility(AbilityAt(index)); }
    // Starts without asking CanStartAbility (an active ability stays as it is).
    void StartAbility(Ability* ability);
    void StartAbility(int index) { StartAbility(AbilityAt(index)); }
    bool TryStopAbility(Ability* ability);
    bool TryStopAbility(int index) { return TryStopAbility(AbilityAt(index)); }
    // Stops without asking CanStopAbility.
    void StopAbility(Ability* ability);
    void StopAbility(int index) { StopAbility(AbilityAt(index)); }
    bool IsActive(int index) const;
    bool HasAnimatorControl(int index) const;

    Animator* animator() const;
    Rigidbody* body() const;
    CapsuleCollider* capsule() const;

    // Turns the character at once (cut-scenes, spawning).
    void SetRotationImmediate(const Quat& rotation);

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    Vec3 CameraRelative(Vec2 input) const;
    void CheckGround();
    void ResolveAnimatorStates();
    void WriteAnimator(float dt);

    float rootMotionSpeedMultiplier_ = 1.0f;
    bool useRootMotion_ = true;
    MovementType movementType_ = MovementType::Combat;
    bool aim_ = false;
    bool aimPointSet_ = false;
    Vec3 aimPoint_{};
    Vec2 input_{};
    Vec3 moveDirection_{};
    Vec3 planarVelocity_{};
    bool grounded_ = true;
    float ikWeight_ = 0;
    std::vector<Ref<Ability>> abilities_;
    Ref<Animator> animator_;
    Ref<Rigidbody> body_;
    Ref<CapsuleCollider> capsule_;
};

}  // namespace bulwark
