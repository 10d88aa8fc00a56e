/*
 * Stores named parameters, state layers and inverse-kinematics goals, and steps them in Update.
 * Advance moves the layer clocks and completes cross-fades before RunIKPass calls the handlers, so
 * they see this frame's states. CrossFade only queues a next state, which Advance later makes
 * current, while Play switches at once. States are plain names that are not checked against a
 * list. A layer index out of range reads as a neutral value and is ignored on writes.
 */
#include "platform/character/Animator.h"

#include <algorithm>

#include "platform/core/World.h"

namespace bulwark {

namespace {

template <class Map, class V>
V Lookup(const Map& map, std::string_view name, V fallback) {
    auto it = map.find(name);
    return it == map.end() ? fallback : it->second;
}

template <class Map, class V>
void Store(Map& map, std::string_view name, V value) {
    // Finding by string_view first means a string key is built only when a name is stored for the
    // first time.
    auto it = map.find(name);
    if (it != map.end())
        it->second = value;
    else
        map.emplace(std::string(name), value);
}

// The value indexes the four-element goal arrays, so a new enumerator needs larger arrays.
int GoalIndex(AvatarIKGoal goal) {
    return static_cast<int>(goal);
}

}  // namespace

Animator::Animator() {
    layers_.push_back(Layer{"Base Layer", 1, "", "", 0, 0, 0});
}

void Animator::SetBool(std::string_view name, bool value) {
    Store(bools_, name, value);
}
bool Animator::GetBool(std::string_view name) const {
    return Lookup(bools_, name, false);
}
void Animator::SetFloat(std::string_view name, float value) {
    Store(floats_, name, value);
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    if (dampTime <= 0 || deltaTime <= 0) {
        SetFloat(name, value);
        return;
    }
    // Critically damped spring (the usual smooth-damp step).
    float current = GetFloat(name);
    // The spring's velocity is kept per name between calls, which is what makes the motion smooth
    // from frame to frame.
    float velocity = Lookup(floatVelocities_, name, 0.0f);
    float omega = 2.0f / dampTime;
    float x = omega * deltaTime;
    // This polynomial stands in for exp(-x) and stays between 0 and 1 for positive x, so a long
    // frame cannot blow the spring up. Going from 0 to 1 at rest, with dampTime 0.2 and deltaTime
    // 0.02, omega is 10, x is 0.2, e is about 0.819 and the first step reaches about 0.017.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - value;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float next = value + (change + temp) * e;
    Store(floatVelocities_, name, velocity);
    Store(floats_, name, next);
}
float Animator::GetFloat(std::string_view name) const {
    return Lookup(floats_, name, 0.0f);
}
void Animator::SetInteger(std::string_view name, int value) {
    Store(ints_, name, value);
}
int Animator::GetInteger(std::string_view name) const {
    return Lookup(ints_, name, 0);
}
void Animator::SetTrigger(std::string_view name) {
    Store(triggers_, name, true);
    // The count and the generation rise even if the trigger is already set, and neither falls when
    // it is consumed or reset. Two sets before one consume leave a single true to consume but a
    // count of 2.
    Store(triggerCounts_, name, Lookup(triggerCounts_, name, 0) + 1);
    ++triggerGeneration_;
}
void Animator::ResetTrigger(std::string_view name) {
    Store(triggers_, name, false);
}
bool Animator::GetTrigger(std::string_view name) const {
    return Lookup(triggers_, name, false);
}
bool Animator::ConsumeTrigger(std::string_view name) {
    auto it = triggers_.find(name);
    if (it == triggers_.end() || !it->second) return false;
    it->second = false;
    return true;
}
int Animator::TriggerCount(std::string_view name) const {
    return Lookup(triggerCounts_, name, 0);
}

int Animator::AddLayer(std::string name, float weight) {
    layers_.push_back(Layer{std::move(name), std::clamp(weight, 0.0f, 1.0f), "", "", 0, 0, 0});
    return layerCount() - 1;
}
int Animator::GetLayerIndex(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == name) return static_cast<int>(i);
    return -1;
}
float Animator::GetLayerWeight(int layer) const {
    const Layer* l = GetLayer(layer);
    return l ? l->weight : 0.0f;
}
void Animator::SetLayerWeight(int layer, float weight) {
    if (Layer* l = LayerAt(layer)) l->weight = std::clamp(weight, 0.0f, 1.0f);
}
// The pointer leads into layers_, so AddLayer can invalidate it; fetch it again after adding a
// layer.
const Animator::Layer* Animator::GetLayer(int layer) const {
    if (layer < 0 || layer >= layerCount()) return nullptr;
    return &layers_[static_cast<size_t>(layer)];
}
Animator::Layer* Animator::LayerAt(int layer) {
    if (layer < 0 || layer >= layerCount()) return nullptr;
    return &layers_[static_cast<size_t>(layer)];
}

