/*
 * Keeps objects by kind and lends the ones that are inactive. Each object carries a marker whose
 * enable, disable and destroy hooks report to the pool, which records the state in a tree of
 * 64-bit words. Take only finds an object; it counts as taken once it is activated or held, and
 * until then the next Take returns the same one.
 */
#include "platform/character/ObjectPool.h"

#include <bit>

#include "platform/core/GameObject.h"

namespace bulwark {

// ------------------------------------------------------------------------------------------------ marker

ObjectPool* PooledObject::pool() const {
    // The raw pointer is handed out only while the owner reference holds, so markers can outlast
    // their pool.
    return owner_ ? pool_ : nullptr;
}

void PooledObject::Report() const {
    // Read the hierarchy rather than trust the hook: a component enabled before this one may already
    // have put the object away again.
    if (ObjectPool* p = pool()) p->Report(*this, !gameObject().activeInHierarchy() && !IsDestroyed());
}

void PooledObject::OnEnable() {
    Report();
}

void PooledObject::OnDisable() {
    Report();
}

void PooledObject::OnDestroy() {
    // A destroyed object is never lent again.
    if (ObjectPool* p = pool()) p->Report(*this, false);
    // Comes after the report, which needs the owner; later hooks then find no pool.
    owner_.Reset();
}

// ------------------------------------------------------------------------------------------------ bit tree

void ObjectPool::FreeSlots::Reserve(size_t slots) {
    // Sets aside capacity without changing sizes or depth: 5000 slots need 79, 2 and 1 words on
    // three levels.
    size_t words = slots;
    size_t level = 0;
    do {
        words = (words + 63) / 64;
        if (levels_.size() <= level) levels_.emplace_back();
        levels_[level].reserve(words);
        ++level;
    } while (words > 1);
}

void ObjectPool::FreeSlots::Grow(size_t slots) {
    if (slots <= slots_) return;
    slots_ = slots;
    size_t words = slots;
    size_t level = 0;
    do {
        words = (words + 63) / 64;
        if (levels_.size() <= level) levels_.emplace_back();
        // Tests depth_ and not levels_.size(), because Reserve may already have created levels not
        // yet in use.
        if (level >= depth_) {
            // A new top level: its one word summarises the old top word, which may hold free slots.
            levels_[level].clear();
            if (level > 0 && levels_[level - 1][0] != 0) levels_[level].push_back(1);
            depth_ = level + 1;
        }
        if (levels_[level].size() < words) levels_[level].resize(words, 0);
        ++level;
    } while (words > 1);
}

// Repeated reports of the same state return early, which keeps free_ exact. Slot 70 is bit 6 of
// word 1, and on the next level bit 1 of word 0.
void ObjectPool::FreeSlots::Set(uint32_t slot, bool free) {
    if (slot >= slots_) return;
    const uint64_t bit = uint64_t{1} << (slot % 64);
    if (((levels_[0][slot / 64] & bit) != 0) == free) return;
    free_ = free ? free_ + 1 : free_ - 1;
    size_t index = slot;
    for (size_t l = 0; l < depth_; ++l) {
        uint64_t& word = levels_[l][index / 64];
        const uint64_t mask = uint64_t{1} << (index % 64);
        const bool wasEmpty = word == 0;
        if (free)
            word |= mask;
        else
            word &= ~mask;
        // The level above changes only when this word turned empty or stopped being empty.
        if ((word == 0) == wasEmpty) break;
        index /= 64;
    }
}

// Walks from the top word down, taking the lowest set bit each time: bit 1, then bit 6 of word 1,
// gives 1 * 64 + 6 = 70. A non-zero free_ means no word on the way is empty.
int64_t ObjectPool::FreeSlots::First() const {
    if (free_ == 0) return -1;
    size_t index = 0;
    for (size_t l = depth_; l-- > 0;)
        index = index * 64 + static_cast<size_t>(std::countr_zero(levels_[l][index]));
    return static_cast<int64_t>(index);
}

// ------------------------------------------------------------------------------------------------ pool

void ObjectPool::Add(GameObject& object, int kind) {
    if (kind < 0) return;
    if (kinds_.size() <= static_cast<size_t>(kind)) kinds_.resize(static_cast<size_t>(kind) + 1);
    Kind& k = kinds_[static_cast<size_t>(kind)];
    auto* marker = object.AddComponent<PooledObject>();
    marker->owner_ = owner_;
    marker->pool_ = this;
    marker->kind_ = kind;
    // The slot is the object's index in the list, so entries must never be removed or reordered.
    marker->slot_ = static_cast<uint32_t>(k.objects.size());
    k.objects.emplace_back(&object);
    k.free.Grow(k.objects.size());
    // Set by hand, because a hook that ran inside AddComponent had no pool to report to yet.
    k.free.Set(marker->slot_, !object.activeInHierarchy());
}

GameObject* ObjectPool::Take(int kind) {
    if (kind < 0 || static_cast<size_t>(kind) >= kinds_.size()) return nullptr;
    Kind& k = kinds_[static_cast<size_t>(kind)];
    // Every dead slot is cleared before the next search, so the loop ends.
    for (int64_t slot = k.free.First(); slot >= 0; slot = k.free.First()) {
        if (GameObject* o = k.objects[static_cast<size_t>(slot)].Get()) return o;
        // Destroyed before it ever woke (so its marker could not say so): never free again.
        k.free.Set(static_cast<uint32_t>(slot), false);
    }
    return nullptr;
}

size_t ObjectPool::FreeCount(int kind) const {
    if (kind < 0 || static_cast<size_t>(kind) >= kinds_.size()) return 0;
    return kinds_[static_cast<size_t>(kind)].free.count();
}

// Counts every object added, including those lent out or destroyed.
size_t ObjectPool::Count(int kind) const {
    if (kind < 0 || static_cast<size_t>(kind) >= kinds_.size()) return 0;
    return kinds_[static_cast<size_t>(kind)].objects.size();
}

void ObjectPool::Reserve(int kind, size_t count) {
    if (kind < 0) return;
    if (kinds_.size() <= static_cast<size_t>(kind)) kinds_.resize(static_cast<size_t>(kind) + 1);
    Kind& k = kinds_[static_cast<size_t>(kind)];
    k.objects.reserve(count);
    k.free.Reserve(count);
}

void ObjectPool::Report(const PooledObject& marker, bool free) {
    // A negative kind turns into a huge number here and is refused too.
    if (static_cast<size_t>(marker.kind_) >= kinds_.size()) return;
    Kind& k = kinds_[static_cast<size_t>(marker.kind_)];
    if (marker.slot_ < k.objects.size()) k.free.Set(marker.slot_, free);
}

ObjectPool* ObjectPool::Of(const GameObject& object) {
    const PooledObject* marker = object.GetComponent<PooledObject>();
    return marker ? marker->pool() : nullptr;
}

// Holding keeps an inactive object from being lent; releasing frees it only if it is still
// inactive. The hold isn't remembered, so the marker's next disable hook can mark the slot free
// again.
void ObjectPool::Hold(GameObject& object, bool held) {
    const PooledObject* marker = object.GetComponent<PooledObject>();
    if (ObjectPool* p = marker ? marker->pool() : nullptr)
        p->Report(*marker, !held && !object.activeInHierarchy() && !object.IsDestroyed());
}

}  // namespace bulwark
