// Contact dispatch after a step: trigger enters and exits and collision enters, in a fixed order.
#include <algorithm>

#include "platform/physics/PhysicsWorldImpl.h"

namespace bulwark {

void PhysicsWorld::Impl::AddPair(ColliderSlot* c0, ColliderSlot* c1, bool trigger,
                                 const btPersistentManifold* manifold) {
    // Slots can be null when a body's contact names no known child.
    if (!c0 || !c1 || !c0->collider || !c1->collider || c0 == c1) return;
    // Layers are compared per collider, because the children of one body each bring their own
    // layer.
    if (!LayersCollide(c0->collider->layer(), c1->collider->layer())) return;
    PairRecord r;
    r.trigger = trigger;
    r.manifold = manifold;
    const uint64_t id0 = c0->collider->InstanceId(), id1 = c1->collider->InstanceId();
    // The lower instance id becomes a, so a pair keeps its key even if Bullet swaps its bodies
    // between steps. With body0 id 9 and body1 id 4, a is id 4, b is id 9 and aIsBody0 is false.
    r.aIsBody0 = id0 < id1;
    r.a = r.aIsBody0 ? c0 : c1;
    r.b = r.aIsBody0 ? c1 : c0;
    // The generations are noted now so that delivery can tell whether a slot has left the world
    // since.
    r.genA = r.a->generation;
    r.genB = r.b->generation;
    r.idA = std::min(id0, id1);
    r.idB = std::max(id0, id1);
    current.push_back(r);
}

void PhysicsWorld::Impl::CollectPairs() {
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Bullet keeps a manifold while bounding boxes overlap, even with no contact point in it.
        if (points == 0) continue;
        Proxy* p0 = ProxyOf(m->getBody0());
        Proxy* p1 = ProxyOf(m->getBody1());
        if (!p0 || !p1) continue;
        const bool trigger = p0->trigger || p1->trigger;
        // Solid contacts need a simulated body on at least one side; triggers report without one.
        if (!trigger && !p0->dynamic && !p1->dynamic) continue;
        int touching = -1;
        // Bullet also keeps points that are still slightly apart. A solid pair takes its first
        // point as it is, while a trigger needs one within kTouchSlop.
        for (int k = 0; k < points; ++k)
            if (!trigger || m->getContactPoint(k).getDistance() <= kTouchSlop) {
                touching = k;
                break;
            }
        if (touching < 0) continue;
        const btManifoldPoint& pt = m->getContactPoint(touching);
        AddPair(ColliderFor(p0, pt.m_index0), ColliderFor(p1, pt.m_index1), trigger, m);
    }
    std::sort(current.begin(), current.end());
    // Sorting has put equal keys side by side, so one record per collider pair survives even when
    // several manifolds report it. Dispatch's merge needs this sorted list.
    current.erase(std::unique(current.begin(), current.end(),
                              [](const PairRecord& x, const PairRecord& y) { return x.SameKey(y); }),
                  current.end());
}

// Velocity of a collider's owner at a world point before the step.
Vec3 PhysicsWorld::Impl::SideVelocity(const ColliderSlot& s, const Vec3& point) {
    if (s.body && s.body->inWorld && s.body->dynamic) {
        // The solver has already changed the body's velocity by now, hence the saved values. Spin
        // adds angular velocity × lever arm: (0, 2, 0) × (1, 0, 0) adds (0, 0, -2).
        const Vec3 origin = FromBt(s.body->object->getWorldTransform().getOrigin());
        return s.body->preStepVelocity + Vec3::Cross(s.body->preStepAngularVelocity, point - origin);
    }
    // The cast to btRigidBody holds only because objectIsBody is tested first; a plain collision
    // object has no velocity.
    if (s.objectIsBody && s.inWorld)
        return FromBt(static_cast<const btRigidBody*>(s.object.get())->getLinearVelocity());
    return {};
}

void PhysicsWorld::Impl::FillCollision(Collision& out, const PairRecord& r, bool forA) {
    const ColliderSlot& self = forA ? *r.a : *r.b;
    const ColliderSlot& other = forA ? *r.b : *r.a;
    // In the manifold, body0 is a's when aIsBody0; "self is body0" decides which point and sign to use.
    const bool selfIsBody0 = forA == r.aIsBody0;
    out = Collision{};
    out.collider = other.collider;
    out.rigidbody = other.body ? other.body->rigidbody : nullptr;
    out.gameObject = out.rigidbody ? &out.rigidbody->gameObject() : &other.collider->gameObject();
    out.transform = &out.gameObject->transform();
    const int n = std::min(r.manifold->getNumContacts(), Collision::kMaxContacts);
    for (int k = 0; k < n; ++k) {
        const btManifoldPoint& p = r.manifold->getContactPoint(k);
        ContactPoint& c = out.contacts[static_cast<size_t>(out.contactCount++)];
        // normalWorldOnB points from body1 towards body0.
        const Vec3 n01 = FromBt(p.m_normalWorldOnB);
        // Picks the point on the other side's surface. If aIsBody0 is false, b is body0, so forA =
        // false makes selfIsBody0 true and the point comes from body1.
        c.point = FromBt(selfIsBody0 ? p.getPositionWorldOnB() : p.getPositionWorldOnA());
        c.normal = selfIsBody0 ? n01 : -n01;
        c.separation = static_cast<float>(p.getDistance());
        c.thisCollider = self.collider;
        c.otherCollider = other.collider;
    }
    // With no contact points left, the other collider's position stands in for the contact point.
    const Vec3 at = out.contactCount > 0 ? out.contacts[0].point : other.collider->transform().position();
    // If the other side moves at 5 along x and this side rests, this side reads +5 and the other
    // side reads -5 (without spin).
    out.relativeVelocity = SideVelocity(other, at) - SideVelocity(self, at);
}