void Animator::CrossFade(std::string_view state, float duration, int layer) {
    Layer* l = LayerAt(layer);
    if (!l) return;
    // Compares with where the layer is heading. While A fades to B, asking for B again returns
    // here and keeps the fade's progress, but asking for A goes on to the cancel below.
    if (l->nextState.empty() ? l->currentState == state : l->nextState == state) return;
    // Coming after the test above, an instant fade to the state already current leaves its clock
    // running, whereas a direct Play restarts it.
    if (duration <= 0) {
        Play(state, layer);
        return;
    }
    // Fading back to the current state cancels the running transition.
    if (!l->nextState.empty() && l->currentState == state) {
        // stateTime is left alone, since the current state never stopped being current.
        l->nextState.clear();
        l->transitionTime = 0;
        return;
    }
    // A running fade to another state is replaced. If A is fading to B when C is asked for, A
    // stays current, the fade time restarts at 0 and B never becomes current.
    l->nextState = std::string(state);
    l->transitionDuration = duration;
    l->transitionTime = 0;
}
void Animator::Play(std::string_view state, int layer) {
    Layer* l = LayerAt(layer);
    if (!l) return;
    l->currentState = std::string(state);
    l->nextState.clear();
    l->transitionTime = 0;
    l->stateTime = 0;
}
const std::string& Animator::GetCurrentStateName(int layer) const {
    // The function returns a reference, so the empty name for a bad layer needs storage that
    // outlives the call.
    static const std::string none;
    const Layer* l = GetLayer(layer);
    return l ? l->currentState : none;
}
bool Animator::IsInState(std::string_view state, int layer) const {
    const Layer* l = GetLayer(layer);
    return l && l->currentState == state;
}
bool Animator::IsInTransition(int layer) const {
    const Layer* l = GetLayer(layer);
    return l && !l->nextState.empty();
}
float Animator::TransitionProgress(int layer) const {
    const Layer* l = GetLayer(layer);
    // The duration test also guards the division below.
    if (!l || l->nextState.empty() || l->transitionDuration <= 0) return 1.0f;
    return std::clamp(l->transitionTime / l->transitionDuration, 0.0f, 1.0f);
}
float Animator::StateTime(int layer) const {
    const Layer* l = GetLayer(layer);
    return l ? l->stateTime : 0.0f;
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& position) {
    ik_[GoalIndex(goal)] = position;
}
Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    return ik_[GoalIndex(goal)];
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    ikWeight_[GoalIndex(goal)] = std::clamp(weight, 0.0f, 1.0f);
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return ikWeight_[GoalIndex(goal)];
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& rotation) {
    ikRotation_[GoalIndex(goal)] = rotation;
}
Quat Animator::GetIKRotation(AvatarIKGoal goal) const {
    return ikRotation_[GoalIndex(goal)];
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    ikRotationWeight_[GoalIndex(goal)] = std::clamp(weight, 0.0f, 1.0f);
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return ikRotationWeight_[GoalIndex(goal)];
}
void Animator::SetLookAtPosition(const Vec3& position) {
    lookAt_ = position;
}
void Animator::SetLookAtWeight(float weight) {
    lookAtWeight_ = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::Advance(float dt) {
    // Speed scales fades as well as state clocks: at speed 2 a fade of 0.2 seconds completes in
    // 0.1, and at 0 both stand still.
    float step = dt * speed;
    for (Layer& l : layers_) {
        l.stateTime += step;
        if (l.nextState.empty()) continue;
        l.transitionTime += step;
        // Time past the end of the fade is dropped. With a duration of 0.2 and steps of 0.15, the
        // second step reaches 0.3, and the new state still starts at 0.
        if (l.transitionTime >= l.transitionDuration) {
            l.currentState = std::move(l.nextState);
            // A moved-from string has unspecified contents, and an empty nextState is what marks
            // that no transition is running, so it must be cleared explicitly.
            l.nextState.clear();
            l.transitionTime = 0;
            l.stateTime = 0;
        }
    }
}

void Animator::RefreshIKHandlers() {
    const auto& components = gameObject().components();
    bool same = ikSeen_.size() == components.size();
    for (size_t i = 0; same && i < components.size(); ++i) {
        const Component* c = components[i].get();
        // The type is compared as well as the address, because a new component may be allocated
        // where a destroyed one stood. Order counts too, so a reordered list is rebuilt.
        same = ikSeen_[i].component == c && ikSeen_[i].type == &typeid(*c);
    }
    if (same) return;
    ikSeen_.clear();
    ikHandlerComponents_.clear();
    ikHandlers_.clear();
    for (const auto& c : components) {
        const Component& component = *c;
        ikSeen_.push_back({&component, &typeid(component)});
        if (auto* handler = dynamic_cast<AnimatorIKHandler*>(c.get())) {
            // Pushed in step with ikHandlers_: the same index gives the component for the enabled
            // check and the handler to call.
            ikHandlerComponents_.push_back(c.get());
            ikHandlers_.push_back(handler);
        }
    }
}

void Animator::RunIKPass() {
    // Must come before the loop, so that pointers to components removed since the last pass are
    // dropped before they are used.
    RefreshIKHandlers();
    for (size_t i = 0; i < ikHandlers_.size(); ++i)
        if (ikHandlerComponents_[i]->isActiveAndEnabled()) ikHandlers_[i]->OnAnimatorIK(0);
}

void Animator::Update() {
    Advance(Time::deltaTime());
    RunIKPass();
}

}  // namespace bulwark
