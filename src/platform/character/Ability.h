#pragma once
// Abilities of the rigid-body character controller: components on the character's object that the
// controller starts and stops. The controller keeps them in an ordered list; the position in the list is
// the ability's index (what game code addresses) and its priority (a lower index wins the animator).
//
// Derived abilities override a few operations and call the base operation first:
//   StartAbility()          the ability has just become active
//   GetDestinationState(l)  the animator state the ability wants on layer l ("" for none)
//   AbilityStopped()        the ability has just become inactive
// and optionally the start/stop rules (CanStartAbility, CanStopAbility, ShouldStopAutomatically), the
// per-frame step (UpdateAbility) and the movement hooks (CanMove, OverrideFacing).

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace bulwark {

class Animator;
class GameObject;
class RigidbodyCharacterController;

// The animator layers abilities and items name (the controller creates them in this order).
struct AbilityLayers {
    static constexpr int kBase = 0;
    static constexpr int kUpperBody = 1;
    static constexpr int kLeftArm = 2;
    static constexpr int kRightArm = 3;
    static constexpr int kAdditive = 4;
    static constexpr int kCount = 5;
    static const char* Name(int layer);
};

enum class AbilityStartType {
    Manual,      // only when game code asks
    Automatic,   // the controller tries every frame
    ButtonDown,  // the controller tries when `startKey` goes down
};

enum class AbilityStopType {
    Manual,     // only when game code asks
    Automatic,  // the controller stops it once ShouldStopAutomatically() holds
    Timed,      // the controller stops it `stopDuration` seconds after it started
};

class Ability : public Component {
public:
    AbilityStartType startType = AbilityStartType::Manual;
    AbilityStopType stopType = AbilityStopType::Manual;
    KeyCode startKey = KeyCode::None;
    float stopDuration = 0;
    // Cross-fade of the animator into and out of this ability's states.
    float transitionDuration = 0.2f;

    bool IsActive() const { return active_; }
    // Seconds (game time) since the ability last started; 0 while inactive.
    float ActiveTime() const;
    // Index in the controller's list; -1 before it is listed.
    int Index() const { return index_; }
    RigidbodyCharacterController* controller() const { return controller_.Get(); }
    Animator* animator() const;

    // True while the animator plays this ability's base-layer state: from the end of the cross-fade in
    // until the cross-fade out completes (so briefly after the ability stopped). Without an animator:
    // while active.
    bool HasAnimatorControl() const;

    // Rules.
    virtual bool CanStartAbility() const { return !active_ && isActiveAndEnabled(); }
    virtual bool CanStopAbility() const { return true; }
    virtual bool ShouldStopAutomatically() const { return false; }

    // Overridable operations (derived classes call the base first).
    virtual void StartAbility();
    virtual std::string GetDestinationState(int layer) const { return {}; }
    virtual void AbilityStopped();

    // While active, once per frame tick of the controller.
    virtual void UpdateAbility() {}
    // Movement hooks while active.
    virtual bool CanMove() const { return true; }
    // A facing direction that wins over the movement type's; false to leave facing alone.
    virtual bool OverrideFacing(Vec3& forward) const { return false; }

    // Abilities by class name, for content that builds ability lists from data. Register a factory
    // once; AddByName returns nullptr (and logs) for an unknown name.
    using Factory = std::function<Ability*(GameObject&)>;
    static void RegisterType(std::string name, Factory factory);
    template <class T>
    static void RegisterType(std::string name) {
        RegisterType(std::move(name), [](GameObject& o) -> Ability* { return o.AddComponent<T>(); });
    }
    static bool IsRegistered(std::string_view name);
    static Ability* AddByName(GameObject& object, std::string_view name);

    void OnDestroy() override;

private:
    friend class RigidbodyCharacterController;
    Ref<RigidbodyCharacterController> controller_;
    int index_ = -1;
    bool active_ = false;
    double startTime_ = 0;
    // The base-layer state this ability last asked for while active.
    std::string lastBaseState_;
};

}  // namespace bulwark
