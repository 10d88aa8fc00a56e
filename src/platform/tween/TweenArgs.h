#pragma once
// The option table of a tween: string keys to values, as the game writes them.
//
//   Tween::MoveTo(panel, TweenArgs::Hash("x", 0.0f, "time", 0.2f, "easetype", EaseType::linear,
//                                        "islocal", true, "oncomplete", "DeactivatePanel",
//                                        "oncompletetarget", &gameObject(), "oncompleteparams", group));
//
// Keys read (case-insensitive): "position", "x", "y", "z" (targets; unnamed axes stay), "scale",
// "rotation", "amount", "color", "r", "g", "b", "a", "alpha", "from", "to", "time", "speed", "delay",
// "easetype" (EaseType, its number or its name), "looptype" ("none", "loop", "pingPong"), "islocal",
// "ignoretimescale", "name", "includechildren", and the calls "onstart", "onupdate", "oncomplete",
// each with "...target" (scene object receiving the call by name; the tweened object when absent) and
// "...params" (the argument). A call is an operation name, or a function taking the argument.

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/World.h"
#include "platform/tween/Ease.h"

namespace bulwark {

enum class LoopType { none, loop, pingPong };

using TweenCallback = std::function<void(const MessageArg&)>;
using TweenValue = std::variant<std::monostate, bool, int, float, double, std::string, Vec2, Vec3, Color,
                                EaseType, LoopType, Ref<GameObject>, MessageArg, TweenCallback>;

class TweenArgs {
public:
    TweenArgs() = default;

    // Builds a table from key, value pairs.
    template <class... Rest>
    static TweenArgs Hash(Rest&&... rest) {
        static_assert(sizeof...(Rest) % 2 == 0, "Hash takes key, value pairs");
        TweenArgs args;
        args.SetPairs(std::forward<Rest>(rest)...);
        return args;
    }

    TweenArgs& Set(std::string_view key, TweenValue value);
    TweenArgs& Set(std::string_view key, const char* text) { return Set(key, TweenValue(std::string(text))); }
    TweenArgs& Set(std::string_view key, std::string_view text) {
        return Set(key, TweenValue(std::string(text)));
    }
    TweenArgs& Set(std::string_view key, const std::string& text) { return Set(key, TweenValue(text)); }
    TweenArgs& Set(std::string_view key, std::string& text) { return Set(key, TweenValue(text)); }
    TweenArgs& Set(std::string_view key, std::string&& text) { return Set(key, TweenValue(std::move(text))); }
    TweenArgs& Set(std::string_view key, GameObject* object);
    // A component given for a "...target" key names its scene object; for any other key (a
    // "...params" argument) the component pointer itself is passed on.
    template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
    TweenArgs& Set(std::string_view key, T* component) {
        if (IsTargetKey(key))
            return Set(key, component ? &component->gameObject() : static_cast<GameObject*>(nullptr));
        return Set(key, TweenValue(MessageArg(component)));
    }

    // An argument passed on as it is (for "...params").
    TweenArgs& SetArg(std::string_view key, MessageArg arg) { return Set(key, TweenValue(std::move(arg))); }
    // A call given as a function, with or without the argument.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<std::is_invocable_v<D&> || std::is_invocable_v<D&, const MessageArg&>>>
    TweenArgs& Set(std::string_view key, F&& fn) {
        if constexpr (std::is_invocable_v<D&, const MessageArg&>) {
            return Set(key, TweenValue(TweenCallback(std::forward<F>(fn))));
        } else {
            return Set(
                key,
                TweenValue(TweenCallback([f = D(std::forward<F>(fn))](const MessageArg&) mutable { f(); })));
        }
    }

    bool Has(std::string_view key) const;
    const TweenValue* Find(std::string_view key) const;
    void Remove(std::string_view key);
    size_t size() const { return entries_.size(); }

    float GetFloat(std::string_view key, float fallback = 0) const;
    bool GetBool(std::string_view key, bool fallback = false) const;
    std::string GetString(std::string_view key, std::string fallback = {}) const;
    Vec3 GetVec3(std::string_view key, Vec3 fallback = {}) const;
    Color GetColor(std::string_view key, Color fallback = Color::White()) const;
    GameObject* GetObject(std::string_view key) const;  // null when absent or destroyed
    EaseType GetEase(std::string_view key, EaseType fallback) const;
    LoopType GetLoop(std::string_view key, LoopType fallback = LoopType::none) const;
    // The value as a call argument (the stored value itself in a MessageArg).
    MessageArg GetArg(std::string_view key) const;

    static bool IsTargetKey(std::string_view key);

private:
    template <class K, class V, class... Rest>
    void SetPairs(K&& key, V&& value, Rest&&... rest) {
        Set(std::string_view(key), std::forward<V>(value));
        if constexpr (sizeof...(Rest) > 0) SetPairs(std::forward<Rest>(rest)...);
    }
    std::vector<std::pair<std::string, TweenValue>> entries_;  // keys lower-cased
};

}  // namespace bulwark
