#pragma once
// Components: behaviour attached to a scene object. See World.h for the lifecycle order.
// Include "platform/core/GameObject.h" (or World.h) to use GetComponent.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/NamedOps.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace bulwark {

class GameObject;
class Transform;
class World;
class Collider;    // platform/physics
struct Collision;  // platform/physics

using RoutineId = uint64_t;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;

    // The component's own switch. Lifecycle hooks run only while enabled and its object is active.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool HasStarted() const { return started_; }

    // Lifecycle hooks, in the order World.h documents.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base bodies of the three frame hooks tell the world that the class has no such hook, so the
    // frame walk skips the component from then on. An override never calls them.
    virtual void Update() { frameHooks_ &= ~kUpdateHook; }
    virtual void FixedUpdate() { frameHooks_ &= ~kFixedUpdateHook; }
    virtual void LateUpdate() { frameHooks_ &= ~kLateUpdateHook; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Contacts (raised by the physics world).
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}

    // Timed routines owned by this component.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Calls of this component's named operations after a delay in game time. They survive deactivation
    // and end with the component or with CancelInvoke.
    void Invoke(std::string_view op, float delay);
    void InvokeRepeating(std::string_view op, float delay, float rate);
    void CancelInvoke(std::string_view op);
    void CancelInvoke();
    bool IsInvoking(std::string_view op) const;
    bool IsInvoking() const;

    // The class's table of operations callable by name; derived classes chain to their base.
    virtual const NamedOps* GetNamedOps() const { return nullptr; }
    // Calls a named operation now. Returns false when this class has no operation of that name.
    bool CallNamed(std::string_view op, const MessageArg& arg = {});

    template <class T>
    T* GetComponent() const;

    // Scene-object style description used in log lines: "<object name> (<class>)".
    virtual std::string Describe() const;
    // The class's own name without namespaces ("GameController").
    std::string ClassName() const;

private:
    friend class GameObject;
    friend class World;
    static constexpr uint8_t kUpdateHook = 1;
    static constexpr uint8_t kFixedUpdateHook = 2;
    static constexpr uint8_t kLateUpdateHook = 4;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    uint32_t routineCount_ = 0;  // routines still held by the scheduler (lets deactivation skip the scan)
    uint8_t frameHooks_ = kUpdateHook | kFixedUpdateHook | kLateUpdateHook;  // hooks the class may have
};

// Raw behaviour: a component with the hook pattern but no extra state; kept for readability of
// game classes that describe themselves as behaviours.
using Behaviour = Component;

}  // namespace bulwark
