#pragma once
// The one pool mechanism for short-lived scene objects (shots, effects, enemies, pickups, tracers,
// muzzle flashes): copies are made ahead of play and lent out. An object is free exactly while it is
// not active in the hierarchy; a client takes one as it lies (neither activated nor moved), places it,
// activates it, and hands it back by deactivating it (by any path: itself, its client, a deactivated
// holder).
//
// Each object carries a PooledObject marker that reports its activation to the pool, so the pool keeps,
// per kind (a small integer the owner chooses: a projectile type, an effect kind...), the set of free
// objects in the order they joined. A take finds the earliest free one and a return marks it free
// again, both in a few word operations whatever the pool holds; nothing is allocated after the pool
// reached its size.
//
// The pool lives inside the component that owns it (`owner`); a marker whose owner is gone does nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace bulwark {

class GameObject;
class ObjectPool;

// On every pooled object: tells its pool when the object goes in and out of use.
class PooledObject final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The pool that holds this object, while it exists.
    ObjectPool* pool() const;
    int kind() const { return kind_; }

private:
    friend class ObjectPool;
    void Report() const;
    Ref<Component> owner_;
    ObjectPool* pool_ = nullptr;
    int kind_ = 0;
    uint32_t slot_ = 0;
};

class ObjectPool {
public:
    explicit ObjectPool(Component& owner) : owner_(&owner) {}
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Takes `object` into the pool as one of `kind` (kind >= 0). Call it while the object is still
    // active from its copy (its marker then learns of the later deactivation like every return).
    void Add(GameObject& object, int kind);
    // The earliest free object of `kind` that joined the pool, or null.
    GameObject* Take(int kind);
    size_t FreeCount(int kind) const;
    // Objects of `kind` the pool holds (free or in use).
    size_t Count(int kind) const;
    // Room for `count` objects of `kind` without growing the pool's own tables.
    void Reserve(int kind, size_t count);

    // The pool that holds `object`, or null for an object made elsewhere.
    static ObjectPool* Of(const GameObject& object);
    // A client that takes an object now and activates it later holds it meanwhile, so no other take
    // hands it out; releasing an object still inactive makes it free again. Its activation and
    // deactivation report as usual.
    static void Hold(GameObject& object, bool held);

private:
    friend class PooledObject;
    // Free slots of one kind as a bit tree: level 0 has one bit per slot, each higher level one bit per
    // word below that holds any set bit, the top level one word. The first free slot is found by
    // descending from the top; marking a slot touches one word per level.
    class FreeSlots {
    public:
        void Grow(size_t slots);
        void Reserve(size_t slots);
        void Set(uint32_t slot, bool free);
        // The lowest free slot, or -1.
        int64_t First() const;
        size_t count() const { return free_; }

    private:
        std::vector<std::vector<uint64_t>> levels_;  // may hold reserved levels beyond depth_
        size_t depth_ = 0;
        size_t slots_ = 0;
        size_t free_ = 0;
    };
    struct Kind {
        std::vector<Ref<GameObject>> objects;  // in the order they joined
        FreeSlots free;
    };
    void Report(const PooledObject& marker, bool free);

    Ref<Component> owner_;
    std::vector<Kind> kinds_;
};

}  // namespace bulwark
