#pragma once
// The character-controller framework's own object pool, as projectiles and effects see it: two
// questions, whether it made an object and to take that object back. Any pool offering them serves;
// a pool is asked while it is registered (it registers itself while it lives).

#include <vector>

namespace bulwark {

class GameObject;

class FrameworkPool {
public:
    FrameworkPool() = default;
    FrameworkPool(const FrameworkPool&) = delete;
    FrameworkPool& operator=(const FrameworkPool&) = delete;
    virtual ~FrameworkPool();

    // Whether this pool made `object`.
    virtual bool IsSpawned(const GameObject& object) const = 0;
    // Takes `object` back.
    virtual void Despawn(GameObject& object) = 0;

    static void Register(FrameworkPool& pool);
    static void Unregister(FrameworkPool& pool);
    // The registered pool that made `object`, or null.
    static FrameworkPool* Owner(const GameObject& object);

    // Hands `object` back where it came from: the framework pool that made it, else deactivation
    // (the mission pools). Returns true when the framework pool took it.
    static bool ReturnObject(GameObject& object);

private:
    static std::vector<FrameworkPool*>& Registered();
};

}  // namespace bulwark
