#pragma once
// Operations of a component class callable by name: delayed calls (Invoke), repeating calls, tween
// start/update/completion calls and animation events all go through this one table per class.
//
//   const NamedOps* Enemy::GetNamedOps() const {
//       static const NamedOps ops = NamedOps(Base::GetNamedOps())
//           .Add("CheckForTarget", &Enemy::CheckForTarget)
//           .Add("SetAlpha", &Enemy::SetAlpha);   // void SetAlpha(float)
//       return &ops;
//   }

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace bulwark {

class Component;
using MessageArg = std::any;

// Reads a call argument as A, converting between the arithmetic types a caller may pass.
template <class A>
A MessageArgAs(const MessageArg& arg) {
    using D = std::decay_t<A>;
    if (const D* v = std::any_cast<D>(&arg)) return *v;
    if constexpr (std::is_arithmetic_v<D>) {
        if (auto v = std::any_cast<int>(&arg)) return static_cast<D>(*v);
        if (auto v = std::any_cast<float>(&arg)) return static_cast<D>(*v);
        if (auto v = std::any_cast<double>(&arg)) return static_cast<D>(*v);
        if (auto v = std::any_cast<bool>(&arg)) return static_cast<D>(*v);
        if (auto v = std::any_cast<int64_t>(&arg)) return static_cast<D>(*v);
    }
    if constexpr (std::is_same_v<D, std::string>) {
        if (auto v = std::any_cast<const char*>(&arg)) return std::string(*v);
    }
    return D{};
}

class NamedOps {
public:
    using Fn = std::function<void(Component&, const MessageArg&)>;

    explicit NamedOps(const NamedOps* parent = nullptr) : parent_(parent) {}

    template <class T>
    NamedOps& Add(std::string name, void (T::*fn)()) {
        ops_[std::move(name)] = [fn](Component& c, const MessageArg&) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    template <class T, class A>
    NamedOps& Add(std::string name, void (T::*fn)(A)) {
        ops_[std::move(name)] = [fn](Component& c, const MessageArg& a) {
            (static_cast<T&>(c).*fn)(MessageArgAs<std::decay_t<A>>(a));
        };
        return *this;
    }
    // Looked up by view: a call by a long name builds no string.
    const Fn* Find(std::string_view name) const {
        auto it = ops_.find(name);
        if (it != ops_.end()) return &it->second;
        return parent_ ? parent_->Find(name) : nullptr;
    }

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    const NamedOps* parent_ = nullptr;
    std::unordered_map<std::string, Fn, NameHash, std::equal_to<>> ops_;
};

}  // namespace bulwark
