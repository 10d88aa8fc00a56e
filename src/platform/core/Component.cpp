#include "platform/core/Component.h"

#include <typeinfo>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bulwark {

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || IsDestroyed()) return;
    enabled_ = enabled;
    if (!awoken_ || !gameObject_->activeInHierarchy()) return;
    if (enabled) world().GoLive(*this);
    else world().GoDead(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy() && !IsDestroyed(); }

RoutineId Component::StartCoroutine(Routine routine) { return world().StartRoutineFor(*this, std::move(routine)); }
void Component::StopCoroutine(RoutineId id) { world().StopRoutine(id); }
void Component::StopAllCoroutines() { world().StopRoutinesOf(*this); }

void Component::Invoke(std::string_view op, float delay) {
    World& w = world();
    w.invokes_.push_back({Ref<Component>(this), std::string(op), w.time_.time + delay, -1.0f, false});
}

void Component::InvokeRepeating(std::string_view op, float delay, float rate) {
    World& w = world();
    w.invokes_.push_back({Ref<Component>(this), std::string(op), w.time_.time + delay, rate < 0 ? 0 : rate, false});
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

std::string Component::Describe() const {
    std::string cls = typeid(*this).name();
    // Strip the mangled namespace prefix ("N7bulwark10ClassNameE" -> "ClassName").
    size_t pos = cls.find("bulwark");
    if (pos != std::string::npos) {
        std::string rest = cls.substr(pos + 7);
        size_t i = 0;
        while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) ++i;
        cls = rest.substr(i);
        if (!cls.empty() && cls.back() == 'E') cls.pop_back();
    }
    return gameObject_->name() + " (" + cls + ")";
}

}  // namespace bulwark
