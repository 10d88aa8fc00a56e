#pragma once
// Bullet's hashed pair cache that also keeps each object's partners (not for game code).

#include <btBulletDynamicsCommon.h>

namespace bulwark::physics_detail {

// Taking an object out of Bullet's world makes the cache forget its pairs; Bullet's own cache finds
// them by walking every pair, twice. This one visits the object's own pairs only, so a shot handed
// back to its pool costs the same however many pairs the rest of the fight has.
class PairCache final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
};

}  // namespace bulwark::physics_detail
