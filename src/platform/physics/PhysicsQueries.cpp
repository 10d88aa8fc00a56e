// Rays, shape sweeps and overlaps against the physics world.
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorldImpl.h"

namespace bulwark {

namespace {

// Casts and rays are clipped to this length.
constexpr float kMaxQueryDistance = 1e5f;

// Exact ray tests for the primitive shapes (much cheaper than Bullet's general convex cast, which
// stays the fallback). The ray runs from `o` along unit `d` for `length`; a ray starting inside a
// shape misses it. Returns the distance of the first hit, or a negative value.
btScalar RayBox(const btVector3& o, const btVector3& d, btScalar length, const btVector3& half,
                btVector3& normal) {
    // Slab test in the box's own frame: the ray is inside the box between the latest entry and the
    // earliest exit over the three axes. Half size 1, origin (-5, 0, 0) and direction (1, 0, 0)
    // give entry 4, exit 6 and normal (-1, 0, 0). Starting exit at length turns a box beyond the
    // ray's end into a miss.
    btScalar enter = 0, exit = length;
    int axis = -1;
    btScalar sign = 0;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(o[i]) > half[i]) inside = false;
        // Nearly parallel to this pair of faces: dividing would blow up, so the ray either lies
        // outside them for good or is not limited by this axis.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > half[i]) return -1;
            continue;
        }
        btScalar t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
        // Assumes entry through the negative face, whose normal is -1. Travelling the other way
        // swaps the two distances and makes it +1.
        btScalar s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s;
        }
        exit = std::min(exit, t1);
        if (enter > exit) return -1;
    }
    // The axis stays -1 when no face is entered beyond distance 0, which leaves no normal to
    // report.
    if (inside || axis < 0) return -1;
    normal.setZero();
    normal[axis] = sign;
    return enter;
}

btScalar RaySphere(const btVector3& o, const btVector3& d, btScalar length, const btVector3& c, btScalar r) {
    const btVector3 oc = o - c;
    // Solves t² + 2bt + cc = 0 for unit d. From 5 units away straight at a sphere of radius 1: cc
    // = 24, b = -5, h = 1 and t = 5 - 1 = 4.
    const btScalar cc = oc.length2() - r * r;
    if (cc <= 0) return -1;  // starts inside
    const btScalar b = oc.dot(d);
    const btScalar h = b * b - cc;
    // b > 0 means the ray heads away from the centre, h < 0 that its line passes beside the
    // sphere.
    if (b > 0 || h < 0) return -1;
    const btScalar t = -b - std::sqrt(h);
    return t <= length ? t : -1;
}

btScalar RayCapsule(const btVector3& o, const btVector3& d, btScalar length, const btVector3& a,
                    const btVector3& b, btScalar r, btVector3& normal) {
    // Tests the tube between a and b and then a sphere at each end, keeping the nearest hit. The
    // products are scaled by the squared axis length, so no square root of it is needed.
    const btVector3 ba = b - a, oa = o - a;
    const btScalar baba = ba.dot(ba);
    // Starting inside: the origin lies within r of the axis segment.
    const btScalar s = baba > 0 ? std::clamp<btScalar>(oa.dot(ba) / baba, 0, 1) : 0;
    if ((oa - ba * s).length2() <= r * r) return -1;
    btScalar best = -1;
    const btScalar bard = ba.dot(d), baoa = ba.dot(oa);
    const btScalar k2 = baba - bard * bard;
    // k2 falls to zero when the ray runs along the axis; the tube is then skipped and the end
    // spheres alone decide.
    if (k2 > 1e-12f) {
        const btScalar k1 = baba * oa.dot(d) - baoa * bard;
        const btScalar k0 = baba * oa.length2() - baoa * baoa - r * r * baba;
        const btScalar h = k1 * k1 - k2 * k0;
        if (h >= 0) {
            // With a = (0, 0, 0), b = (0, 2, 0), r = 1, origin (-5, 1, 0) and direction (1, 0, 0):
            // k2 = 4, k1 = -20, k0 = 96, h = 16, so t = (20 - 4) / 4 = 4.
            const btScalar t = (-k1 - std::sqrt(h)) / k2;
            const btScalar y = baoa + t * bard;
            // y runs from 0 at a to baba at b. Outside that range the hit lies on the endless
            // cylinder beyond the capsule's tube, where the end spheres take over.
            if (t >= 0 && y > 0 && y < baba) best = t;
        }
    }
    for (const btVector3* end : {&a, &b}) {
        const btScalar t = RaySphere(o, d, length, *end, r);
        if (t >= 0 && (best < 0 || t < best)) best = t;
    }
    if (best < 0 || best > length) return -1;
    const btVector3 p = o + d * best;
    // The normal points from the nearest point of the axis segment to the hit, which serves tube
    // and round ends alike.
    const btScalar u = baba > 0 ? std::clamp<btScalar>((p - a).dot(ba) / baba, 0, 1) : 0;
    normal = (p - (a + ba * u)).normalized();
    return best;
}

