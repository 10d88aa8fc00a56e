/*
 * Forwards the static physics calls to the PhysicsWorld that belongs to the current World. Nothing
 * is stored here: settings, layer pairs and query state live in that world, so switching the
 * current world switches them all. Argument checks and the search itself happen in PhysicsWorld.
 * The overloads taking a Ray unpack it into origin and direction, and the yes-or-no queries run a
 * full query and drop its details.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace bulwark {

namespace {
// Looked up anew on each call and not cached, so no reference to an earlier world is kept here
// after the current one changes.
PhysicsWorld& Current() {
    return PhysicsWorld::Of(World::Current());
}
}  // namespace

Transform* RaycastHit::transform() const {
    // A default RaycastHit has no collider, so callers must be ready for null after a miss.
    if (!collider) return nullptr;
    // For a collider on a child object of a body this gives the body's transform, while
    // gameObject() still gives the collider's own object.
    if (Rigidbody* rb = collider->attachedRigidbody()) return &rb->transform();
    return &collider->transform();
}

Vec3 Physics::gravity() {
    return Current().gravity();
}
void Physics::SetGravity(const Vec3& gravity) {
    Current().SetGravity(gravity);
}
bool Physics::queriesHitTriggers() {
    return Current().queriesHitTriggers();
}
void Physics::SetQueriesHitTriggers(bool hit) {
    Current().SetQueriesHitTriggers(hit);
}
bool Physics::autoSyncTransforms() {
    return Current().autoSyncTransforms();
}
void Physics::SetAutoSyncTransforms(bool sync) {
    Current().SetAutoSyncTransforms(sync);
}
void Physics::SyncTransforms() {
    // Needed after moving a transform when a query in the same frame must see the move and
    // autoSyncTransforms is off.
    Current().SyncTransforms();
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    Current().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return Current().GetIgnoreLayerCollision(layer1, layer2);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    return Current().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Current().Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::RaycastAny(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
    // The hit is filled and thrown away; the cost is that of a normal Raycast, which still looks
    // for the nearest one.
    RaycastHit hit;
    return Current().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    return Current().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return Current().SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
    return Current().SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::CapsuleCast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                          RaycastHit& hit, float maxDistance, int layerMask,
                          QueryTriggerInteraction triggers) {
    return Current().CapsuleCast(point1, point2, radius, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    return Current().OverlapSphere(position, radius, layerMask, triggers);
}

bool Physics::CheckSphere(const Vec3& position, float radius, int layerMask,
                          QueryTriggerInteraction triggers) {
    // Collects and sorts all matches before testing for none, so it costs as much as OverlapSphere
    // with the same arguments.
    return !Current().OverlapSphere(position, radius, layerMask, triggers).empty();
}

}  // namespace bulwark
