/*
 * Turns a stick vector into planar motion, facing and animator states, and runs the ability list
 * that can override them. The frame tick reads the stick, starts, updates and stops abilities,
 * then settles the animator. The physics tick checks the ground, asks the active abilities about
 * moving and facing, and drives the body from the input the frame tick left behind. Awake looks up
 * the body, capsule and animator once; where one is absent, the code falls back to the transform,
 * a fixed foot radius or no animation.
 */
#include "platform/character/RigidbodyCharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/character/Animator.h"
#include "platform/core/World.h"
#include "platform/input/Joystick.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace bulwark {

namespace {

Vec3 Planar(const Vec3& v) {
    return {v.x, 0, v.z};
}

}  // namespace

// The flag is kept even when no animator is known yet; Awake copies it over once it has found one.
void RigidbodyCharacterController::SetUseRootMotion(bool on) {
    useRootMotion_ = on;
    if (Animator* a = animator()) a->applyRootMotion = on;
}

// The point lasts for one WriteAnimator pass, which clears the flag, so a caller that wants to
// hold a target sets it every frame.
void RigidbodyCharacterController::SetAimPoint(const Vec3& point) {
    aimPoint_ = point;
    aimPointSet_ = true;
}

// Only vectors longer than 1 are shortened, so a half-pushed stick still walks slowly: {0.3, 0.4}
// keeps its length of 0.5, while {3, 4} becomes {0.6, 0.8}.
void RigidbodyCharacterController::SetInputVector(Vec2 input) {
    if (input.Length() > 1.0f) input = input.Normalized();
    input_ = input;
}

Vec3 RigidbodyCharacterController::velocity() const {
    if (Rigidbody* b = body()) return b->velocity();
    return planarVelocity_;
}

// A null ability still takes a slot, so the indices of those after it match the order of the
// AddAbility calls.
void RigidbodyCharacterController::AddAbility(Ability* ability) {
    abilities_.emplace_back(ability);
    if (ability) {
        ability->controller_ = this;
        ability->index_ = static_cast<int>(abilities_.size()) - 1;
    }
}

Ability* RigidbodyCharacterController::AbilityAt(int index) const {
    if (index < 0 || index >= abilityCount()) return nullptr;
    return abilities_[static_cast<size_t>(index)].Get();
}

bool RigidbodyCharacterController::TryStartAbility(Ability* ability) {
    if (!ability || !ability->CanStartAbility()) return false;
    StartAbility(ability);
    return ability->IsActive();
}

void RigidbodyCharacterController::StartAbility(Ability* ability) {
    if (!ability || ability->active_) return;
    if (!ability->controller_) ability->controller_ = this;
    // Set before the callback, so the ability counts as active inside its own StartAbility: a
    // nested start returns at once and a nested stop works.
    ability->active_ = true;
    ability->StartAbility();
    ResolveAnimatorStates();
}

bool RigidbodyCharacterController::TryStopAbility(Ability* ability) {
    if (!ability || !ability->active_ || !ability->CanStopAbility()) return false;
    StopAbility(ability);
    return true;
}

void RigidbodyCharacterController::StopAbility(Ability* ability) {
    if (!ability || !ability->active_) return;
    // Cleared before the callback, so a nested stop does nothing and the state resolution below
    // already passes over this ability.
    ability->active_ = false;
    ability->AbilityStopped();
    ResolveAnimatorStates();
}

bool RigidbodyCharacterController::IsActive(int index) const {
    Ability* a = AbilityAt(index);
    return a && a->IsActive();
}

bool RigidbodyCharacterController::HasAnimatorControl(int index) const {
    Ability* a = AbilityAt(index);
    return a && a->HasAnimatorControl();
}

Animator* RigidbodyCharacterController::animator() const {
    return animator_.Get();
}
Rigidbody* RigidbodyCharacterController::body() const {
    return body_.Get();
}
CapsuleCollider* RigidbodyCharacterController::capsule() const {
    return capsule_.Get();
}

void RigidbodyCharacterController::SetRotationImmediate(const Quat& rotation) {
    transform().SetRotation(rotation);
}

void RigidbodyCharacterController::Awake() {
    body_ = GetComponent<Rigidbody>();
    capsule_ = GetComponent<CapsuleCollider>();
    animator_ = GetComponent<Animator>();
    if (Animator* a = animator()) {
        // Adds just the layers the animator lacks, so every ability layer exists before states are
        // resolved on it.
        for (int l = a->layerCount(); l < AbilityLayers::kCount; ++l)
            a->AddLayer(AbilityLayers::Name(l));
        a->applyRootMotion = useRootMotion_;
        a->Play("Movement", AbilityLayers::kBase);
    }
}

