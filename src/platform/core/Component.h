#pragma once
// Components: behaviour attached to a scene object. See World.h for the lifecycle order.
// Include "platform/core/GameObject.h" (or World.h) to use GetComponent.

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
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
    // Kept on the component when it is attached: game code asks for them many times a frame.
    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }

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

    // Small number of the object's dynamic class, given when it is attached (0 before).
    uint32_t classId() const { return classId_; }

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
    static constexpr uint8_t kStartedFlag = 0x80;
    // What the frame walks need of this component, mirrored in its object's flag list: its hooks while
    // live, and whether it has started.
    uint8_t WalkFlags() const {
        return static_cast<uint8_t>((live_ ? frameHooks_ : 0) | (started_ ? kStartedFlag : 0));
    }
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;
    World* world_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    uint32_t routineCount_ = 0;  // routines still held by the scheduler (lets deactivation skip the scan)
    uint8_t frameHooks_ = kUpdateHook | kFixedUpdateHook | kLateUpdateHook;  // hooks the class may have
    uint32_t classId_ = 0;  // small number of the dynamic class, given on attach (0: none yet)
    uint32_t slot_ = 0;     // index in its object's component list
};

// Number of a dynamic class, 1 up, the same for every component of that class.
uint32_t ComponentClassId(const std::type_info& type);

// dynamic_cast<T*>(c), remembered per class: GetComponent asks the same few questions of the same few
// classes every frame, and a failed dynamic_cast compares type names. A class's answer and the offset
// of its T part are fixed, so a class asked once is answered by an index.
template <class T>
T* CastComponent(Component* c) {
    struct Answer {
        int8_t known = 0;  // 0: not asked yet, 1: is a T, -1: is not
        std::ptrdiff_t offset = 0;
    };
    static std::vector<Answer> answers;
    const uint32_t id = c->classId();
    if (id < answers.size() && answers[id].known != 0)
        return answers[id].known > 0 ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + answers[id].offset)
                                     : nullptr;
    T* t = dynamic_cast<T*>(c);
    if (id != 0) {
        if (id >= answers.size()) answers.resize(id + 1);
        answers[id].known = t ? 1 : -1;
        answers[id].offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
    }
    return t;
}

// Raw behaviour: a component with the hook pattern but no extra state; kept for readability of
// game classes that describe themselves as behaviours.
using Behaviour = Component;

}  // namespace bulwark
