// Trigger pairs are decided by a plain overlap test instead of Bullet's contact generation: a trigger
// needs only "touching or not", and contact manifolds (with EPA for deep overlaps, manifold upkeep and
// island bookkeeping) cost most of a big fight's physics. Pairs with a concave side keep Bullet's path.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/physics/PhysicsWorldImpl.h"

namespace bulwark {

namespace {

bool ConvexOrConvexCompound(const btCollisionShape& shape) {
    if (shape.isConvex()) return true;
    if (!shape.isCompound()) return false;
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (!compound.getChildShape(i)->isConvex()) return false;
    return true;
}

// One convex piece of a pair's side: the collider it belongs to, its shape and world pose.
struct Piece {
    ColliderSlot* slot = nullptr;
    const btConvexShape* shape = nullptr;
    btTransform pose;
    btVector3 min, max;
};

bool SphereTouchesBox(const btVector3& center, btScalar radius, const btTransform& box,
                      const btBoxShape& shape) {
    const btVector3 local = box.invXform(center);
    const btVector3 half = shape.getHalfExtentsWithMargin();
    const btVector3 nearest(btClamped(local.x(), -half.x(), half.x()),
                            btClamped(local.y(), -half.y(), half.y()),
                            btClamped(local.z(), -half.z(), half.z()));
    const btScalar reach = radius + kTouchSlop;
    return (local - nearest).length2() <= reach * reach;
}

// Separating axes of two boxes: the three faces of each and the nine edge crossings.
bool BoxesTouch(const btTransform& a, const btBoxShape& sa, const btTransform& b, const btBoxShape& sb) {
    const btVector3 ha = sa.getHalfExtentsWithMargin(), hb = sb.getHalfExtentsWithMargin();
    const btMatrix3x3& ra = a.getBasis();
    const btMatrix3x3& rb = b.getBasis();
    // b's axes in a's frame, and the centres' offset in a's frame.
    const btMatrix3x3 r = ra.transposeTimes(rb);
    const btVector3 t = ra.transpose() * (b.getOrigin() - a.getOrigin());
    btMatrix3x3 absR;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            absR[i][j] = btFabs(r[i][j]) + SIMD_EPSILON;
    for (int i = 0; i < 3; ++i) {
        const btScalar rbOnA = hb.x() * absR[i][0] + hb.y() * absR[i][1] + hb.z() * absR[i][2];
        if (btFabs(t[i]) > ha[i] + rbOnA + kTouchSlop) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar raOnB = ha.x() * absR[0][j] + ha.y() * absR[1][j] + ha.z() * absR[2][j];
        const btScalar tj = t.x() * r[0][j] + t.y() * r[1][j] + t.z() * r[2][j];
        if (btFabs(tj) > raOnB + hb[j] + kTouchSlop) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar reachA = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const btScalar reachB = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            const btScalar along = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (btFabs(along) > reachA + reachB + kTouchSlop) return false;
        }
    }
    return true;
}

// A sphere or a capsule as a segment with a radius (a sphere's segment is its centre).
struct Rounded {
    btVector3 p, q;
    btScalar radius = -1;
};

bool AsRounded(const Piece& piece, Rounded& out) {
    const btConvexShape& shape = *piece.shape;
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        out.p = out.q = piece.pose.getOrigin();
        out.radius = static_cast<const btSphereShape&>(shape).getRadius();
        return true;
    }
    if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    btVector3 half(0, 0, 0);
    half[capsule.getUpAxis()] = capsule.getHalfHeight();
    out.p = piece.pose(-half);
    out.q = piece.pose(half);
    out.radius = capsule.getRadius();
    return true;
}

// Squared distance between the segments p1-q1 and p2-q2 (closest points by clamped parameters).
btScalar SegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                          const btVector3& q2) {
    constexpr btScalar kEpsilon = 1e-12f;
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (a <= kEpsilon && e <= kEpsilon) return r.length2();
    if (a <= kEpsilon) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= kEpsilon) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denominator = a * e - b * b;
            s = denominator > kEpsilon ? btClamped((b * f - c * e) / denominator, btScalar(0), btScalar(1))
                                       : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// Touching (overlapping, or apart by no more than the slop): spheres, capsules and boxes exactly, other