// Bullet's fallback test sees a child shape on its own and cannot tell which child it is. This
// wrapper puts the child index into the result, so SlotFor can find the collider.
struct ChildInfoAdder final : btCollisionWorld::RayResultCallback {
    ChildInfoAdder(btCollisionWorld::RayResultCallback& u, int c) : user(u), child(c) {
        m_closestHitFraction = u.m_closestHitFraction;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btCollisionWorld::LocalShapeInfo info{-1, child};
        // Points at a local, so the receiver may read the shape info during this call only.
        r.m_localShapeInfo = &info;
        const btScalar f = user.addSingleResult(r, normalInWorldSpace);
        // Bullet prunes by the wrapper's own fraction, so it must follow the user's after each
        // result.
        m_closestHitFraction = user.m_closestHitFraction;
        return f;
    }
    btCollisionWorld::RayResultCallback& user;
    int child;
};

// One shape of an object (a compound's child when child >= 0) against the ray.
void RayTestShape(const btVector3& from, const btVector3& to, btCollisionObject* object,
                  const btCollisionShape* shape, const btTransform& pose, int child,
                  btCollisionWorld::RayResultCallback& cb) {
    const btVector3 delta = to - from;
    const btScalar length = delta.length();
    // A zero-length ray has no direction, and the division below would fail.
    if (length <= 0) return;
    const btVector3 dir = delta / length;
    btScalar t = -1;
    btVector3 normal(0, 0, 0);
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btMatrix3x3& basis = pose.getBasis();
            // The transpose of a rotation is its inverse, so this moves the ray into the box's
            // frame. Lengths are unchanged, and t holds in world space too.
            const btVector3 localFrom = basis.transpose() * (from - pose.getOrigin());
            const btVector3 localDir = basis.transpose() * dir;
            btVector3 localNormal(0, 0, 0);
            t = RayBox(localFrom, localDir, length,
                       static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), localNormal);
            normal = basis * localNormal;
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
            t = RaySphere(from, dir, length, pose.getOrigin(), r);
            if (t >= 0) normal = (from + dir * t - pose.getOrigin()) / r;
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            btVector3 axis(0, 0, 0);
            // The half height reaches from the middle to a sphere centre, without the round end,
            // which is what RayCapsule expects for a and b.
            axis[capsule->getUpAxis()] = capsule->getHalfHeight();
            const btVector3 a = pose * -axis, b = pose * axis;
            t = RayCapsule(from, dir, length, a, b, capsule->getRadius(), normal);
            break;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                RayTestShape(from, to, object, compound->getChildShape(i),
                             pose * compound->getChildTransform(i), i, cb);
            return;
        }
        default: {
            const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
            // Other shapes, such as meshes, go through Bullet, which reports to the callback
            // itself. That is why this case returns instead of falling to the shared code below.
            if (child < 0) {
                btCollisionWorld::rayTestSingle(fromT, toT, object, shape, pose, cb);
            } else {
                ChildInfoAdder adder(cb, child);
                btCollisionWorld::rayTestSingle(fromT, toT, object, shape, pose, adder);
            }
            return;
        }
    }
    if (t < 0) return;
    const btScalar fraction = t / length;
    // The fraction starts at 1 in Bullet, so a hit exactly at the ray's end is dropped, and of two
    // equal hits the first one stays.
    if (fraction >= cb.m_closestHitFraction) return;
    btCollisionWorld::LocalShapeInfo info{-1, child};
    btCollisionWorld::LocalRayResult r(object, child >= 0 ? &info : nullptr, normal, fraction);
    cb.addSingleResult(r, true);
}

