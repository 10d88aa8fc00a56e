#pragma once
// What OnCollisionEnter hands over: the other side of a new solid contact between two colliders.
// Pointers are valid during the call only (keep a Ref to hold on to an object).

#include <array>

#include "platform/core/Math.h"

namespace bulwark {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vec3 point{};          // world position, on the other collider's surface
    Vec3 normal{};         // world direction from the other collider towards this one
    float separation = 0;  // negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body, or null
    // The other body's object when it has a body, else the other collider's object (and its transform).
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Vec3 relativeVelocity{};  // other's velocity minus this side's, at the first contact point
    std::array<ContactPoint, kMaxContacts> contacts{};
    int contactCount = 0;

    const ContactPoint& GetContact(int index) const { return contacts[static_cast<size_t>(index)]; }
};

}  // namespace bulwark
