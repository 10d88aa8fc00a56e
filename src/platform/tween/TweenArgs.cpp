/*
 * Stores a tween's options as a small list of lower-cased keys with variant values, and converts
 * them when read. Each setter and lookup lowers its key first, which makes keys case-insensitive
 * and keeps them unique. The typed getters go through Find and accept several stored types, so a
 * number may be written as int, float, double or bool. A missing key or an unsuitable type gives
 * the caller's fallback, or null or an empty argument where there is none.
 */
#include "platform/tween/TweenArgs.h"

#include <algorithm>
#include <cctype>

namespace bulwark {

namespace {

std::string Lower(std::string_view key) {
    std::string k(key);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& ch : k)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return k;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    // The size test comes first so that the subtraction cannot wrap for a short key.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Numbers of any stored arithmetic kind.
bool AsFloat(const TweenValue& v, float& out) {
    // `out` is written only on success; text, enum values and wrapped arguments are not taken as
    // numbers.
    if (auto p = std::get_if<float>(&v))
        out = *p;
    else if (auto p = std::get_if<double>(&v))
        out = static_cast<float>(*p);
    else if (auto p = std::get_if<int>(&v))
        out = static_cast<float>(*p);
    else if (auto p = std::get_if<bool>(&v))
        out = *p ? 1.0f : 0.0f;
    else
        return false;
    return true;
}

}  // namespace

bool TweenArgs::IsTargetKey(std::string_view key) {
    std::string k = Lower(key);
    return EndsWith(k, "target");
}

// A repeated key replaces the value in place, so the last one wins. Pointers from Find point into
// the list and must not be kept across a Set or Remove.
TweenArgs& TweenArgs::Set(std::string_view key, TweenValue value) {
    std::string k = Lower(key);
    for (auto& [name, v] : entries_)
        if (name == k) {
            v = std::move(value);
            return *this;
        }
    entries_.emplace_back(std::move(k), std::move(value));
    return *this;
}

TweenArgs& TweenArgs::Set(std::string_view key, GameObject* object) {
    // A target is held as a Ref, which can tell later that the object was destroyed. Under any
    // other key the plain pointer is kept, as an argument to pass on.
    if (IsTargetKey(key)) return Set(key, TweenValue(Ref<GameObject>(object)));
    return Set(key, TweenValue(MessageArg(object)));
}

const TweenValue* TweenArgs::Find(std::string_view key) const {
    std::string k = Lower(key);
    for (const auto& [name, v] : entries_)
        if (name == k) return &v;
    return nullptr;
}

bool TweenArgs::Has(std::string_view key) const {
    return Find(key) != nullptr;
}

void TweenArgs::Remove(std::string_view key) {
    std::string k = Lower(key);
    std::erase_if(entries_, [&](const auto& e) { return e.first == k; });
}

float TweenArgs::GetFloat(std::string_view key, float fallback) const {
    const TweenValue* v = Find(key);
    float f = fallback;
    if (v && AsFloat(*v, f)) return f;
    return fallback;
}

bool TweenArgs::GetBool(std::string_view key, bool fallback) const {
    const TweenValue* v = Find(key);
    if (!v) return fallback;
    if (auto p = std::get_if<bool>(v)) return *p;
    float f = 0;
    if (AsFloat(*v, f)) return f != 0;
    // Any text other than "true", in whatever case, reads as false and does not give the fallback.
    if (auto p = std::get_if<std::string>(v)) return Lower(*p) == "true";
    return fallback;
}

std::string TweenArgs::GetString(std::string_view key, std::string fallback) const {
    const TweenValue* v = Find(key);
    if (!v) return fallback;
    if (auto p = std::get_if<std::string>(v)) return *p;
    return fallback;
}

Vec3 TweenArgs::GetVec3(std::string_view key, Vec3 fallback) const {
    const TweenValue* v = Find(key);
    if (!v) return fallback;
    if (auto p = std::get_if<Vec3>(v)) return *p;
    if (auto p = std::get_if<Vec2>(v)) return {p->x, p->y, 0};
    return fallback;
}

Color TweenArgs::GetColor(std::string_view key, Color fallback) const {
    const TweenValue* v = Find(key);
    if (!v) return fallback;
    if (auto p = std::get_if<Color>(v)) return *p;
    return fallback;
}

GameObject* TweenArgs::GetObject(std::string_view key) const {
    const TweenValue* v = Find(key);
    if (!v) return nullptr;
    if (auto p = std::get_if<Ref<GameObject>>(v)) return p->Get();
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so an
    // argument holding something else ends in the null return.
    if (auto p = std::get_if<MessageArg>(v))
        if (auto g = std::any_cast<GameObject*>(p)) return *g;
    return nullptr;
}

EaseType TweenArgs::GetEase(std::string_view key, EaseType fallback) const {
    const TweenValue* v = Find(key);
    if (!v) return fallback;
    if (auto p = std::get_if<EaseType>(v)) return *p;
    if (auto p = std::get_if<std::string>(v)) return EaseTypeFromName(*p).value_or(fallback);
    float f = 0;
    // The fraction is cut off before the range check: 21.9 becomes 21, linear, while 33 is out of
    // range and gives the fallback.
    if (AsFloat(*v, f)) return EaseTypeFromNumber(static_cast<int>(f)).value_or(fallback);
    if (auto p = std::get_if<MessageArg>(v)) {
        if (auto e = std::any_cast<EaseType>(p)) return *e;
    }
    return fallback;
}

LoopType TweenArgs::GetLoop(std::string_view key, LoopType fallback) const {
    const TweenValue* v = Find(key);
    if (!v) return fallback;
    if (auto p = std::get_if<LoopType>(v)) return *p;
    if (auto p = std::get_if<std::string>(v)) {
        std::string s = Lower(*p);
        if (s == "none") return LoopType::none;
        if (s == "loop") return LoopType::loop;
        if (s == "pingpong") return LoopType::pingPong;
    }
    float f = 0;
    // The range is tested before the cast, so 1.9 becomes 1, loop, but 2.5 gives the fallback.
    // Unknown text also ends here, since it is not a number.
    if (AsFloat(*v, f) && f >= 0 && f <= 2) return static_cast<LoopType>(static_cast<int>(f));
    return fallback;
}

// Keeps the stored type, so an int arrives as an int and the receiver must ask for that type. A
// Ref is unwrapped, so object arguments arrive as a plain GameObject pointer.
MessageArg TweenArgs::GetArg(std::string_view key) const {
    const TweenValue* v = Find(key);
    if (!v) return {};
    return std::visit(
        [](const auto& x) -> MessageArg {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, MessageArg>)
                return x;
            else if constexpr (std::is_same_v<T, Ref<GameObject>>)
                return MessageArg(x.Get());
            else
                return MessageArg(x);
        },
        *v);
}

}  // namespace bulwark