// Walks the broadphase along the ray and tests each candidate object.
struct RayWalk final : btBroadphaseRayCallback {
    RayWalk(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& c)
        : from(f), to(t), cb(c) {
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            // The broadphase tests boxes with inverse directions; a large finite number replaces
            // the division by zero on an axis the ray does not move along.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // Equals the ray's length, since dir is a unit vector: from (0, 0, 0) to (10, 0, 0) it is
        // 10.
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than fraction 0.
        if (cb.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.needsCollision(object->getBroadphaseHandle())) return true;
        RayTestShape(from, to, object, object->getCollisionShape(), object->getWorldTransform(), -1, cb);
        return true;
    }
    btVector3 from, to;
    btCollisionWorld::RayResultCallback& cb;
};

}  // namespace

bool PhysicsWorld::Impl::Accept(const ColliderSlot* s, int mask, bool triggers) const {
    if (!s || !s->collider || !s->registered) return false;
    const int layer = s->collider->layer();
    // The mask is shifted as unsigned so that layer 31 works. The default ray mask ~4 has bit 2
    // clear, so a collider on layer 2 is refused here.
    if (layer < 0 || layer >= 32 || !((static_cast<unsigned>(mask) >> layer) & 1u)) return false;
    return triggers || !s->collider->isTrigger();
}

bool PhysicsWorld::Impl::ProxyMayMatch(const btBroadphaseProxy* bp, int mask, bool triggers) const {
    const Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(bp->m_clientObject));
    if (!p) return false;
    // A body may hold children on different layers, so it passes here as a whole and Accept judges
    // the child that was hit. A lone collider can be refused at once, before any shape test.
    if (p->kind == ProxyKind::Body) return static_cast<const BodySlot*>(p)->hasShape;
    return Accept(static_cast<const ColliderSlot*>(p), mask, triggers);
}

bool PhysicsWorld::Impl::HitsTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && owner.queriesHitTriggers());
}

ColliderSlot* PhysicsWorld::Impl::SlotFor(const btCollisionObject* o,
                                          const btCollisionWorld::LocalShapeInfo* info) const {
    Proxy* p = ProxyOf(o);
    if (!p) return nullptr;
    // Bullet's triangle index carries the child index for compounds. For a lone mesh it is a real
    // triangle number, which ColliderFor ignores.
    return ColliderFor(p, info ? info->m_triangleIndex : -1);
}

RaycastHit PhysicsWorld::Impl::MakeHit(ColliderSlot& s, const btVector3& point, const btVector3& normal,
                                       float distance) {
    RaycastHit h;
    h.point = FromBt(point);
    // A zero normal is passed on as it is, because normalizing it would divide by zero.
    h.normal = FromBt(normal.fuzzyZero() ? normal : normal.normalized());
    h.distance = distance;
    h.collider = s.collider;
    return h;
}

// Rays: the nearest accepted hit, or every accepted hit.
struct PhysicsWorld::Impl::RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(const Impl& i, int m, bool t, const btVector3& f, const btVector3& e, float len)
        : impl(i), mask(m), triggers(t), from(f), to(e), length(len) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return impl.ProxyMayMatch(proxy, mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderSlot* s = impl.SlotFor(r.m_collisionObject, r.m_localShapeInfo);
        // A ray that starts inside a shape does not hit it.
        if (!impl.Accept(s, mask, triggers) || r.m_hitFraction <= 0) return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const btVector3 point = from.lerp(to, r.m_hitFraction);
        const RaycastHit hit = MakeHit(*s, point, normal, static_cast<float>(r.m_hitFraction) * length);
        // The closest fraction is left alone here, so farther hits are still reported.
        // m_collisionObject stays unset too, so hasHit() says nothing in this mode.
        if (all) {
            all->push_back(hit);
            return m_closestHitFraction;
        }
        // Shortens the ray to this hit, so later candidates behind it are skipped.
        m_closestHitFraction = r.m_hitFraction;
        // hasHit() tests this pointer; without it Raycast would report a miss.
        m_collisionObject = r.m_collisionObject;
        best = hit;
        return r.m_hitFraction;
    }
    const Impl& impl;
    int mask;
    bool triggers;
    btVector3 from, to;
    float length;
    RaycastHit best;
    std::vector<RaycastHit>* all = nullptr;
};

