#pragma once
// The World owns every scene object, steps time, runs the lifecycle of components, timed routines and
// delayed calls, loads scenes by name and hosts the engine systems (physics, navigation, audio, UI,
// tweens, rendering).
//
// Lifecycle order (pinned by tests/core/lifecycle_test.cpp; the game depends on it):
//
//  Creation. A component added to an active object gets Awake, then OnEnable (if enabled), at once.
//    A copied template or a loaded scene is built first; then, object by object in pre-order and
//    component by component in order, every component of an active object gets Awake then OnEnable.
//    A component whose object is inactive gets Awake the first time the object becomes active.
//  Start. Runs once per component, before its first FixedUpdate or Update, at the start of the next
//    frame step (or fixed step) after it became enabled.
//  One frame, World::Step(dt):
//    1. time advances (scaled by the time scale; the frame time is capped at maximumDeltaTime)
//    2. pending Start calls
//    3. fixed steps: while the accumulator holds a 0.02 s step (at most maxFixedStepsPerFrame):
//       pending Start calls, FixedUpdate of every live component, then the systems' fixed step
//       (physics steps and dispatches trigger and collision enter/exit here). None while the time
//       scale is 0.
//    4. Update of every live, started component (objects and components created during this phase
//       get their first Update in the next frame). In each of the frame walks (FixedUpdate, Update,
//       LateUpdate) objects go in creation order and components in their object's order; a component
//       disabled or deactivated before the walk reaches it is skipped, and a started one enabled
//       before the walk reaches it is called in the same walk.
//    5. timed routines waiting for a frame, for game or real seconds or for a condition resume;
//       delayed and repeating calls whose time has come are made
//    6. the systems' frame step (tweens, animation, navigation, audio, UI events)
//    7. LateUpdate of every live component, then the systems' late step (camera follow, rendering)
//    8. routines waiting for the end of the frame resume
//    9. deferred destructions run (Destroy and timed Destroy whose time has come), then a requested
//       scene load: every object not kept alive is destroyed, the new scene is built, the
//       scene-loaded event is raised
//  Deactivation (SetActive(false) on an object or an ancestor): OnDisable on every live component of
//    the subtree, and every timed routine of those components stops. Delayed calls (Invoke) go on.
//    Colliders leave the physics world in their OnDisable.
//  Disabling one component (SetEnabled(false)): OnDisable; its routines go on.
//  Destruction: deferred to step 9 (DestroyImmediate: at once). OnDisable (if live), then OnDestroy,
//    children first; routines and delayed calls end; every Ref to the objects reads as null.

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