// Calls every live component of one object; stops when a pair member leaves the world.
void PhysicsWorld::Impl::Deliver(GameObject& receiver, const PairRecord& r, bool forA, Event e,
                                 const Collision* collision) {
    Collider& other = *(forA ? r.b : r.a)->collider;
    const auto& comps = receiver.components();
    // The component at index 0 gets no events. Size and element are read again on each pass, since
    // a handler may change the list.
    for (size_t i = 1; i < comps.size(); ++i) {
        // Checked before each call, because the previous handler may have disabled or removed
        // either collider.
        if (!Current(r.a, r.genA) || !Current(r.b, r.genB)) return;
        Component* c = comps[i].get();
        if (!c->isActiveAndEnabled()) continue;
        switch (e) {
            case Event::TriggerEnter:
                c->OnTriggerEnter(other);
                break;
            case Event::TriggerExit:
                c->OnTriggerExit(other);
                break;
            case Event::CollisionEnter:
                c->OnCollisionEnter(*collision);
                break;
        }
    }
}

void PhysicsWorld::Impl::DeliverSide(const PairRecord& r, bool forA, Event e, const Collision* collision) {
    if (!Current(r.a, r.genA) || !Current(r.b, r.genB)) return;
    const ColliderSlot& self = forA ? *r.a : *r.b;
    GameObject& own = self.collider->gameObject();
    // Read before any handler runs, while the slot is known to be current.
    GameObject* bodyObject =
        self.body && self.body->rigidbody ? &self.body->rigidbody->gameObject() : nullptr;
    Deliver(own, r, forA, e, collision);
    // The collider's own object hears first, then its body's object; when they are the same object
    // it is called once.
    if (bodyObject && bodyObject != &own) {
        if (!Current(r.a, r.genA) || !Current(r.b, r.genB)) return;
        Deliver(*bodyObject, r, forA, e, collision);
    }
}

void PhysicsWorld::Impl::Dispatch() {
    // Both lists are sorted by the same order, so one merge pass finds what is only in previous
    // (exits), only in current (enters) or in both.
    CollectPairs();
    exits.clear();
    enters.clear();
    size_t i = 0, j = 0;
    while (i < previous.size() || j < current.size()) {
        if (j == current.size() || (i < previous.size() && previous[i] < current[j])) {
            const PairRecord& p = previous[i++];
            // Solid pairs have no exit event, and a trigger pair whose collider left the world
            // since gets none either.
            if (p.trigger && Current(p.a, p.genA) && Current(p.b, p.genB)) exits.push_back(p);
        } else if (i == previous.size() || current[j] < previous[i]) {
            enters.push_back(current[j++]);
        } else {
            const PairRecord& p = previous[i++];
            const PairRecord& c = current[j++];
            // Same key but a new generation means a collider left and came back between steps, so
            // it counts as a fresh enter. So does a change between solid and trigger.
            if (p.genA != c.genA || p.genB != c.genB || p.trigger != c.trigger) enters.push_back(c);
        }
    }
    // Everything a handler may read is copied out before the first handler runs.
    // Two per solid enter (one for each side), in the order of the enters. Room for two per enter of any
    // kind, so a crowd pressing on a body all at once does not grow the list in play.
    collisions.clear();
    if (collisions.capacity() < 2 * enters.size()) collisions.reserve(2 * enters.size());
    for (const PairRecord& r : enters)
        if (!r.trigger) {
            FillCollision(collisions.emplace_back(), r, true);
            FillCollision(collisions.emplace_back(), r, false);
        }
    // This step's pairs become the baseline for the next merge before handlers run; the loops
    // below read only the separate exits and enters lists.
    std::swap(previous, current);
    for (const PairRecord& r : exits) {
        DeliverSide(r, true, Event::TriggerExit, nullptr);
        DeliverSide(r, false, Event::TriggerExit, nullptr);
    }
    // Index into collisions, advanced by solid enters alone. For enters solid, trigger, solid the
    // first uses entries 0 and 1 and the third uses 2 and 3.
    size_t solid = 0;
    for (const PairRecord& r : enters) {
        if (r.trigger) {
            DeliverSide(r, true, Event::TriggerEnter, nullptr);
            DeliverSide(r, false, Event::TriggerEnter, nullptr);
        } else {
            DeliverSide(r, true, Event::CollisionEnter, &collisions[solid]);
            DeliverSide(r, false, Event::CollisionEnter, &collisions[solid + 1]);
            solid += 2;
        }
    }
}

}  // namespace bulwark