// Without this, the last stick input would still walk the character after it is enabled again.
void RigidbodyCharacterController::OnDisable() {
    input_ = {};
    planarVelocity_ = {};
}

Vec3 RigidbodyCharacterController::CameraRelative(Vec2 input) const {
    Transform* cam = lookSource.Get();
    if (!cam) {
        Camera* main = Camera::main();
        cam = main ? &main->transform() : nullptr;
    }
    Vec3 forward = cam ? Planar(cam->forward()) : Planar(transform().forward());
    // A camera looking straight down has almost no planar forward; its up vector then points to
    // the top of the screen and serves instead.
    if (forward.SqrLength() < 1e-6f && cam) forward = Planar(cam->up());
    forward = forward.Normalized();
    if (forward.SqrLength() < 1e-6f) forward = Vec3::Forward();
    // Up and forward are perpendicular unit vectors, so the result is as long as the input and a
    // partial stick push stays partial.
    Vec3 right = Vec3::Cross(Vec3::Up(), forward);
    return right * input.x + forward * input.y;
}

void RigidbodyCharacterController::CheckGround() {
    // Rays down from the centre and from four points near the rim of the capsule's foot: ledges and
    // cover tops count as ground as long as one of them finds it.
    float radius = 0.3f;
    if (CapsuleCollider* c = capsule()) radius = c->radius() * 0.7f;
    // The rays start 0.3 above the character's position and the reach adds the same 0.3, so with
    // the default distance of 0.25 they end 0.25 below it.
    const Vec3 foot = transform().position() + Vec3::Up() * 0.3f;
    const float reach = 0.3f + groundCheckDistance;
    static constexpr Vec3 kOffsets[] = {{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    grounded_ = false;
    for (const Vec3& o : kOffsets) {
        if (Physics::RaycastAny(foot + o * radius, Vec3::Down(), reach, groundLayers,
                                QueryTriggerInteraction::Ignore)) {
            grounded_ = true;
            return;
        }
    }
}

void RigidbodyCharacterController::Update() {
    if (Joystick* stick = joystick.Get()) SetInputVector({stick->axisX.axisValue, stick->axisY.axisValue});

    // The loop goes by index and reads the size again on each pass, because an ability's callback
    // may call AddAbility and make the vector reallocate.
    for (size_t i = 0; i < abilities_.size(); ++i) {
        Ability* a = abilities_[i].Get();
        if (!a || !a->enabled()) continue;
        if (!a->active_) {
            if (a->startType == AbilityStartType::Automatic ||
                (a->startType == AbilityStartType::ButtonDown && a->startKey != KeyCode::None &&
                 Input::GetKeyDown(a->startKey)))
                TryStartAbility(a);
            // An ability started in this pass gets its first UpdateAbility on the next frame.
            continue;
        }
        a->UpdateAbility();
        // The ability may have ended itself in UpdateAbility; its stop conditions no longer apply
        // then.
        if (!a->active_) continue;
        if ((a->stopType == AbilityStopType::Automatic && a->ShouldStopAutomatically()) ||
            (a->stopType == AbilityStopType::Timed && a->ActiveTime() >= a->stopDuration))
            StopAbility(a);
    }
    // Needed even when nothing started or stopped: an active ability may name a new state, and
    // aiming switches the upper body's default.
    ResolveAnimatorStates();
    WriteAnimator(Time::deltaTime());
}

void RigidbodyCharacterController::FixedUpdate() {
    const float dt = Time::fixedDeltaTime();
    CheckGround();

    bool canMove = true;
    bool faced = false;
    Vec3 facing{};
    // Any active ability can veto movement, but the facing comes from the first one that supplies
    // it; later ones are not asked.
    for (const Ref<Ability>& r : abilities_) {
        Ability* a = r.Get();
        if (!a || !a->active_) continue;
        if (!a->CanMove()) canMove = false;
        if (!faced) faced = a->OverrideFacing(facing);
    }

    moveDirection_ = canMove ? CameraRelative(input_) : Vec3{};
    const float speed = useRootMotion_ ? moveSpeed * rootMotionSpeedMultiplier_ : motorSpeed;
    const Vec3 target = moveDirection_ * speed;
    Rigidbody* b = body();
    // Starting from the body's real velocity lets a collision that slowed it count. At 24 units
    // per second squared, a stop from speed 4 takes about 0.17 seconds.
    const Vec3 current = b ? Planar(b->velocity()) : planarVelocity_;
    planarVelocity_ = Vec3::MoveTowards(current, target, acceleration * dt);
    if (b && !b->isKinematic()) {
        // The vertical part is passed through unchanged, so walking does not cancel a fall or a
        // jump.
        b->SetVelocity({planarVelocity_.x, b->velocity().y, planarVelocity_.z});
    } else {
        transform().SetPosition(transform().position() + planarVelocity_ * dt);
    }

    if (!faced) {
        const bool moving = moveDirection_.SqrLength() > 0.01f;
        // Aiming turns the character to the camera in either movement type, even at rest; a Combat
        // character that neither moves nor aims keeps its heading.
        if (movementType_ == MovementType::Combat || aim_) {
            if (moving || aim_) {
                facing = CameraRelative({0, 1});
                faced = true;
            }
        } else if (moving) {
            facing = moveDirection_;
            faced = true;
        }
    }
    // Flattened so that a facing from an ability cannot tilt the character; one that points
    // straight up or down is dropped by the length test.
    facing = Planar(facing);
    if (faced && facing.SqrLength() > 1e-6f) {
        const Quat now = transform().rotation();
        const Quat next = Quat::RotateTowards(now, Quat::LookRotation(facing), rotationSpeed * dt);
        if (b && !b->isKinematic())
            b->MoveRotation(next);
        else
            transform().SetRotation(next);
    }
}

void RigidbodyCharacterController::ResolveAnimatorStates() {
    Animator* a = animator();
    if (!a) return;
    const int layers = std::min(a->layerCount(), AbilityLayers::kCount);
    for (int layer = 0; layer < layers; ++layer) {
        std::string state;
        float duration = 0.2f;
        for (const Ref<Ability>& r : abilities_) {
            Ability* ab = r.Get();
            if (!ab || !ab->active_) continue;
            state = ab->GetDestinationState(layer);
            if (state.empty()) continue;
            duration = ab->transitionDuration;
            // Remembered so that, once the ability has stopped, the default branch below can tell
            // whose state is being left.
            if (layer == AbilityLayers::kBase) ab->lastBaseState_ = state;
            break;
        }
        if (state.empty()) {
            if (layer == AbilityLayers::kBase)
                state = "Movement";
            else if (layer == AbilityLayers::kUpperBody)
                state = aim_ ? "Aim" : "Idle";
            else
                continue;
            // Leaving an ability's state takes that ability's cross-fade.
            for (const Ref<Ability>& r : abilities_) {
                Ability* ab = r.Get();
                if (ab && !ab->active_ && ab->lastBaseState_ == a->GetCurrentStateName(layer) &&
                    layer == AbilityLayers::kBase)
                    duration = ab->transitionDuration;
            }
        }
        const Animator::Layer* l = a->GetLayer(layer);
        // During a cross-fade the comparison is with the state being faded to; comparing with the
        // current one would restart the fade every frame until it finished.
        const std::string& aimed = l->nextState.empty() ? l->currentState : l->nextState;
        if (aimed != state) a->CrossFade(state, l->currentState.empty() ? 0.0f : duration, layer);
    }
}

void RigidbodyCharacterController::WriteAnimator(float dt) {
    Animator* a = animator();
    Transform* cam = lookSource.Get();
    if (!cam) {
        Camera* main = Camera::main();
        cam = main ? &main->transform() : nullptr;
    }
    // The aim point and weight are settled before the animator check, so aimPoint() stays current
    // for a character without an animator.
    if (!aimPointSet_) {
        aimPoint_ = cam ? cam->position() + cam->forward() * aimDistance
                        : transform().position() + transform().forward() * aimDistance;
    }
    aimPointSet_ = false;
    // At 5 per second the arm takes 0.2 seconds to go fully up or down.
    ikWeight_ = math::MoveTowards(ikWeight_, aim_ ? 1.0f : 0.0f, 5.0f * dt);
    if (!a) return;

    const Vec3 planar = Planar(velocity());
    const Vec3 local = transform().InverseTransformDirection(planar);
    // The floor of 0.01 keeps the divisions below valid at zero speed. With a full speed of 4,
    // walking forward at 2 gives "Forward" 0.5.
    const float full = std::max(0.01f, useRootMotion_ ? moveSpeed * rootMotionSpeedMultiplier_ : motorSpeed);
    a->SetFloat("Forward", std::clamp(local.z / full, -1.0f, 1.0f), 0.1f, dt);
    a->SetFloat("Horizontal", std::clamp(local.x / full, -1.0f, 1.0f), 0.1f, dt);
    a->SetFloat("Speed", planar.Length());
    a->SetBool("Moving", planar.Length() > 0.1f);
    a->SetBool("Aim", aim_);
    a->SetBool("Grounded", grounded_);
    a->SetIKPosition(AvatarIKGoal::RightHand, aimPoint_);
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, ikWeight_);
    a->SetLookAtPosition(aimPoint_);
    a->SetLookAtWeight(ikWeight_);
}

}  // namespace bulwark
