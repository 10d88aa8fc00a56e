/*
 * Gives a component its on/off switch, timed calls and printable name, with the World doing the
 * scheduling. A delayed call is an entry in the world's list that holds a weakly typed pair: the
 * target component and an operation name. CallNamed looks such a name up in the class's own table.
 * Scheduling uses the world pointer set on attachment, so it cannot come earlier.
 */
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bulwark {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || IsDestroyed()) return;
    enabled_ = enabled;
    // Before Awake, or under an inactive object, only the switch is stored; no enable or disable
    // work runs.
    if (!awoken_ || !gameObject_->activeInHierarchy()) return;
    if (enabled)
        world().GoLive(*this);
    else
        world().GoDead(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy() && !IsDestroyed();
}

RoutineId Component::StartCoroutine(Routine routine) {
    return world().StartRoutineFor(*this, std::move(routine));
}
void Component::StopCoroutine(RoutineId id) {
    world().StopRoutine(id);
}
void Component::StopAllCoroutines() {
    world().StopRoutinesOf(*this);
}

void Component::Invoke(std::string_view op, float delay) {
    World& w = world();
    // The due time is absolute game time: a delay of 2 asked for at time 10 is stored as 12. The
    // rate of -1 differs from any repeating entry, because InvokeRepeating raises negative rates
    // to 0.
    w.invokes_.push_back({Ref<Component>(this), std::string(op), w.time_.time + delay, -1.0f, false});
}

void Component::InvokeRepeating(std::string_view op, float delay, float rate) {
    World& w = world();
    w.invokes_.push_back(
        {Ref<Component>(this), std::string(op), w.time_.time + delay, rate < 0 ? 0 : rate, false});
}

void Component::CancelInvoke(std::string_view op) {
    for (auto& e : world().invokes_)
        if (e.target == this && e.op == op) e.cancelled = true;
}

void Component::CancelInvoke() {
    for (auto& e : world().invokes_)
        if (e.target == this) e.cancelled = true;
}

bool Component::IsInvoking(std::string_view op) const {
    for (const auto& e : world().invokes_)
        if (!e.cancelled && e.target == this && e.op == op) return true;
    return false;
}

bool Component::IsInvoking() const {
    for (const auto& e : world().invokes_)
        if (!e.cancelled && e.target == this) return true;
    return false;
}

bool Component::CallNamed(std::string_view op, const MessageArg& arg) {
    const NamedOps* ops = GetNamedOps();
    const NamedOps::Fn* fn = ops ? ops->Find(op) : nullptr;
    if (!fn) return false;
    (*fn)(*this, arg);
    return true;
}

uint32_t ComponentClassId(const std::type_info& type) {
    static std::unordered_map<std::type_index, uint32_t> ids;
    // Numbers start at 1, leaving 0 for "not attached yet". A class already listed keeps its
    // number, as try_emplace changes nothing then.
    auto [it, added] = ids.try_emplace(std::type_index(type), static_cast<uint32_t>(ids.size() + 1));
    return it->second;
}

std::string Component::ClassName() const {
    int status = 0;
    // The demangler allocates its result with malloc, hence the free below, which accepts null. If
    // demangling fails, the raw type name is used.
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string cls = status == 0 && demangled ? demangled : typeid(*this).name();
    std::free(demangled);
    // Only the class's own name: "bulwark::(anonymous namespace)::Probe" -> "Probe".
    size_t colon = cls.rfind("::");
    return colon == std::string::npos ? cls : cls.substr(colon + 2);
}

std::string Component::Describe() const {
    return gameObject_->name() + " (" + ClassName() + ")";
}

}  // namespace bulwark
