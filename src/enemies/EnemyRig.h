#pragma once
// Poses a primitive-built enemy from its animator after the frame's ticks: legs stride with "speed"
// (each with its own phase), tuck in the "roller" mode and on "jump"; arms reach for the hand IK
// goals by their weights and hang when let go; the whole model falls back or forward when one of
// the death triggers fires, and stands again when the enemy comes back from its pool.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace bulwark {

class Animator;
class Transform;

class EnemyRig : public Component {
public:
    std::vector<Ref<Transform>> legs;
    std::vector<float> legPhases;  // radians, one per leg
    Ref<Transform> leftArm;
    Ref<Transform> rightArm;
    Ref<Transform> hips;
    // Falls on death (pivot at the feet).
    Ref<Transform> model;
    // The first falls back, the others forward.
    std::vector<std::string> deathTriggers;
    float strideLength = 1.2f;
    float legSwing = 30.0f;
    float fullSpeed = 4.0f;
    float rollerTuck = 60.0f;
    float rollerDrop = 0.3f;
    // The hop over an off-mesh link ("jump", root motion on while it lasts): its height and the time
    // of one arc.
    float jumpHeight = 0.8f;
    float jumpTime = 0.6f;

    float fallen() const { return fall_; }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Rest {
        Quat rotation{};
        Vec3 position{};
    };
    // Whether a death trigger fired since the last look (`back`: the first one did).
    bool NewDeath(const Animator& a, bool& back);
    // Poses an arm toward `goal`; returns whether it was left in its rest pose.
    bool ReachFor(Transform& arm, const Rest& rest, const Vec3& goal, float weight) const;

    Ref<Animator> animator_;
    std::vector<Rest> legRest_;
    Rest leftArm_, rightArm_, hips_, model_;
    float phase_ = 0;
    float tuck_ = 0;
    float fall_ = 0;
    float jump_ = 0;  // seconds into the hop
    float fallSign_ = -1;
    std::vector<int> seen_;
    // The animator's trigger generation at the last look: no trigger set since, no death to look for.
    int seenTriggers_ = -1;
    // Parts last left in their rest pose: a standing enemy's rig writes nothing until it moves again
    // (only the rig poses them, so the rest pose stays put).
    bool legsAtRest_ = false;
    bool hipsAtRest_ = false;
    bool leftArmAtRest_ = false;
    bool rightArmAtRest_ = false;
    bool modelAtRest_ = false;
};

}  // namespace bulwark