void PhysicsWorld::Impl::RayTest(const btVector3& from, const btVector3& to,
                                 btCollisionWorld::RayResultCallback& cb) {
    RayWalk walk(from, to, cb);
    broadphase->rayTest(from, to, walk);
}

// Shape sweeps: the nearest accepted hit; shapes overlapping the start are skipped.
struct PhysicsWorld::Impl::SweepCallback final : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const Impl& i, int m, bool t, float len) : impl(i), mask(m), triggers(t), length(len) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return impl.ProxyMayMatch(proxy, mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        ColliderSlot* s = impl.SlotFor(r.m_hitCollisionObject, r.m_localShapeInfo);
        // Returning the unchanged fraction ignores this hit without hiding accepted ones farther
        // on. Fraction 0 means the shape already overlapped at the start.
        if (!impl.Accept(s, mask, triggers) || r.m_hitFraction <= 0) return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = r.m_hitFraction;
        // Despite its name, m_hitPointLocal is in world space in Bullet's sweep results, so it is
        // not transformed.
        best = MakeHit(*s, r.m_hitPointLocal, normal, static_cast<float>(r.m_hitFraction) * length);
        found = true;
        return r.m_hitFraction;
    }
    const Impl& impl;
    int mask;
    bool triggers;
    float length;
    RaycastHit best;
    bool found = false;
};

// Overlaps: every accepted collider touching the query shape, once each.
struct PhysicsWorld::Impl::OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const Impl& i, int m, bool t, const btCollisionObject* q, uint32_t st)
        : impl(i), mask(m), triggers(t), query(q), stamp(st) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return impl.ProxyMayMatch(proxy, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > kTouchSlop) return 0;
        // Bullet may pass the two objects in either order, so the probe is recognized by its
        // address.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
        Proxy* p = ProxyOf(other->getCollisionObject());
        if (!p) return 0;
        // Inside a compound the wrapper carries the child's own shape, which points at its slot.
        ColliderSlot* s = p->kind == ProxyKind::Collider
                              ? static_cast<ColliderSlot*>(p)
                              : static_cast<ColliderSlot*>(other->getCollisionShape()->getUserPointer());
        // One collider can yield several contact points; the stamp lets the first through and
        // drops the rest without searching the list.
        if (!impl.Accept(s, mask, triggers) || s->queryStamp == stamp) return 0;
        s->queryStamp = stamp;
        found.push_back(s);
        return 0;
    }
    const Impl& impl;
    int mask;
    bool triggers;
    const btCollisionObject* query;
    uint32_t stamp;
    std::vector<ColliderSlot*> found;
};

bool PhysicsWorld::Impl::Sweep(const btConvexShape& shape, const btQuaternion& rotation, const Vec3& start,
                               const Vec3& direction, float maxDistance, int layerMask,
                               QueryTriggerInteraction q, RaycastHit& hit) {
    PrepareQuery();
    const Vec3 dir = direction.Normalized();
    // Rejects what would put NaN into Bullet: a direction without length, a start that is not
    // finite or a NaN distance.
    if (dir.SqrLength() == 0 || !start.IsFinite() || std::isnan(maxDistance) || maxDistance < 0) return false;
    // The default distance is infinite, and start + dir * infinity is no usable end point;
    // min(infinity, 1e5) gives 1e5.
    const float length = std::min(maxDistance, kMaxQueryDistance);
    const btTransform from(rotation, ToBt(start));
    const btTransform to(rotation, ToBt(start + dir * length));
    SweepCallback cb(*this, layerMask, HitsTriggers(q), length);
    world->convexSweepTest(&shape, from, to, cb, 0);
    // On a miss the caller's hit keeps its old contents.
    if (!cb.found) return false;
    hit = cb.best;
    return true;
}

std::vector<ColliderSlot*> PhysicsWorld::Impl::Overlap(const btCollisionShape& shape, const btTransform& pose,
                                                       int layerMask, QueryTriggerInteraction q) {
    PrepareQuery();
    // A temporary object that never joins the world. It has no Proxy, and shape and pose are all
    // contactTest needs from it.
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(pose);
    // A fresh stamp makes the marks left on slots by earlier queries count as unseen.
    OverlapCallback cb(*this, layerMask, HitsTriggers(q), &probe, ++queryStamp);
    world->contactTest(&probe, cb);
    // Bullet's order depends on its tree, so results are sorted by registration serial.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const ColliderSlot* a, const ColliderSlot* b) { return a->order < b->order; });
    // A member is not moved out by a plain return, so std::move avoids copying the list.
    return std::move(cb.found);
}

