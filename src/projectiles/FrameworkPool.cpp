/*
 * Keeps a registry of pools and routes a returned object to the first one that reports having made
 * it. A pool can be found only while registered, and the base destructor removes it so that no
 * dangling pointer stays behind. Objects that no pool claims are just deactivated.
 */
#include "projectiles/FrameworkPool.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace bulwark {

FrameworkPool::~FrameworkPool() {
    Unregister(*this);
}

std::vector<FrameworkPool*>& FrameworkPool::Registered() {
    // Never destroyed: pools held in function statics unregister during exit, after a plain static
    // registry would already be gone.
    static auto* pools = new std::vector<FrameworkPool*>();
    return *pools;
}

void FrameworkPool::Register(FrameworkPool& pool) {
    auto& pools = Registered();
    // Registering twice keeps a single entry.
    if (std::find(pools.begin(), pools.end(), &pool) == pools.end()) pools.push_back(&pool);
}

void FrameworkPool::Unregister(FrameworkPool& pool) {
    auto& pools = Registered();
    // Removing an unregistered pool changes nothing, so the destructor need not check.
    pools.erase(std::remove(pools.begin(), pools.end(), &pool), pools.end());
}

FrameworkPool* FrameworkPool::Owner(const GameObject& object) {
    for (FrameworkPool* pool : Registered())
        if (pool->IsSpawned(object)) return pool;
    return nullptr;
}

bool FrameworkPool::ReturnObject(GameObject& object) {
    if (FrameworkPool* pool = Owner(object)) {
        pool->Despawn(object);
        return true;
    }
    object.SetActive(false);
    return false;
}

}  // namespace bulwark
