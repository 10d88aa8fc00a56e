#pragma once
// Base of everything the World owns (scene objects and components) and the weak handle to it.
// A Ref<T> reads as null once its object has been destroyed: the game checks "does it still exist"
// everywhere, so a Ref is what code keeps across frames; a raw pointer lives only within a call.

#include <cstdint>
#include <memory>

namespace bulwark {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : life_(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    const std::shared_ptr<LifeToken>& Life() const { return life_; }
    // True once the object has been destroyed (its handles read as null), even before its memory goes.
    // Read from the object itself: the activation of pooled objects asks it of every component, and the
    // shared token is one more cache line away.
    bool IsDestroyed() const { return destroyed_; }
    uint64_t InstanceId() const { return id_; }

protected:
    void MarkDestroyed() {
        destroyed_ = true;
        life_->alive = false;
    }
    void SetInstanceId(uint64_t id) { id_ = id; }
    friend class World;

private:
    std::shared_ptr<LifeToken> life_;
    uint64_t id_ = 0;
    bool destroyed_ = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        Reset(static_cast<T*>(o.Get()));
    }

    T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset(T* p = nullptr) {
        ptr_ = p;
        life_ = p ? static_cast<const Object*>(p)->Life() : nullptr;
    }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace bulwark
