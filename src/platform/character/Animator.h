#pragma once
// The character's animator: named parameters (bool, float, int, trigger), layers with weights, one
// state per layer with timed cross-fades, the root-motion flag and inverse-kinematics goals for the
// hands and the head. A rig (CharacterRig) reads it each late tick and poses the model.
//
// A layer's current state changes only when its cross-fade completes, so code that asks "is the
// animator still in the cover pose" sees the old state while the transition out is running.

#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bulwark {

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

// A component on the animator's object that sets the inverse-kinematics goals each frame: the animator
// calls it once a frame (the base layer's pass) after advancing its states, before the rig poses the model.
class AnimatorIKHandler {
public:
    virtual ~AnimatorIKHandler() = default;
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

class Animator : public Component {
public:
    struct Layer {
        std::string name;
        float weight = 1;
        std::string currentState;
        std::string nextState;  // empty: no transition running
        float transitionDuration = 0;
        float transitionTime = 0;
        float stateTime = 0;  // seconds in the current state
    };

    // Moves the character by the animation (the controller scales it); off: the controller moves it.
    bool applyRootMotion = true;
    // Playback speed of every layer.
    float speed = 1;

    Animator();

    // Parameters. Unknown names read as false / 0.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    // Moves the float towards `value` with a critically damped step of `dampTime` seconds.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // A trigger stays set until something consumes it or ResetTrigger clears it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;
    // Reads and clears a trigger.
    bool ConsumeTrigger(std::string_view name);
    // How many times a trigger was set since creation (for presenters and tests).
    int TriggerCount(std::string_view name) const;
    // How many triggers of any name were set since creation: a reader that polls trigger counts
    // looks again only when this moved.
    int triggerGeneration() const { return triggerGeneration_; }

    // Layers. Layer 0 "Base Layer" exists from creation.
    int AddLayer(std::string name, float weight = 1);
    int layerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view name) const;  // -1 when none
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    const Layer* GetLayer(int layer) const;

    // States. CrossFade to the state already current (or already next) changes nothing.
    void CrossFade(std::string_view state, float duration, int layer = 0);
    void Play(std::string_view state, int layer = 0);
    const std::string& GetCurrentStateName(int layer = 0) const;
    bool IsInState(std::string_view state, int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    // 0..1 progress of the running cross-fade (1 when none).
    float TransitionProgress(int layer = 0) const;
    float StateTime(int layer = 0) const;

    // Inverse kinematics.
    void SetIKPosition(AvatarIKGoal goal, const Vec3& position);
    Vec3 GetIKPosition(AvatarIKGoal goal) const;
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    void SetIKRotation(AvatarIKGoal goal, const Quat& rotation);
    Quat GetIKRotation(AvatarIKGoal goal) const;
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    void SetLookAtPosition(const Vec3& position);
    Vec3 lookAtPosition() const { return lookAt_; }
    void SetLookAtWeight(float weight);
    float lookAtWeight() const { return lookAtWeight_; }

    // Advances the cross-fades and state clocks by dt.
    void Advance(float dt);
    // Runs the IK pass of every AnimatorIKHandler on this object.
    void RunIKPass();
    void Update() override;

private:
    // Parameter tables looked up by string_view without building a string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using Table = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

    Layer* LayerAt(int layer);
    // The IK handlers among the object's components, found again only when the component list changes
    // (a cross-cast per component every frame costs more than the pass itself).
    struct SeenComponent {
        const Component* component = nullptr;
        const std::type_info* type = nullptr;
    };
    void RefreshIKHandlers();
    std::vector<SeenComponent> ikSeen_;
    std::vector<Component*> ikHandlerComponents_;
    std::vector<AnimatorIKHandler*> ikHandlers_;
    Table<bool> bools_;
    Table<float> floats_;
    Table<float> floatVelocities_;
    Table<int> ints_;
    Table<bool> triggers_;
    Table<int> triggerCounts_;
    int triggerGeneration_ = 0;
    std::vector<Layer> layers_;
    Vec3 ik_[4]{};
    float ikWeight_[4]{};
    Quat ikRotation_[4]{Quat::Identity(), Quat::Identity(), Quat::Identity(), Quat::Identity()};
    float ikRotationWeight_[4]{};
    Vec3 lookAt_{};
    float lookAtWeight_ = 0;
};

}  // namespace bulwark
