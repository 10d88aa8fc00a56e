/*
 * Owns the objects of a running game and drives their lifecycle, frame hooks, routines, timed
 * calls and scene changes. Step advances time, runs posted functions and pending starts, then
 * fixed steps, updates, routines, invokes and late updates, and ends with queued destroys, a
 * requested scene load and Compact. Objects sit in objects_ in creation order, and their slot
 * numbers index the bit lists that tell the frame walks whom to visit. Destroyed objects move to a
 * graveyard and slots stay put until Compact, so pointers and indices taken during a frame remain
 * usable.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/storage/Resources.h"

namespace bulwark {

RoutineClock& MutableRoutineClock();

namespace {
// The world constructed or stepped last. The destructor puts back the one that was current before
// it, if it is still the current one itself.
World* g_current = nullptr;
// Guards posted_ of every world, since the mutex is shared by the whole process.
std::mutex g_postMutex;
uint64_t g_worldSerial = 0;
}  // namespace

World::World() : serial_(++g_worldSerial), previousCurrent_(g_current) {
    g_current = this;
}

World::~World() {
    // Run OnDisable/OnDestroy so components can leave class-wide events; children go with their roots.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o && !o->IsDestroyed() && !o->transform().parent()) DestroyObjectNow(*o);
    }
    // Coroutine frames go before the objects, because their locals may refer to components.
    // Systems outlive both, so they still exist while the hooks above run.
    for (auto& e : routines_)
        if (e.handle) e.handle.destroy();
    routines_.clear();
    objects_.clear();
    graveyard_.clear();
    componentGraveyard_.clear();
    systems_.clear();
    if (g_current == this) g_current = previousCurrent_;
}

World& World::Current() {
    // Needs a world to exist; a caller that can't be sure of that uses CurrentOrNull.
    return *g_current;
}
World* World::CurrentOrNull() {
    return g_current;
}

// ---------------------------------------------------------------- objects

GameObject& World::NewObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& o = *owned;
    o.SetInstanceId(nextInstanceId_++);
    // Keeps the object out of the lookup lists and away from Awake until CreateObject or
    // EndConstruction sets the flag.
    o.constructed_ = false;
    // The transform is attached before anything else and so takes component index 0; ForEachLive
    // relies on that when it starts at index 1.
    o.Attach(std::make_unique<Transform>());
    o.worldIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    // One 64-bit word covers 64 slots. With one word per list, the 65th object makes 65 > 64 and
    // every bit list gets a second word.
    if (objects_.size() > hookSlots_[0].size() * 64)
        for (auto& slots : hookSlots_)
            slots.push_back(0);
    // Linked directly, not through SetParent: the new transform is still dirty and its local
    // values count as relative to the parent, so there is no pose to convert and no active state
    // to refresh yet.
    if (parent) {
        o.transform_->parent_ = parent;
        parent->children_.push_back(o.transform_);
    }
    return o;
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    GameObject& o = NewObject(std::move(name), parent);
    // During construction the object stays inactive whatever its parent is, and EndConstruction
    // settles its state together with the rest of the tree.
    if (!constructing()) {
        o.constructed_ = true;
        o.activeInHierarchy_ = o.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
        if (o.activeInHierarchy_) IndexActive(o);
    }
    return o;
}

void World::EndConstruction() {
    // Constructions nest when a builder instantiates another template. The inner ends just lower
    // the count; the outermost one brings the whole batch to life.
    if (--constructing_ > 0) return;
    // Every object built since construction began, in creation order (pre-order for a built tree).
    // Objects are appended in creation order and slots only move at the end of a frame, so the tree
    // built since construction began lies from constructionStart_ on.
    std::vector<GameObject*> built;
    for (size_t i = std::min(constructionStart_, objects_.size()); i < objects_.size(); ++i)
        if (GameObject* o = objects_[i].get(); o && !o->constructed_) built.push_back(o);
    // Flags and index entries for the whole batch come before the first Awake, so a hook can
    // already find and query objects built later. Creation order means that a parent made before
    // its child has its flag settled when the child reads it.
    for (GameObject* o : built) {
        o->constructed_ = true;
        Transform* p = o->transform_->parent_;
        o->activeInHierarchy_ = o->activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
        if (o->activeInHierarchy_) IndexActive(*o);
    }
    for (GameObject* o : built) {
        // By index, because Awake may add components. The checks are repeated for each component,
        // as the previous hook may have switched the object off or destroyed it; in the first case
        // the remaining Awakes wait for the next activation.
        for (size_t j = 0; j < o->components_.size(); ++j) {
            if (o->IsDestroyed() || !o->activeInHierarchy_) break;
            Component* c = o->components_[j].get();
            if (!c->IsDestroyed()) AwakeAndEnable(*c);
        }
    }
}

GameObject* World::InstantiateAt(const Template& tmpl, Transform* parent, const Vec3* position,
                                 const Quat* rotation) {
    if (!tmpl.valid()) {
        Log::Error("The object you want to instantiate is null.");
        return nullptr;
    }
    BeginConstruction();
    GameObject& root = NewObject(tmpl.name, parent);
    tmpl.build(root);
    // Renamed after the builder has run, so the suffix stands whatever name the builder gave the
    // root.
    root.SetName(tmpl.name + "(Clone)");
    // The pose is the caller's, whatever the builder put on the root.
    if (position) root.transform().SetPosition(*position);
    if (rotation) root.transform().SetRotation(*rotation);
    EndConstruction();
    return &root;
}

GameObject* World::Instantiate(const Template& tmpl, Transform* parent) {
    // Null pose pointers leave the root with the local pose its builder set, relative to the
    // parent.
    return InstantiateAt(tmpl, parent, nullptr, nullptr);
}

GameObject* World::Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
    return InstantiateAt(tmpl, parent, &position, &rotation);
}

GameObject* World::Instantiate(std::string_view resourcePath, Transform* parent) {
    const Template* t = Resources::LoadTemplate(resourcePath);
    if (!t) {
        Log::Error("No template at resource path " + std::string(resourcePath));
        return nullptr;
    }
    return Instantiate(*t, parent);
}

void World::Destroy(GameObject* object, float delay) {
    if (!object || object->IsDestroyed()) return;
    if (delay > 0) {
        // Due in scaled game time: a delay of 2 asked for at time 10 falls due at 12, and later on
        // the clock if timeScale is below 1. The flag records the kind of target, which picks the
        // cast in RunDeferredDestroys.
        timedDestroys_.push_back({Ref<Object>(object), true, time_.time + delay});
        return;
    }
    // One queue entry per object. The flag also hides the object from Find and the tag searches
    // for the rest of the frame, although it stays alive and keeps getting its hooks.
    if (object->destroyQueued_) return;
    object->destroyQueued_ = true;
    destroyQueue_.emplace_back(object);
}

void World::Destroy(Component* component, float delay) {
    if (!component || component->IsDestroyed()) return;
    // An object can't do without its transform: transform_ is dereferenced without a check
    // throughout the world code.
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("Can't destroy Transform component of " + component->gameObject().name());
        return;
    }
    if (delay > 0) {
        timedDestroys_.push_back({Ref<Object>(component), false, time_.time + delay});
        return;
    }
    if (component->destroyQueued_) return;
    component->destroyQueued_ = true;
    destroyQueue_.emplace_back(component);
}

void World::DestroyImmediate(GameObject* object) {
    if (!object || object->IsDestroyed()) return;
    DestroyObjectNow(*object);
}

void World::KeepAlive(GameObject* object) {
    if (!object) return;
    // The mark goes on the root because PerformSceneLoad looks at roots; a mark on a child would
    // not save it from its parent's destruction.
    object->transform().root()->gameObject().keepAlive_ = true;
}

// ---------------------------------------------------------------- the lookup index

// An index list holds each object at most once, in creation order (instance ids grow with it). An
// object put away (a pooled one, mostly) stays in place marked as away, so taking it out again and
// putting it away cost a binary search and no shifting of the list; a destroyed object, or one that
// changes the key, leaves its list for good while it is still alive.
namespace {
// The marks use low pointer bits that alignment leaves at zero. An object at 0x1000 is listed as
// 0x1001 while away and as 0x1002 once dead, so an entry has to pass through Unmarked before it is
// dereferenced, unless IsAway has said no.
constexpr uintptr_t kAwayMark = 1;
// Destroyed this frame: still in memory (the graveyard) until the end-of-frame clean-up drops the entry.
constexpr uintptr_t kDeadMark = 2;
constexpr uintptr_t kMarks = kAwayMark | kDeadMark;
// A search that steps over more put-away entries than this asks the clean-up to thin the list.
constexpr size_t kAwayScanLimit = 64;

// True for dead entries as well, so searches skip both kinds with one test.
bool IsAway(const GameObject* entry) {
    return (reinterpret_cast<uintptr_t>(entry) & kMarks) != 0;
}
bool IsDead(const GameObject* entry) {
    return (reinterpret_cast<uintptr_t>(entry) & kDeadMark) != 0;
}
GameObject* Unmarked(GameObject* entry) {
    return reinterpret_cast<GameObject*>(reinterpret_cast<uintptr_t>(entry) & ~kMarks);
}
GameObject* Marked(GameObject* entry) {
    return reinterpret_cast<GameObject*>(reinterpret_cast<uintptr_t>(entry) | kAwayMark);
}

std::vector<GameObject*>::iterator EntryOf(std::vector<GameObject*>& list, const GameObject& object) {
    // Lists are sorted by instance id, which marks don't change. When the object is absent this is
    // the place to insert it, so callers compare the entry with the object before using it. Dead
    // entries are read here too, which works while the graveyard holds their objects.
    return std::lower_bound(list.begin(), list.end(), object.InstanceId(),
                            [](GameObject* e, uint64_t id) { return Unmarked(e)->InstanceId() < id; });
}

// The list under `key` and the object's entry in it (marked or not); a null list when it has none.
template <class Index>
std::pair<std::vector<GameObject*>*, std::vector<GameObject*>::iterator> ListedEntry(
    Index& index, const std::string& key, const GameObject& object) {
    auto it = index.find(std::string_view(key));
    if (it == index.end()) return {nullptr, {}};
    std::vector<GameObject*>& list = it->second;
    auto at = EntryOf(list, object);
    if (at == list.end() || Unmarked(*at) != &object) return {nullptr, {}};
    return {&list, at};
}

// Marks the entry dead in place: destroying a thousand children of one name shifts nothing.
template <class Index>
void MarkDead(Index& index, const std::string& key, const GameObject& object) {
    auto [list, at] = ListedEntry(index, key, object);
    if (list) *at = reinterpret_cast<GameObject*>(reinterpret_cast<uintptr_t>(Unmarked(*at)) | kDeadMark);
}

// Drops dead entries, and put-away ones where they outnumber the rest (so searches stay short).
template <class Index>
void ThinLists(Index& index) {
    for (auto& [key, list] : index) {
        // Counts dead entries as well, because IsAway accepts both marks.
        size_t away = 0;
        size_t dead = 0;
        for (const GameObject* e : list) {
            away += IsAway(e) ? 1 : 0;
            dead += IsDead(e) ? 1 : 0;
        }
        if (dead == 0 && away <= kAwayScanLimit) continue;
        // With 80 away entries, a list of 150 drops them (160 > 150) and a list of 200 keeps them.
        // A dropped object is not lost: IndexInsert puts it back at its sorted place when it
        // becomes active again.
        const bool dropAway = away > kAwayScanLimit && away * 2 > list.size();
        std::erase_if(list, [dropAway](const GameObject* e) { return IsDead(e) || (dropAway && IsAway(e)); });
    }
}

template <class Index>
void LeaveList(Index& index, const std::string& key, const GameObject& object) {
    // Erases the entry instead of marking it, for an object whose key changes; otherwise it would
    // stay listed under the old name or tag.
    auto [list, at] = ListedEntry(index, key, object);
    if (list) list->erase(at);
}
}  // namespace

void World::IndexInsert(ObjectIndex& index, const std::string& key, GameObject& object) {
    static_assert(alignof(GameObject) > kAwayMark);
    auto it = index.find(std::string_view(key));
    if (it == index.end()) it = index.emplace(key, std::vector<GameObject*>{}).first;
    std::vector<GameObject*>& list = it->second;
    auto at = EntryOf(list, object);
    // An object coming back overwrites its own marked entry, which clears the mark without moving
    // the rest of the list.
    if (at != list.end() && Unmarked(*at) == &object)
        *at = &object;
    else
        list.insert(at, &object);
}

void World::IndexErase(ObjectIndex& index, const std::string& key, const GameObject& object) {
    auto it = index.find(std::string_view(key));
    if (it == index.end()) return;
    std::vector<GameObject*>& list = it->second;
    auto at = EntryOf(list, object);
    // The comparison matches an unmarked entry, so one that is already away or dead stays as it
    // is.
    if (at != list.end() && *at == &object) *at = Marked(*at);
}

const std::vector<GameObject*>* World::IndexList(const ObjectIndex& index, std::string_view key) {
    auto it = index.find(key);
    return it == index.end() ? nullptr : &it->second;
}

void World::IndexActive(GameObject& o) {
    IndexInsert(byTag_, o.tag_, o);
    IndexInsert(byName_, o.name_, o);
    const size_t slot = o.worldIndex_;
    // Slot 70 is bit 6 of word 1. The bit follows activeInHierarchy_ and is cleared again in
    // UnindexActive.
    hookSlots_[kActiveSlots][slot / 64] |= uint64_t{1} << (slot % 64);
}

void World::UnindexActive(GameObject& o) {
    IndexErase(byTag_, o.tag_, o);
    IndexErase(byName_, o.name_, o);
    const size_t slot = o.worldIndex_;
    hookSlots_[kActiveSlots][slot / 64] &= ~(uint64_t{1} << (slot % 64));
}

void World::SetObjectName(GameObject& o, std::string name) {
    // Has to come before the assignment, since the old name is the key of the list to leave. An
    // inactive object is not listed under the new name here; IndexActive does that when it is
    // switched on.
    LeaveList(byName_, o.name_, o);
    o.name_ = std::move(name);
    if (o.activeInHierarchy_) IndexInsert(byName_, o.name_, o);
}

void World::SetObjectTag(GameObject& o, std::string_view tag) {
    LeaveList(byTag_, o.tag_, o);
    o.tag_.assign(tag);
    if (o.activeInHierarchy_) IndexInsert(byTag_, o.tag_, o);
}

namespace {
// The first entry of an index list that is not put away and that `usable` accepts. A long run of
// put-away entries before it asks the end-of-frame clean-up to thin the list.
template <class Usable>
GameObject* FirstListed(const std::vector<GameObject*>* list, bool& thin, Usable usable) {
    if (!list) return nullptr;
    size_t away = 0;
    GameObject* found = nullptr;
    for (GameObject* o : *list) {
        if (IsAway(o)) {
            ++away;
        } else if (usable(*o)) {
            found = o;
            break;
        }
    }
    // Setting the flag, which is structureDirty_ in both callers, makes Compact run ThinLists at
    // the end of the frame even if nothing was destroyed.
    if (away > kAwayScanLimit) thin = true;
    return found;
}
}  // namespace

GameObject* World::Find(std::string_view name) const {
    // A path starts at an active root: "A/B/C" looks up "A" in the name index and passes "B/C" to
    // Transform::Find. That search also accepts inactive children, hence the active check on its
    // result. If one root leads nowhere, the next of the same name is tried.
    if (name.find('/') != std::string_view::npos) {
        std::string_view head = name.substr(0, name.find('/'));
        if (const auto* roots = IndexList(byName_, head))
            for (GameObject* o : *roots)
                if (!IsAway(o) && !o->destroyQueued_ && !o->transform_->parent_)
                    if (Transform* t = o->transform_->Find(name.substr(head.size() + 1));
                        t && t->gameObject().activeInHierarchy_)
                        return &t->gameObject();
        return nullptr;
    }
    // A plain name may match an object at any depth; the active one created first wins. The
    // const_cast lets a const search request the list clean-up.
    return FirstListed(IndexList(byName_, name), const_cast<World*>(this)->structureDirty_,
                       [](const GameObject& o) { return !o.destroyQueued_; });
}

GameObject* World::FindWithTag(std::string_view tag) const {
    return FirstListed(IndexList(byTag_, tag), const_cast<World*>(this)->structureDirty_,
                       [](const GameObject& o) { return !o.destroyQueued_; });
}

std::vector<GameObject*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    if (const auto* list = IndexList(byTag_, tag))
        for (GameObject* o : *list)
            if (!IsAway(o) && !o->destroyQueued_) out.push_back(o);
    return out;
}

std::vector<GameObject*> World::AllObjects(bool includeInactive) const {
    std::vector<GameObject*> out;
    if (!includeInactive) {
        ForEachActiveObject([&out](GameObject& o) {
            if (!o.IsDestroyed()) out.push_back(&o);
            return true;
        });
        return out;
    }
    for (const auto& o : objects_)
        if (o && !o->IsDestroyed() && (includeInactive || o->activeInHierarchy_)) out.push_back(o.get());
    return out;
}

size_t World::ObjectCount() const {
    size_t n = 0;
    // Inactive objects count, and so do those merely queued for destruction.
    for (const auto& o : objects_)
        if (o && !o->IsDestroyed()) ++n;
    return n;
}

// ---------------------------------------------------------------- lifecycle

void World::AwakeAndEnable(Component& c) {
    if (!c.awoken_) {
        // Set before the call, so switching the object off and on inside Awake does not run Awake
        // a second time.
        c.awoken_ = true;
        c.Awake();
    }
    // Checked after Awake, which may have disabled the component, switched off its object or
    // destroyed either.
    if (!c.IsDestroyed() && c.enabled_ && c.gameObject_->activeInHierarchy_ && !c.gameObject_->IsDestroyed())
        GoLive(c);
}

size_t World::HookList(uint8_t hook) {
    return hook == Component::kUpdateHook ? 0 : hook == Component::kFixedUpdateHook ? 1 : 2;
}

void World::MarkHooks(const Component& c) {
    const size_t slot = c.gameObject_->worldIndex_;
    // Sets the slot bit in the list of each hook the component uses. ForEachLive takes it off
    // again when no component of the object needs that hook any more.
    for (uint8_t hook : {Component::kUpdateHook, Component::kFixedUpdateHook, Component::kLateUpdateHook})
        if (c.frameHooks_ & hook) hookSlots_[HookList(hook)][slot / 64] |= uint64_t{1} << (slot % 64);
}

void World::GoLive(Component& c) {
    if (c.live_ || c.IsDestroyed()) return;
    // Set before OnEnable, so a component that disables itself there passes through GoDead and
    // gets its OnDisable. It may still be queued for Start below; RunPendingStarts skips it while
    // it is not live.
    c.live_ = true;
    c.gameObject_->RefreshWalkFlags(c);
    MarkHooks(c);
    c.OnEnable();
    if (!c.started_) QueueStart(c);
}

void World::GoDead(Component& c) {
    if (!c.live_) return;
    // Cleared first, so a nested call during OnDisable returns at once. The slot bits are left
    // alone, since the next frame walk drops those that nothing needs.
    c.live_ = false;
    c.gameObject_->RefreshWalkFlags(c);
    c.OnDisable();
}

void World::QueueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    pendingStart_.emplace_back(&c);
}

void World::RunPendingStarts() {
    // Start may bring further components to life; they are appended to the list and started in
    // this same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].Get();
        if (!c) continue;
        // Cleared before the live check, so that a component skipped for being off can queue again
        // the next time it goes live.
        c->startQueued_ = false;
        if (c->started_ || !c->live_) continue;
        c->started_ = true;
        // The frame walk tests the started flag in walkFlags_, so the cached copy has to be
        // renewed along with started_.
        c->gameObject_->RefreshWalkFlags(*c);
        c->Start();
    }
    pendingStart_.clear();
}

void World::RefreshActive(GameObject& object, bool parentActive) {
    // Flags of the whole subtree first, so hooks see a consistent hierarchy; then the hooks in pre-order.
    // Hooks may switch other objects and re-enter here, so each depth has its own reused buffer
    // (pooled objects switch every frame; this path must not allocate in steady state).
    if (activationDepth_ == activationScratch_.size()) activationScratch_.emplace_back();
    std::vector<GameObject*>& changed = activationScratch_[activationDepth_++];
    changed.clear();
    MarkActive(object, parentActive, changed);
    for (size_t k = 0; k < changed.size(); ++k) {
        GameObject* o = changed[k];
        if (o->IsDestroyed()) continue;
        if (o->activeInHierarchy_) {
            for (size_t j = 0; j < o->components_.size(); ++j) {
                if (!o->activeInHierarchy_ || o->IsDestroyed()) break;
                Component* c = o->components_[j].get();
                if (!c->IsDestroyed()) AwakeAndEnable(*c);
            }
        } else {
            for (size_t j = 0; j < o->components_.size(); ++j) {
                Component* c = o->components_[j].get();
                if (c->IsDestroyed()) continue;
                // Routines stop for every component of the object, even a disabled one that has no
                // OnDisable to run.
                StopRoutinesOf(*c);
                // An earlier OnDisable may have switched the object on again; the components not
                // yet reached then stay live.
                if (!o->activeInHierarchy_) GoDead(*c);
            }
        }
    }
    changed.clear();
    --activationDepth_;
}

void World::MarkActive(GameObject& o, bool parentActive, std::vector<GameObject*>& changed) {
    bool now = parentActive && o.activeSelf_;
    // A child's state depends on its ancestors through this flag alone, so an unchanged object
    // ends the descent. When a parent comes on above a child whose activeSelf_ is false, nothing
    // below that child is visited.
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    if (now)
        IndexActive(o);
    else
        UnindexActive(o);
    changed.push_back(&o);
    for (Transform* ch : o.transform_->children_)
        MarkActive(ch->gameObject(), now, changed);
}

void World::DestroyComponentNow(Component& c) {
    if (c.IsDestroyed()) return;
    // Makes a Destroy call on this component from its own hooks return without queueing it again.
    c.destroyQueued_ = true;
    GoDead(c);
    // A component on an object that was never active has not had Awake, so it gets no OnDestroy
    // either.
    if (c.awoken_) c.OnDestroy();
    StopRoutinesOf(c);
    // Comes after the hooks, so the component does not count as destroyed while they run. Its
    // memory stays until Compact.
    c.MarkDestroyed();
    structureDirty_ = true;
    // Compact visits only the objects that lost a component, not every object of the scene.
    GameObject* owner = c.gameObject_;
    if (!owner->lostComponent_) {
        owner->lostComponent_ = true;
        lostComponents_.push_back(owner);
    }
}

void World::DestroyObjectNow(GameObject& o) {
    if (o.IsDestroyed()) return;
    o.destroyQueued_ = true;
    Transform& t = *o.transform_;
    if (!t.children_.empty()) {
        // Children first, in sibling order. They leave the list in one pass once all are gone, rather
        // than each searching it (quadratic for an object with thousands of children). A copy: hooks
        // may re-parent.
        const std::vector<Transform*> children = t.children_;
        t.releasingChildren_ = true;
        for (Transform* ch : children)
            DestroyObjectNow(ch->gameObject());
        t.releasingChildren_ = false;
        // Destroyed children have cleared their parent_ by now, which is how this pass picks them
        // out.
        std::erase_if(t.children_, [&t](const Transform* ch) { return ch->parent_ != &t; });
    }
    // From back to front, so the transform at index 0 goes last and the other components can still
    // use it in OnDestroy.
    for (size_t j = o.components_.size(); j-- > 0;)
        DestroyComponentNow(*o.components_[j]);
    if (Transform* p = t.parent_) {
        if (!p->releasingChildren_) std::erase(p->children_, &t);
        t.parent_ = nullptr;
        // The cached matrix still contains the parent that was just unlinked.
        t.MarkWorldDirty();
    }
    if (o.activeInHierarchy_) UnindexActive(o);
    // UnindexActive leaves away marks at most, and an inactive object may hold an older entry, so
    // both lists are marked dead in either case. Compact needs this before it frees the object.
    MarkDead(byTag_, o.tag_, o);
    MarkDead(byName_, o.name_, o);
    o.activeInHierarchy_ = false;
    o.MarkDestroyed();
    structureDirty_ = true;
    // The slot index is kept current by Compact, so finding the owner is O(1) even for a scene unload.
    if (o.worldIndex_ < objects_.size() && objects_[o.worldIndex_].get() == &o) {
        // The move leaves a null slot behind, which is why loops over objects_ test for null. Raw
        // pointers to the object stay readable until the graveyard is emptied.
        graveyard_.push_back(std::move(objects_[o.worldIndex_]));
        slotsFreed_ = true;
    }
}

void World::RunDeferredDestroys() {
    for (auto& td : timedDestroys_) {
        Object* target = td.target.Get();
        if (!target || time_.time < td.due) continue;
        if (td.isObject)
            Destroy(static_cast<GameObject*>(target));
        else
            Destroy(static_cast<Component*>(target));
        // Clearing the reference marks the entry as handled; the erase below removes it along with
        // entries whose target was destroyed earlier by other means.
        td.target.Reset();
    }
    std::erase_if(timedDestroys_, [](const TimedDestroy& td) { return !td.target; });
    // Destroying may queue more (OnDestroy destroying others): drain until empty.
    while (!destroyQueue_.empty()) {
        // Destroy calls made by the hooks go to destroyQueue_ while this batch is walked, and the
        // outer loop picks them up as the next batch.
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : queue) {
            Object* target = r.Get();
            // Already gone, for example a child that was queued behind its own parent.
            if (!target) continue;
            if (auto* go = dynamic_cast<GameObject*>(target))
                DestroyObjectNow(*go);
            else if (auto* c = dynamic_cast<Component*>(target))
                DestroyComponentNow(*c);
        }
    }
}

void World::Compact() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    if (slotsFreed_) {
        slotsFreed_ = false;
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
        // The hook bits follow their objects to the new slots.
        for (size_t h = 0; h < hookSlots_.size(); ++h) {
            hookScratch_[h].assign(hookSlots_[h].size(), 0);
            for (size_t i = 0; i < objects_.size(); ++i) {
                // worldIndex_ still holds the old slot here. If slot 1 of four was freed, the
                // object from slot 2 now sits at i = 1 and its bit moves from 2 to 1. All lists
                // need the old numbers, so the indices are rewritten after this loop.
                const size_t from = objects_[i]->worldIndex_;
                if ((hookSlots_[h][from / 64] >> (from % 64)) & 1u)
                    hookScratch_[h][i / 64] |= uint64_t{1} << (i % 64);
            }
            hookSlots_[h].swap(hookScratch_[h]);
        }
        for (size_t i = 0; i < objects_.size(); ++i)
            objects_[i]->worldIndex_ = i;
    }
    // A destroyed object's components go with it (it is in the graveyard, still in memory until below).
    for (GameObject* o : lostComponents_) {
        if (o->IsDestroyed()) continue;
        o->lostComponent_ = false;
        auto& comps = o->components_;
        // Moved out instead of deleted in place, so the destructors run after the component lists
        // and lookup lists are consistent again.
        for (auto& c : comps)
            if (c->IsDestroyed()) componentGraveyard_.push_back(std::move(c));
        std::erase_if(comps, [](const std::unique_ptr<Component>& c) { return !c; });
        // walkFlags_ runs parallel to components_, and slot_ is each component's index in both;
        // all three are renewed together.
        o->walkFlags_.resize(comps.size());
        for (size_t j = 0; j < comps.size(); ++j) {
            comps[j]->slot_ = static_cast<uint32_t>(j);
            o->walkFlags_[j] = comps[j]->WalkFlags();
        }
    }
    lostComponents_.clear();
    // Before the graveyard goes: the lists' dead entries still point into it.
    ThinLists(byTag_);
    ThinLists(byName_);
    graveyard_.clear();
    componentGraveyard_.clear();
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(std::string name, SceneBuilder builder) {
    scenes_[std::move(name)] = std::move(builder);
}

bool World::HasScene(std::string_view name) const {
    return scenes_.find(name) != scenes_.end();
}

void World::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    // Just a request: Step performs it after the hooks and destroys of the frame. A second call in
    // the same frame replaces the first.
    pendingScene_ = std::string(name);
}

void World::LoadSceneNow(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    // Runs inside the call: the old objects are destroyed and the new ones awake before it
    // returns. Their memory and slots are still left to the next Compact.
    PerformSceneLoad(std::string(name));
}

void World::PerformSceneLoad(const std::string& name) {
    // Systems hear of the unload while the old objects still exist.
    for (auto& s : systems_)
        s->SceneUnloading();
    // The size is read anew each time, because OnDestroy may create objects; new roots of that
    // kind are destroyed as well. Children go with their roots, and a kept root keeps its whole
    // tree.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o && !o->IsDestroyed() && !o->transform_->parent_ && !o->keepAlive_) DestroyObjectNow(*o);
    }
    // Drops starts whose component has just been destroyed; those of kept objects remain queued.
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [](const Ref<Component>& r) { return !r; }),
                        pendingStart_.end());
    activeScene_ = name;
    auto it = scenes_.find(name);
    BeginConstruction();
    // The name must be registered, which both callers check through HasScene. Construction around
    // the builder holds back Awake until the whole scene stands.
    it->second(*this);
    EndConstruction();
    // Listeners run after Awake and OnEnable of the new objects, while their Start calls are still
    // pending.
    sceneLoaded.Raise(name);
}

// ---------------------------------------------------------------- routines and invokes

RoutineId World::StartRoutineFor(Component& owner, Routine routine) {
    // The handle belongs to the world from here on, so the refusal below has to destroy it. A
    // result of 0 means that no routine was started.
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    if (!owner.gameObject().activeInHierarchy() || owner.IsDestroyed()) {
        Log::Warning("Coroutine couldn't be started because the game object '" + owner.gameObject().name() +
                     "' is inactive!");
        h.destroy();
        return 0;
    }
    RoutineId id = nextRoutineId_++;
    // The first stretch of the routine runs inside this call, so the shared clock must show the
    // present time before it starts.
    RoutineClock& clock = MutableRoutineClock();
    clock.time = time_.time;
    clock.realTime = time_.realtimeSinceStartup;
    clock.frame = time_.frameCount;
    // Listed before it runs and flagged as running, so a StopRoutine call from inside finds the
    // entry and just marks it. Destroying a coroutine frame while it executes is undefined
    // behaviour.
    routines_.push_back({id, &owner, Ref<Component>(&owner), h, false, true});
    size_t index = routines_.size() - 1;
    StartRoutine(h);
    // The vector may have grown while the routine ran; find the entry again by id.
    if (index >= routines_.size() || routines_[index].id != id) {
        for (index = 0; index < routines_.size() && routines_[index].id != id; ++index) {
        }
    }
    RoutineEntry& e = routines_[index];
    e.running = false;
    ++owner.routineCount_;
    // A routine may finish, fail or be stopped before its first wait. It is released here, and the
    // count raised above goes down again.
    if (e.handle && (h.promise().done || e.stopped)) {
        if (h.promise().error) ReportRoutineError(e);
        ReleaseRoutine(e);
    }
    return id;
}

void World::ReleaseRoutine(RoutineEntry& e) {
    e.stopped = true;
    if (!e.handle) return;
    e.handle.destroy();
    // An empty handle makes a second release do nothing. The entry itself stays in the vector
    // until PollRoutines erases it, so indices held by a walk in progress don't shift.
    e.handle = {};
    if (Component* owner = e.ownerRef.Get(); owner && owner->routineCount_ > 0) --owner->routineCount_;
}

void World::StopRoutine(RoutineId id) {
    for (auto& e : routines_) {
        if (e.id != id || e.stopped) continue;
        e.stopped = true;
        // A routine stopping itself is still executing; whoever resumed it releases it once it
        // gives back control.
        if (!e.running) ReleaseRoutine(e);
    }
}

void World::StopRoutinesOf(const Component& owner) {
    // Spares a walk over all routines for the many components that own none; this is called on
    // each deactivation and destruction.
    if (owner.routineCount_ == 0) return;
    for (auto& e : routines_) {
        if (e.owner != &owner || e.stopped) continue;
        e.stopped = true;
        if (!e.running) ReleaseRoutine(e);
    }
}

void World::ReportRoutineError(const RoutineEntry& e) {
    std::string what = "unknown error";
    try {
        // Rethrowing is how the message is read out of the stored exception. An error must be
        // present, which both callers check.
        std::rethrow_exception(e.handle.promise().error);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    Log::Error("Routine of " + (e.ownerRef ? e.ownerRef->Describe() : std::string("a destroyed component")) +
               " failed: " + what);
}

void World::PollRoutines(bool endOfFrame) {
    RoutineClock& clock = MutableRoutineClock();
    clock.time = time_.time;
    clock.realTime = time_.realtimeSinceStartup;
    clock.frame = time_.frameCount;
    clock.endOfFrame = endOfFrame;
    // Routines started during this pass have already run their first stretch, so they wait for the
    // next pass.
    size_t n = routines_.size();
    bool anyDone = false;
    for (size_t i = 0; i < n; ++i) {
        if (routines_[i].stopped || !routines_[i].handle) {
            anyDone = true;
            continue;
        }
        // The owner is gone, so its routine is released without being resumed.
        if (!routines_[i].ownerRef) {
            ReleaseRoutine(routines_[i]);
            anyDone = true;
            continue;
        }
        Routine::Handle h = routines_[i].handle;
        routines_[i].running = true;
        bool finished = PollRoutine(h, clock);
        // Entries may have been appended (reallocation): index again.
        RoutineEntry& e = routines_[i];
        e.running = false;
        if (finished || e.stopped) {
            if (h.promise().error) ReportRoutineError(e);
            ReleaseRoutine(e);
            anyDone = true;
        }
    }
    clock.endOfFrame = false;
    // Erasing waits until the walk is over, because the loop goes by index.
    if (anyDone)
        std::erase_if(routines_, [](const RoutineEntry& e) { return e.stopped && !e.running && !e.handle; });
}

size_t World::RunningRoutineCount() const {
    size_t n = 0;
    for (const auto& e : routines_)
        if (!e.stopped && e.handle) ++n;
    return n;
}

void World::RunInvokes() {
    size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled) continue;
        Component* target = invokes_[i].target.Get();
        if (!target) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (time_.time < invokes_[i].due) continue;
        // Copied, because the call below may add invokes and reallocate the vector.
        std::string op = invokes_[i].op;
        // A negative rate means a single call. With due 5, rate 0.5 and time 5.2 the next call is
        // due at 5.5; if time has reached 7, it becomes 7 plus a hair, so missed repeats collapse
        // into one.
        if (invokes_[i].rate < 0)
            invokes_[i].cancelled = true;
        else
            invokes_[i].due = std::max(invokes_[i].due + invokes_[i].rate, time_.time + 1e-9);
        if (!target->CallNamed(op))
            Log::Error("Trying to Invoke method: " + target->Describe() + "." + op + " couldn't be called.");
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled || !e.target; });
}

void World::Post(std::function<void()> fn) {
    // May be called from any thread. The function runs on the thread that calls Step, at the start
    // of its next frame.
    std::lock_guard<std::mutex> lock(g_postMutex);
    posted_.push_back(std::move(fn));
}

// ---------------------------------------------------------------- the frame

template <class F>
void World::ForEachLive(uint8_t hook, F&& f) {
    std::vector<uint64_t>& slots = hookSlots_[HookList(hook)];
    // Objects appended during the walk wait for the next one.
    const size_t n = objects_.size();
    for (size_t w = 0; w * 64 < n; ++w) {
        // Re-read after every visit: a call may set bits further on (the vector may also grow, so by index).
        for (uint64_t word = slots[w]; word != 0;) {
            // Index of the lowest set bit, so slots are visited in creation order: a word of
            // binary 1010 gives slots 1 and 3. The loop condition rules out zero, for which the
            // builtin is undefined.
            const unsigned bit = static_cast<unsigned>(__builtin_ctzll(word));
            const size_t i = w * 64 + bit;
            if (i >= n) break;
            GameObject* o = objects_[i].get();
            // A destroyed object has left its slot or lost activeInHierarchy; a destroyed component is not
            // live.
            if (o && o->activeInHierarchy_) {
                // Index 0 is the transform, which has no hooks. The flag list may grow during a call.
                for (size_t j = 1; j < o->components_.size(); ++j) {
                    const uint8_t flags = o->walkFlags_[j];
                    // The cached flags sort out uninterested components without touching their
                    // memory; the component's real state is then checked before the call.
                    if ((flags & hook) && (flags & Component::kStartedFlag)) {
                        Component* c = o->components_[j].get();
                        if (c->live_ && c->started_ && (c->frameHooks_ & hook)) f(*c);
                        // The base hook clears its bit when called; a destroyed component is not live.
                        if (const uint8_t now = c->WalkFlags(); now != flags) o->walkFlags_[j] = now;
                    }
                    if (!o->activeInHierarchy_) break;
                }
            }
            // The bit stays while a component could still be called; one going live sets it again.
            bool keep = false;
            // A call may have destroyed the object, which empties its slot; the bit is then
            // cleared as well.
            if (o && objects_[i].get() == o)
                for (size_t j = 1; j < o->walkFlags_.size() && !keep; ++j)
                    keep = (o->walkFlags_[j] & hook) != 0;
            if (!keep) slots[w] &= ~(uint64_t{1} << bit);
            // Keeps the bits above the current one: after bit 3, bits 0 to 3 are masked out. Bit
            // 63 is handled apart, since shifting a 64-bit value by 64 is undefined.
            word = bit == 63 ? 0 : slots[w] & (~uint64_t{0} << (bit + 1));
        }
    }
}

void World::Step(float realDeltaTime) {
    g_current = this;
    TimeState& t = time_;
    ++t.frameCount;
    // A negative delta counts as zero and a long stall is cut to maximumDeltaTime.
    // realtimeSinceStartup below takes the raw value.
    float unscaled = std::clamp(realDeltaTime, 0.0f, t.maximumDeltaTime);
    t.unscaledDeltaTime = unscaled;
    t.deltaTime = unscaled * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += unscaled;
    t.realtimeSinceStartup += realDeltaTime;

    // Swapped out under the lock and run outside it, so a posted function can call Post without
    // deadlock; what it posts runs in the next frame.
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        posted.swap(posted_);
    }
    for (auto& fn : posted)
        fn();

    RunPendingStarts();

    // Fixed steps.
    t.fixedAccumulator += t.deltaTime;
    int steps = 0;
    // deltaTime reads as the fixed step inside the loop, so the frame's own value is saved here
    // and restored afterwards.
    const float frameDelta = t.deltaTime;
    // With a fixed step of 0.02, a frame of 0.05 from an empty accumulator runs two steps and
    // carries 0.01 over. The 1e-9 keeps a rounding error from delaying a step that is due.
    while (t.fixedAccumulator + 1e-9 >= t.fixedDeltaTime && steps < t.maxFixedStepsPerFrame) {
        t.inFixedStep = true;
        t.deltaTime = t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        // The previous step may have created components, and these need their Start before their
        // first FixedUpdate.
        RunPendingStarts();
        ForEachLive(Component::kFixedUpdateHook, [](Component& c) { c.FixedUpdate(); });
        for (size_t i = 0; i < systems_.size(); ++i)
            systems_[i]->FixedStep(t.fixedDeltaTime);
        t.fixedAccumulator -= t.fixedDeltaTime;
        ++steps;
    }
    // A capped catch-up drops the backlog rather than spiralling.
    if (steps == t.maxFixedStepsPerFrame && t.fixedAccumulator >= t.fixedDeltaTime) t.fixedAccumulator = 0;
    t.inFixedStep = false;
    t.deltaTime = frameDelta;

    ForEachLive(Component::kUpdateHook, [](Component& c) { c.Update(); });
    PollRoutines(false);
    RunInvokes();
    // By index, so a system added during a call does not invalidate the loop.
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->FrameStep(t.deltaTime);
    ForEachLive(Component::kLateUpdateHook, [](Component& c) { c.LateUpdate(); });
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->LateStep(t.deltaTime);
    PollRoutines(true);

    // Destroys wait until every hook has run, then the scene changes, and Compact comes last
    // because it renumbers slots and frees memory that the earlier stages still use.
    RunDeferredDestroys();
    if (!pendingScene_.empty()) {
        // Taken out before the load, so a LoadScene call made by the new scene's hooks is kept for
        // the next frame.
        std::string scene = std::move(pendingScene_);
        pendingScene_.clear();
        PerformSceneLoad(scene);
    }
    Compact();
}

void World::StepFrames(int frames, float realDeltaTime) {
    for (int i = 0; i < frames; ++i)
        Step(realDeltaTime);
}

void World::StepSeconds(float seconds, float realDeltaTime) {
    // Rounds up to whole frames: 1.05 seconds at 0.1 gives 11. The 1e-4 absorbs float error, so 1
    // second at 0.1 gives 10 even if the quotient lands just above it. realDeltaTime must be
    // greater than zero.
    int frames = static_cast<int>(std::ceil(seconds / realDeltaTime - 1e-4));
    StepFrames(frames, realDeltaTime);
}

}  // namespace bulwark