namespace bulwark {

// Hash of strings that also takes string_views, so a lookup by view builds no string.
struct StringViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Template;

// Game clock of one World.
struct TimeState {
    float timeScale = 1.0f;
    float deltaTime = 0;  // scaled frame time (fixed time while in a fixed step)
    float unscaledDeltaTime = 0;
    double time = 0;  // scaled time since start
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    double fixedTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int maxFixedStepsPerFrame = 8;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
};

// Engine systems hosted by the world (physics, navigation, audio, UI, tweens, renderer).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void FixedStep(float dt) {}
    virtual void FrameStep(float dt) {}
    virtual void LateStep(float dt) {}
    // Before the objects of the old scene are destroyed by a scene load.
    virtual void SceneUnloading() {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that static helpers (Time, Find, Instantiate) act on: the most recently created live one.
    static World& Current();
    static World* CurrentOrNull();

    // Objects.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Builds a fresh copy of a template named "<name>(Clone)" under `parent`, then runs its lifecycle.
    GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    // By resource path; nullptr (and a log line) when no template is registered there.
    GameObject* Instantiate(std::string_view resourcePath, Transform* parent = nullptr);
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    void DestroyImmediate(GameObject* object);
    void KeepAlive(GameObject* object);  // survives scene loads (applies to its root)

    // Lookups (stable: creation order).
    GameObject* Find(std::string_view name) const;  // active objects only
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
    std::vector<GameObject*> AllObjects(bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        if (!includeInactive) {
            T* found = nullptr;
            ForEachActiveObject([&found](const GameObject& o) {
                if (!o.destroyQueued_) found = o.GetComponent<T>();
                return found == nullptr;
            });
            return found;
        }
        for (const auto& o : objects_)
            if (o && !o->destroyQueued_)
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        FindObjectsOfType(out, includeInactive);
        return out;
    }
    // The same into `out` (cleared first), so a caller that keeps the vector allocates nothing.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        if (!includeInactive) {
            ForEachActiveObject([&out](const GameObject& o) {
                if (!o.destroyQueued_) o.template AppendComponents<T>(out);
                return true;
            });
            return;
        }
        for (const auto& o : objects_)
            if (o && !o->destroyQueued_) o->template AppendComponents<T>(out);
    }

    // Time.
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    // One frame of `realDeltaTime` seconds (see the order above).
    void Step(float realDeltaTime);
    void StepFrames(int frames, float realDeltaTime = 1.0f / 60.0f);
    void StepSeconds(float seconds, float realDeltaTime = 1.0f / 60.0f);

    // Scenes.
    using SceneBuilder = std::function<void(World&)>;
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Replaces the current scene at the end of this frame.
    void LoadScene(std::string_view name);
    // Replaces the current scene now (start-up and tests).
    void LoadSceneNow(std::string_view name);
    const std::string& activeSceneName() const { return activeScene_; }
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    Event<const std::string&> sceneLoaded;

    // Systems.
    template <class T, class... A>
    T& AddSystem(A&&... args) {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *s;
        const size_t slot = SystemSlot<T>();
        if (slot >= systemsBySlot_.size()) systemsBySlot_.resize(slot + 1, nullptr);
        systemsBySlot_[slot] = s.get();
        systems_.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        const size_t slot = SystemSlot<T>();
        return slot < systemsBySlot_.size() ? static_cast<T*>(systemsBySlot_[slot]) : nullptr;
    }

    // Unique per world made in this process (an address may be reused by a later world).
    uint64_t serial() const { return serial_; }

    // Runs `fn` on the main thread at the next frame step (for completions of outside services).
    void Post(std::function<void()> fn);

    // Number of scene objects alive (not destroyed).
    size_t ObjectCount() const;
    size_t RunningRoutineCount() const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct RoutineEntry {
        RoutineId id = 0;
        // Compared only, never followed (StopRoutinesOf finds a component's routines by it); whether the
        // component still lives is ownerRef's to tell.
        Component* owner = nullptr;
        Ref<Component> ownerRef;
        Routine::Handle handle{};
        bool stopped = false;
        bool running = false;
    };
    struct InvokeEntry {
        Ref<Component> target;
        std::string op;
        double due = 0;
        float rate = -1;  // < 0: once
        bool cancelled = false;
    };
    struct TimedDestroy {
        Ref<Object> target;
        bool isObject = true;
        double due = 0;
    };

    // A small number per system class, so finding a system is an index, not a hash of its type's name.
    template <class T>
    static size_t SystemSlot() {
        static const size_t slot = nextSystemSlot_++;
        return slot;
    }

    // The lookup index: every active, live object is in the list of its tag and of its name.
    using ObjectIndex =
        std::unordered_map<std::string, std::vector<GameObject*>, StringViewHash, std::equal_to<>>;
    void IndexActive(GameObject& object);
    void UnindexActive(GameObject& object);
    static void IndexInsert(ObjectIndex& index, const std::string& key, GameObject& object);
    static void IndexErase(ObjectIndex& index, const std::string& key, const GameObject& object);
    static const std::vector<GameObject*>* IndexList(const ObjectIndex& index, std::string_view key);
    void SetObjectName(GameObject& object, std::string name);
    void SetObjectTag(GameObject& object, std::string_view tag);

    GameObject& NewObject(std::string name, Transform* parent);
    GameObject* InstantiateAt(const Template& tmpl, Transform* parent, const Vec3* position,
                              const Quat* rotation);
    void BeginConstruction() {
        if (constructing_++ == 0) constructionStart_ = objects_.size();
    }
    void EndConstruction();  // finishes every object built since construction began
    bool constructing() const { return constructing_ > 0; }

    // Lifecycle helpers.
    void ActivateTree(GameObject& object);  // after activeInHierarchy turned true
    void DeactivateTree(GameObject& object);
    void RefreshActive(GameObject& object, bool parentActive);
    void MarkActive(GameObject& object, bool parentActive, std::vector<GameObject*>& changed);
    void AwakeAndEnable(Component& c);
    void GoLive(Component& c);
    void GoDead(Component& c);
    void QueueStart(Component& c);
    void RunPendingStarts();
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void RunDeferredDestroys();
    void PerformSceneLoad(const std::string& name);
    void Compact();

    // Calls `f` on each active object in creation order while it returns true; the inactive (pools hold
    // thousands) cost a bit each.
    template <class F>
    void ForEachActiveObject(F&& f) const {
        const std::vector<uint64_t>& slots = hookSlots_[kActiveSlots];
        const size_t n = objects_.size();
        for (size_t w = 0; w * 64 < n; ++w)
            for (uint64_t word = slots[w]; word != 0; word &= word - 1) {
                const size_t i = w * 64 + static_cast<size_t>(__builtin_ctzll(word));
                if (i >= n) return;
                if (GameObject* o = objects_[i].get(); o && !f(*o)) return;
            }
    }

    // One frame walk over the live, started components that have the hook `hook` (a Component::k*Hook).
    template <class F>
    void ForEachLive(uint8_t hook, F&& f);
    static size_t HookList(uint8_t hook);
    void MarkHooks(const Component& c);

    // Routines and invokes.
    RoutineId StartRoutineFor(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component& owner);
    void PollRoutines(bool endOfFrame);
    void RunInvokes();
    void ReportRoutineError(const RoutineEntry& e);
    void ReleaseRoutine(RoutineEntry& e);

    TimeState time_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null after destruction
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;  // destroyed, freed at the end of the frame
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<RoutineEntry> routines_;
    std::vector<InvokeEntry> invokes_;
    std::vector<std::function<void()>> posted_;
    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::vector<WorldSystem*> systemsBySlot_;
    static inline size_t nextSystemSlot_ = 0;
    // Active objects by tag and by name, each list in creation order (instance ids grow with it).
    ObjectIndex byTag_;
    ObjectIndex byName_;
    uint64_t serial_ = 0;
    uint64_t nextInstanceId_ = 1;
    RoutineId nextRoutineId_ = 1;
    int constructing_ = 0;
    size_t constructionStart_ = 0;  // first object slot of the tree being built
    bool slotsFreed_ = false;       // an object left its slot: the list closes up at the end of the frame
    std::vector<GameObject*> lostComponents_;  // live objects that had a component destroyed this frame
    bool structureDirty_ = false;              // something was destroyed: Compact has work
    std::deque<std::vector<GameObject*>> activationScratch_;  // deque: growing keeps references
    // Per frame hook, one bit per object slot: set while the object may hold a live component with that
    // hook (set when one goes live, cleared by the walk once none has), so the walks skip the inactive
    // and hookless objects (pools hold thousands) at 64 slots a word.
    // A fourth list of the same shape has a bit for each active object (set exactly while it is indexed).
    static constexpr size_t kActiveSlots = 3;
    std::array<std::vector<uint64_t>, 4> hookSlots_;
    std::array<std::vector<uint64_t>, 4> hookScratch_;
    size_t activationDepth_ = 0;
    World* previousCurrent_ = nullptr;
};

// Static views of the current world's clock, for game code.
class Time {
public:
    static float deltaTime() { return World::Current().time().deltaTime; }
    static float unscaledDeltaTime() { return World::Current().time().unscaledDeltaTime; }
    static float time() { return static_cast<float>(World::Current().time().time); }
    static float unscaledTime() { return static_cast<float>(World::Current().time().unscaledTime); }
    static float realtimeSinceStartup() {
        return static_cast<float>(World::Current().time().realtimeSinceStartup);
    }
    static float fixedDeltaTime() { return World::Current().time().fixedDeltaTime; }
    static float timeScale() { return World::Current().time().timeScale; }
    static void SetTimeScale(float s) { World::Current().time().timeScale = s < 0 ? 0 : s; }
    static uint64_t frameCount() { return World::Current().time().frameCount; }
};

}  // namespace bulwark
