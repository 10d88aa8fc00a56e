/*
 * Mirrors Bullet's pair table in a partner list on each object's Proxy, so that dropping or
 * cleaning one object's pairs walks its own list. The base class stays the authority: pairs are
 * added and removed there first, and the lists follow when its pair count changed. Both directions
 * are linked and unlinked together. An object without a Proxy falls back to Bullet's full walk.
 */
#include "platform/physics/PairCache.h"

#include "platform/physics/PhysicsInternal.h"

namespace bulwark::physics_detail {

namespace {

Proxy* Owner(const btBroadphaseProxy* p) {
    return ProxyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

// Room every object keeps; a longer list goes back to Bullet's heap when its object leaves the world, so
// the big lists of a crowded moment are shared out again instead of each object keeping its own.
constexpr int kKeptPartners = 16;

void Link(btBroadphaseProxy* from, btBroadphaseProxy* to) {
    Proxy* owner = Owner(from);
    if (!owner) return;
    // Bullet's array grows 1, 2, 4, 8, 16; one reservation skips those steps.
    if (owner->partners.capacity() == 0) owner->partners.reserve(kKeptPartners);
    owner->partners.push_back(to);
}

void Unlink(btBroadphaseProxy* from, btBroadphaseProxy* to) {
    Proxy* owner = Owner(from);
    if (!owner) return;
    auto& partners = owner->partners;
    for (int i = 0; i < partners.size(); ++i)
        if (partners[i] == to) {
            // Partner order carries no meaning, so the last entry fills the gap and nothing
            // shifts.
            partners.swap(i, partners.size() - 1);
            partners.pop_back();
            return;
        }
}

}  // namespace

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    // Bullet also returns a pair it already held. Only a grown count means a new one; linking on
    // the pointer alone would list a partner twice.
    if (pair && getNumOverlappingPairs() > before) {
        Link(proxy0, proxy1);
        Link(proxy1, proxy0);
    }
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                       btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() < before) {
        Unlink(proxy0, proxy1);
        Unlink(proxy1, proxy0);
    }
    return info;
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    Proxy* owner = Owner(proxy);
    if (!owner) {
        btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
        return;
    }
    auto& partners = owner->partners;
    while (partners.size() > 0) {
        // Each pass must shorten the list or the loop would not end: normally the override unlinks
        // the partner, otherwise the block below does.
        btBroadphaseProxy* other = partners[partners.size() - 1];
        const int before = partners.size();
        removeOverlappingPair(proxy, other, dispatcher);
        // A partner the cache no longer holds is dropped all the same.
        if (partners.size() == before) {
            Unlink(proxy, other);
            Unlink(other, proxy);
        }
    }
    // Unlike std::vector, this clear() also frees the storage, so the next Link reserves 16 again.
    if (partners.capacity() > kKeptPartners) partners.clear();
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    Proxy* owner = Owner(proxy);
    if (!owner) {
        btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
        return;
    }
    for (int i = 0; i < owner->partners.size(); ++i)
        if (btBroadphasePair* pair = findPair(proxy, owner->partners[i]))
            cleanOverlappingPair(*pair, dispatcher);
}

}  // namespace bulwark::physics_detail
