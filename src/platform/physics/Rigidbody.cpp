/*
 * Lets game code steer one simulated body and turns the component's settings into Bullet's terms.
 * Enabling the component registers it with the physics world, which hands it a slot; until then
 * the slot and world pointers are null. Setters keep their value in the component and pass it to
 * Bullet when a body is there to take it, so settings survive while no body exists. Velocities are
 * read from Bullet for a live dynamic body and from the stored fields otherwise. Continuous forces
 * and move requests wait in the slot for the next tick, while impulses and velocity changes act at
 * once.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace bulwark {

using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {

// Gives 0 for a frozen axis and 1 for a free one, so multiplying by the result removes frozen
// motion: freezing only Y gives (1, 0, 1).
Vec3 AxisFactors(RigidbodyConstraints c, RigidbodyConstraints fx, RigidbodyConstraints fy,
                 RigidbodyConstraints fz) {
    return {HasConstraint(c, fx) ? 0.0f : 1.0f, HasConstraint(c, fy) ? 0.0f : 1.0f,
            HasConstraint(c, fz) ? 0.0f : 1.0f};
}

}  // namespace

namespace physics_detail {

Vec3 LinearFactor(RigidbodyConstraints c) {
    return AxisFactors(c, RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                       RigidbodyConstraints::FreezePositionZ);
}

Vec3 AngularFactor(RigidbodyConstraints c) {
    return AxisFactors(c, RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
                       RigidbodyConstraints::FreezeRotationZ);
}

// Bullet damps by (1 - d)^dt per step; drag here slows by 1 / (1 + drag * dt) per step.
btScalar DampingFor(float drag, float fixedDeltaTime) {
    if (drag <= 0 || fixedDeltaTime <= 0) return 0;
    // With drag 1 and a step of 0.02, one step keeps 1 / 1.02 = 0.9804 of the speed. Raised to the
    // power of 50 steps per second that is about 0.372, so d is about 0.628, and Bullet's (1 -
    // d)^0.02 gives 0.9804 back.
    const double perStep = 1.0 / (1.0 + static_cast<double>(drag) * fixedDeltaTime);
    return static_cast<btScalar>(std::clamp(1.0 - std::pow(perStep, 1.0 / fixedDeltaTime), 0.0, 1.0));
}

// Mass, kinematic flags, gravity, damping and constraint factors of a body from its component.
void ApplyBodySettings(BodySlot& slot, const Vec3& gravity, float fixedDeltaTime) {
    btRigidBody& body = *slot.object;
    const Rigidbody& rb = *slot.rigidbody;
    if (rb.isKinematic()) {
        body.setMassProps(0, btVector3(0, 0, 0));
        // Must follow setMassProps: a mass of 0 makes Bullet flag the body static, and that flag
        // has to go for it to count as kinematic.
        body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                               ~btCollisionObject::CF_STATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        if (slot.compound && slot.compound->getNumChildShapes() > 0) {
            slot.compound->calculateLocalInertia(rb.mass(), inertia);
        }
        // A body without a solid shape still turns: give it the inertia of a small ball.
        const btScalar fallback = 0.1f * rb.mass();
        // Tested per axis, and written so that NaN takes the fallback too. An inertia of 0 would
        // give Bullet an inverse of 0, and the body could not turn about that axis.
        for (int i = 0; i < 3; ++i)
            if (!(inertia[i] > 0)) inertia[i] = fallback;
        body.setMassProps(rb.mass(), inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                            btCollisionObject::CF_STATIC_OBJECT));
        // Bullet's plain setActivationState refuses to leave DISABLE_DEACTIVATION, so a body that
        // was kinematic needs the forced call before it can sleep again.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    }
    // setMassProps changes only the local inertia; the world-space tensor has to be derived again
    // from it and the current rotation.
    body.updateInertiaTensor();
    if (rb.useGravity()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity));
    } else {
        // Without the flag, Bullet would hand the body the world's gravity again when it is added
        // to the world or when that gravity changes.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setDamping(DampingFor(rb.drag(), fixedDeltaTime), DampingFor(rb.angularDrag(), fixedDeltaTime));
    body.setLinearFactor(ToBt(LinearFactor(rb.constraints())));
    body.setAngularFactor(ToBt(AngularFactor(rb.constraints())));
    body.setSleepingThresholds(0.1f, 0.1f);
}

}  // namespace physics_detail

namespace {

// Null unless the body is in the simulation right now; a slot can outlast that, for example while
// the component is disabled.
btRigidBody* LiveBody(physics_detail::BodySlot* slot) {
    return slot && slot->inWorld && slot->object ? slot->object.get() : nullptr;
}

float FixedDt(const Component& c) {
    return c.world().time().fixedDeltaTime;
}

}  // namespace

Rigidbody::~Rigidbody() {
    if (world_) world_->Release(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(world()).Register(*this);
}

// Keeps the slot, so enabling again reuses it; only the destructor gives it back to the pool.
void Rigidbody::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Rigidbody::SetMass(float mass) {
    // The lower bound keeps the division by mass in AddForce and AddTorque from hitting zero.
    mass_ = std::max(mass, 1e-4f);
    if (btRigidBody* b = LiveBody(slot_); b && !isKinematic_)
        physics_detail::ApplyBodySettings(*slot_, world_->gravity(), FixedDt(*this));
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    if (kinematic) {
        // Read before the flag flips: once isKinematic_ is set, the getters return these stored
        // fields instead of Bullet's values.
        velocity_ = velocity();
        angularVelocity_ = angularVelocity();
    }
    isKinematic_ = kinematic;
    if (world_) world_->BodyChanged(*this);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (slot_ && slot_->object && world_)
        physics_detail::ApplyBodySettings(*slot_, world_->gravity(), FixedDt(*this));
    // A sleeping body is not integrated, so it would ignore the new gravity until something else
    // woke it.
    WakeUp();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    if (slot_ && slot_->object)
        slot_->object->setDamping(physics_detail::DampingFor(drag_, FixedDt(*this)),
                                  physics_detail::DampingFor(angularDrag_, FixedDt(*this)));
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    // Bullet takes both dampings in one call, so SetDrag pushes the pair.
    SetDrag(drag_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints & RigidbodyConstraints::FreezeAll;
    if (slot_ && slot_->object) {
        // The factors scale forces and impulses only; speed already present on a newly frozen axis
        // is removed by the setters below.
        slot_->object->setLinearFactor(ToBt(physics_detail::LinearFactor(constraints_)));
        slot_->object->setAngularFactor(ToBt(physics_detail::AngularFactor(constraints_)));
    }
    // Frozen axes stop at once.
    SetVelocity(velocity());
    SetAngularVelocity(angularVelocity());
}

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = LiveBody(slot_); b && !isKinematic_) return FromBt(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    const Vec3 filtered = Vec3::Scale(v, physics_detail::LinearFactor(constraints_));
    velocity_ = filtered;
    if (btRigidBody* b = LiveBody(slot_); b && !isKinematic_) {
        b->setLinearVelocity(ToBt(filtered));
        // Setting zero does not wake a sleeping body; any other velocity must, or it would have no
        // effect.
        if (filtered.SqrLength() > 0) b->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = LiveBody(slot_); b && !isKinematic_) return FromBt(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    const Vec3 filtered = Vec3::Scale(w, physics_detail::AngularFactor(constraints_));
    angularVelocity_ = filtered;
    if (btRigidBody* b = LiveBody(slot_); b && !isKinematic_) {
        b->setAngularVelocity(ToBt(filtered));
        if (filtered.SqrLength() > 0) b->activate(true);
    }
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
    // The spin adds w x r: turning at (0, 1, 0), a point at offset (2, 0, 0) gains (0, 0, -2).
    return velocity() + Vec3::Cross(angularVelocity(), worldPoint - position());
}

Vec3 Rigidbody::position() const {
    // Bullet's pose, so a transform moved by game code shows here only after it has been synced.
    if (btRigidBody* b = LiveBody(slot_)) return FromBt(b->getWorldTransform().getOrigin());
    return transform().position();
}

Quat Rigidbody::rotation() const {
    if (btRigidBody* b = LiveBody(slot_)) return FromBt(b->getWorldTransform().getRotation());
    return transform().rotation();
}

void Rigidbody::MovePosition(const Vec3& p) {
    if (!p.IsFinite()) return;
    if (!slot_) {
        transform().SetPosition(p);
        return;
    }
    // Only a request, applied at the start of the next tick; a second call before then replaces
    // the first.
    slot_->hasMovePosition = true;
    slot_->movePosition = p;
}

void Rigidbody::MoveRotation(const Quat& q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) return;
    if (!slot_) {
        transform().SetRotation(q);
        return;
    }
    slot_->hasMoveRotation = true;
    slot_->moveRotation = q.Normalized();
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (isKinematic_ || !force.IsFinite()) return;
    switch (mode) {
        case ForceMode::Force:
            // Summed in the slot until the tick applies it; without a slot the force is dropped.
            if (slot_) slot_->force += force;
            break;
        case ForceMode::Acceleration:
            if (slot_) slot_->accelerationForce += force;
            break;
        case ForceMode::Impulse:
            // An impulse of 6 on a mass of 2 adds 3 to the velocity. Going through SetVelocity
            // also keeps frozen axes at rest.
            SetVelocity(velocity() + force / mass_);
            break;
        case ForceMode::VelocityChange:
            SetVelocity(velocity() + force);
            break;
    }
    if (btRigidBody* b = LiveBody(slot_)) b->activate(true);
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (isKinematic_ || !torque.IsFinite()) return;
    btRigidBody* b = LiveBody(slot_);
    switch (mode) {
        case ForceMode::Force:
            if (slot_) slot_->torque += torque;
            break;
        case ForceMode::Acceleration:
            if (slot_) slot_->accelerationTorque += torque;
            break;
        case ForceMode::Impulse:
            if (b) {
                // Bullet divides by the body's inertia; with no live body there is no tensor to
                // use, so the branch below divides by mass.
                b->applyTorqueImpulse(ToBt(torque));
            } else {
                SetAngularVelocity(angularVelocity() + torque / mass_);
            }
            break;
        case ForceMode::VelocityChange:
            SetAngularVelocity(angularVelocity() + torque);
            break;
    }
    if (b) b->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vec3& torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPosition, ForceMode mode) {
    AddForce(force, mode);
    // The lever arm runs from the body's position: a force of (0, 0, 10) at offset (2, 0, 0) gives
    // a torque of (0, -20, 0).
    AddTorque(Vec3::Cross(worldPosition - position(), force), mode);
}

void Rigidbody::Sleep() {
    sleepRequested_ = true;
    if (btRigidBody* b = LiveBody(slot_); b && !isKinematic_) {
        // Cleared so that waking does not resume the old motion.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    sleepRequested_ = false;
    if (btRigidBody* b = LiveBody(slot_); b && !isKinematic_) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    // Bullet's state wins for a live dynamic body, since a contact can wake it after Sleep;
    // otherwise the last request is the answer.
    if (btRigidBody* b = LiveBody(slot_); b && !isKinematic_)
        return b->getActivationState() == ISLAND_SLEEPING;
    return sleepRequested_;
}

bool Rigidbody::isInWorld() const {
    // True from registration on, which can be before the next sync puts the body into Bullet.
    return slot_ && slot_->registered;
}

}  // namespace bulwark