void PhysicsWorld::Impl::PrepareQuery() {
    // Runs for each query, before any test, so joined and left colliders count at once; moved
    // transforms are pushed only on request.
    PrepareStructure();
    if (owner.autoSyncTransforms()) SyncPoses(false);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
    Impl& m = *impl_;
    m.PrepareQuery();
    const Vec3 dir = direction.Normalized();
    // Checked before length is computed, because NaN would get through std::min unnoticed. Unlike
    // Sweep, a distance of 0 is refused too.
    if (dir.SqrLength() == 0 || !origin.IsFinite() || std::isnan(maxDistance) || maxDistance <= 0)
        return false;
    const float length = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    Impl::RayCallback cb(m, layerMask, m.HitsTriggers(triggers), from, to, length);
    m.RayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit = cb.best;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    Impl& m = *impl_;
    m.PrepareQuery();
    std::vector<RaycastHit> hits;
    const Vec3 dir = direction.Normalized();
    if (dir.SqrLength() == 0 || !origin.IsFinite() || std::isnan(maxDistance) || maxDistance <= 0)
        return hits;
    const float length = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    Impl::RayCallback cb(m, layerMask, m.HitsTriggers(triggers), from, to, length);
    // Switches the callback from keeping the nearest hit to collecting them all.
    cb.all = &hits;
    m.RayTest(from, to, cb);
    // Nearest first; a mesh reports one hit per crossed triangle, keep each collider's nearest.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    std::vector<RaycastHit> unique;
    unique.reserve(hits.size());
    // Because of the sort, the first hit seen of a collider is its nearest: A at 3, B at 4 and A
    // at 7 leave A at 3 and B at 4.
    for (const RaycastHit& h : hits)
        if (std::none_of(unique.begin(), unique.end(),
                         [&](const RaycastHit& u) { return u.collider == h.collider; }))
            unique.push_back(h);
    return unique;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    // Written as a negation so that NaN fails as well. A radius that makes no sphere turns the
    // cast into a plain ray.
    if (!(radius > 0) || !std::isfinite(radius))
        return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
    btSphereShape sphere(radius);
    return impl_->Sweep(sphere, btQuaternion::getIdentity(), origin, direction, maxDistance, layerMask,
                        triggers, hit);
}

bool PhysicsWorld::CapsuleCast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                               RaycastHit& hit, float maxDistance, int layerMask,
                               QueryTriggerInteraction triggers) {
    if (!(radius > 0) || !std::isfinite(radius) || !point1.IsFinite() || !point2.IsFinite()) return false;
    const Vec3 axis = point2 - point1;
    const float height = axis.Length();
    const Vec3 middle = (point1 + point2) * 0.5f;
    // Two centres this close give no axis to turn towards, and the capsule is as good as a sphere.
    if (height < 1e-5f) return SphereCast(middle, radius, direction, hit, maxDistance, layerMask, triggers);
    // Bullet's height is the distance between the sphere centres, along local y. Centres 2 apart
    // with radius 0.5 make a capsule 3 long in all.
    btCapsuleShape capsule(radius, height);
    // Turns the capsule's y axis onto the line from point1 to point2.
    const btQuaternion rotation = ToBt(Quat::FromToRotation(Vec3::Up(), axis));
    return impl_->Sweep(capsule, rotation, middle, direction, maxDistance, layerMask, triggers, hit);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& position, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!(radius >= 0) || !std::isfinite(radius) || !position.IsFinite()) return out;
    // Radius 0 is allowed and works as a point test, but the shape gets a tiny size of 1e-4
    // instead of none.
    btSphereShape sphere(std::max(radius, 1e-4f));
    const auto slots =
        impl_->Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(position)), layerMask, triggers);
    out.reserve(slots.size());
    for (ColliderSlot* s : slots)
        out.push_back(s->collider);
    return out;
}

}  // namespace bulwark