// convex shapes by GJK on their cores plus margins (boxes keep their sharp corners there too).
bool Touching(const Piece& a, const Piece& b) {
    Rounded ra, rb;
    const bool roundA = AsRounded(a, ra), roundB = AsRounded(b, rb);
    const bool boxA = a.shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
    const bool boxB = b.shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
    if (roundA && roundB) {
        const btScalar reach = ra.radius + rb.radius + kTouchSlop;
        return SegmentDistance2(ra.p, ra.q, rb.p, rb.q) <= reach * reach;
    }
    // A sphere, or either end of a capsule, against a box; a capsule whose ends both miss goes on to GJK.
    const auto endTouches = [](const Rounded& r, const Piece& box) {
        const auto& shape = *static_cast<const btBoxShape*>(box.shape);
        return SphereTouchesBox(r.p, r.radius, box.pose, shape) ||
               SphereTouchesBox(r.q, r.radius, box.pose, shape);
    };
    if (roundA && boxB) {
        if (endTouches(ra, b)) return true;
        if (ra.p == ra.q) return false;
    }
    if (roundB && boxA) {
        if (endTouches(rb, a)) return true;
        if (rb.p == rb.q) return false;
    }
    if (boxA && boxB)
        return BoxesTouch(a.pose, *static_cast<const btBoxShape*>(a.shape), b.pose,
                          *static_cast<const btBoxShape*>(b.shape));
    // A box's margin rounds its corners: GJK sees a copy without one.
    const auto sharp = [](const btConvexShape* shape, btBoxShape& copy) -> const btConvexShape* {
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return shape;
        copy = btBoxShape(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
        copy.setMargin(0);
        return &copy;
    };
    btBoxShape copyA(btVector3(1, 1, 1)), copyB(btVector3(1, 1, 1));
    const btConvexShape* sa = sharp(a.shape, copyA);
    const btConvexShape* sb = sharp(b.shape, copyB);
    // Distance between the cores (margins left out): a deep overlap ends inside GJK, with no EPA.
    btGjkEpaSolver2::sResults result;
    const btVector3 guess = b.pose.getOrigin() - a.pose.getOrigin();
    if (!btGjkEpaSolver2::Distance(sa, a.pose, sb, b.pose, guess, result)) return true;
    return result.distance - sa->getMargin() - sb->getMargin() <= kTouchSlop;
}

// The convex pieces of one side: its own shape, or each child of a body's compound.
template <class Visit>
void ForEachPiece(const btCollisionObject& o, const btVector3& aabbMin, const btVector3& aabbMax,
                  Visit&& visit) {
    Proxy* p = ProxyOf(&o);
    const btCollisionShape& shape = *o.getCollisionShape();
    Piece piece;
    if (!shape.isCompound()) {
        piece.slot = ColliderFor(p, -1);
        piece.shape = static_cast<const btConvexShape*>(&shape);
        piece.pose = o.getWorldTransform();
        piece.min = aabbMin;
        piece.max = aabbMax;
        if (piece.slot) visit(piece);
        return;
    }
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    const int count = compound.getNumChildShapes();
    for (int i = 0; i < count; ++i) {
        piece.slot = ColliderFor(p, i);
        if (!piece.slot) continue;
        piece.shape = static_cast<const btConvexShape*>(compound.getChildShape(i));
        piece.pose = o.getWorldTransform() * compound.getChildTransform(i);
        if (count == 1) {
            piece.min = aabbMin;
            piece.max = aabbMax;
        } else {
            piece.shape->getAabb(piece.pose, piece.min, piece.max);
        }
        visit(piece);
    }
}

}  // namespace

bool PhysicsWorld::Impl::OverlapOnly(const btCollisionObject& o0, const btCollisionObject& o1) const {
    const Proxy* p0 = ProxyOf(&o0);
    const Proxy* p1 = ProxyOf(&o1);
    if (!p0 || !p1 || !(p0->trigger || p1->trigger)) return false;
    return ConvexOrConvexCompound(*o0.getCollisionShape()) && ConvexOrConvexCompound(*o1.getCollisionShape());
}

void PhysicsWorld::Impl::TestOverlap(const btBroadphasePair& pair) {
    const btBroadphaseProxy& h0 = *pair.m_pProxy0;
    const btBroadphaseProxy& h1 = *pair.m_pProxy1;
    // The cache keeps a pair a while after its boxes part.
    if (!TestAabbAgainstAabb2(h0.m_aabbMin, h0.m_aabbMax, h1.m_aabbMin, h1.m_aabbMax)) return;
    const auto& o0 = *static_cast<const btCollisionObject*>(h0.m_clientObject);
    const auto& o1 = *static_cast<const btCollisionObject*>(h1.m_clientObject);
    ForEachPiece(o0, h0.m_aabbMin, h0.m_aabbMax, [&](const Piece& a) {
        ForEachPiece(o1, h1.m_aabbMin, h1.m_aabbMax, [&](const Piece& b) {
            if (a.slot == b.slot || !TestAabbAgainstAabb2(a.min, a.max, b.min, b.max)) return;
            if (Touching(a, b)) AddPair(a.slot, b.slot, true, nullptr);
        });
    });
}

void PhysicsWorld::Impl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                      const btDispatcherInfo& info) {
    Impl& impl = static_cast<Dispatcher&>(dispatcher).impl;
    const auto& o0 = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto& o1 = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!impl.OverlapOnly(o0, o1)) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // A pair that once took the contact path (its shapes changed since) drops its manifold.
    if (pair.m_algorithm) {
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
    }
    impl.TestOverlap(pair);
}

}  // namespace bulwark
