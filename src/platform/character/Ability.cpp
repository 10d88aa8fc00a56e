/*
 * Keeps the timing and animator state of an ability, and a program-wide table of factories by
 * name. StartAbility stores the start time and the wanted base-layer state, which ActiveTime and
 * HasAnimatorControl read later. A name must go through RegisterType before AddByName can build
 * it.
 */
#include "platform/character/Ability.h"

#include <map>

#include "platform/character/Animator.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bulwark {

namespace {

// A function-local static is built on first use, so RegisterType works even during static
// initialisation of another source file.
std::map<std::string, Ability::Factory, std::less<>>& Factories() {
    static std::map<std::string, Ability::Factory, std::less<>> factories;
    return factories;
}

}  // namespace

const char* AbilityLayers::Name(int layer) {
    switch (layer) {
        case kBase:
            return "Base Layer";
        case kUpperBody:
            return "Upper Body Layer";
        case kLeftArm:
            return "Left Arm Layer";
        case kRightArm:
            return "Right Arm Layer";
        case kAdditive:
            return "Additive Layer";
        default:
            return "";
    }
}

float Ability::ActiveTime() const {
    if (!active_) return 0;
    return static_cast<float>(world().time().time - startTime_);
}

Animator* Ability::animator() const {
    return controller_ ? controller_->animator() : GetComponent<Animator>();
}

bool Ability::HasAnimatorControl() const {
    Animator* a = animator();
    if (!a) return active_;
    // A new layer's current state is also empty, so without this test an ability that wants no
    // base state would count as in control.
    if (lastBaseState_.empty()) return false;
    return a->IsInState(lastBaseState_, AbilityLayers::kBase);
}

void Ability::StartAbility() {
    startTime_ = world().time().time;
    // The virtual call runs before a derived StartAbility's own code, so GetDestinationState must
    // not rely on fields set there.
    lastBaseState_ = GetDestinationState(AbilityLayers::kBase);
}

void Ability::AbilityStopped() {}

void Ability::OnDestroy() {
    if (active_ && controller_) controller_->StopAbility(this);
}

void Ability::RegisterType(std::string name, Factory factory) {
    Factories()[std::move(name)] = std::move(factory);
}

bool Ability::IsRegistered(std::string_view name) {
    return Factories().find(name) != Factories().end();
}

Ability* Ability::AddByName(GameObject& object, std::string_view name) {
    auto it = Factories().find(name);
    if (it == Factories().end()) {
        Log::Warning("No ability type named " + std::string(name));
        return nullptr;
    }
    return it->second(object);
}

}  // namespace bulwark
