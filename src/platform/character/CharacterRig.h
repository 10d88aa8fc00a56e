#pragma once
// Poses a character model built of primitives from its animator, after the frame's ticks: the legs and
// arms swing with the walking speed, the body crouches in cover, the legs tuck while in the air or
// flying (the states the game names as flight), the aiming arm follows the right-hand goal and the head the
// look-at goal.
//
// Bones are pivot objects at the joints; limbs hang down their bone's -y axis. Rest rotations are read
// when the rig wakes up.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace bulwark {

class Animator;
enum class AvatarIKGoal;
class Transform;

class CharacterRig : public Component {
public:
    Ref<Transform> hips;
    Ref<Transform> torso;
    Ref<Transform> head;
    Ref<Transform> leftArm;
    Ref<Transform> rightArm;
    Ref<Transform> leftLeg;
    Ref<Transform> rightLeg;
    float strideLength = 1.4f;  // units walked per full step cycle
    float legSwing = 35.0f;     // degrees at full walking speed
    float armSwing = 25.0f;
    float fullSpeed = 4.0f;    // speed of a full swing
    float crouchDrop = 0.35f;  // hips drop in cover
    // Animator states that mean flight, by the start of their names (the game names its own).
    std::vector<std::string> flightStates;

    // Phase of the step cycle in radians (tests and presenters).
    float stepPhase() const { return phase_; }
    float crouch() const { return crouch_; }

    void Awake() override;
    void LateUpdate() override;

private:
    struct Rest {
        Quat rotation{};
        Vec3 position{};
    };
    static Rest RestOf(const Ref<Transform>& t);
    void Pose(const Ref<Transform>& bone, const Rest& rest, const Quat& extra) const;
    // Turns an arm (hanging down its -y axis) towards its hand's goal by the goal's weight.
    void ReachFor(const Animator& a, const Ref<Transform>& bone, AvatarIKGoal goal) const;
    Ref<Animator> animator_;
    Rest hips_, torso_, head_, leftArm_, rightArm_, leftLeg_, rightLeg_;
    float phase_ = 0;
    float crouch_ = 0;
    float tuck_ = 0;
    float fly_ = 0;
};

}  // namespace bulwark
