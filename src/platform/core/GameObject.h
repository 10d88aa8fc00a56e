#pragma once
// Scene objects: a name, a tag, a layer, an activation switch, a transform (parent and children) and
// components. The World owns every scene object.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace bulwark {

class World;

class GameObject : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name);
    const std::string& tag() const { return tag_; }
    // Assigned in place: setting a tag the object already had room for allocates nothing.
    void SetTag(std::string_view tag);
    // Counts every change of any object's tag, so a cached search by tag can tell it still holds.
    static uint64_t tagChangeCount() { return tagChanges_; }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Destroy was asked for: the object goes at the end of the frame, and the world's finds skip it.
    bool destroyQueued() const { return destroyQueued_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }
    // Objects kept across scene loads (the root of such a tree carries the flag).
    bool keepAlive() const;

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->destroyQueued_)
                if (auto* t = CastComponent<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents<T>(out);
        return out;
    }
    // Appends this object's components of type T to `out`.
    template <class T>
    void AppendComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (!c->destroyQueued_)
                if (auto* t = CastComponent<T>(c.get())) out.push_back(t);
    }
    // Depth-first over this object and its descendants; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g;
             g = g->transform_->parent() ? &g->transform_->parent()->gameObject() : nullptr)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named operation on every component of this object that has it. Returns true if any did.
    bool SendMessage(std::string_view op, const MessageArg& arg = {});

    // A new child object (name, parent = this).
    GameObject& CreateChild(std::string name);

private:
    friend class World;
    friend class Component;
    friend class Transform;
    GameObject(World& world, std::string name);
    void Attach(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* child : transform_->children())
            child->gameObject().template CollectInChildren<T>(out, includeInactive);
    }

    World* world_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool keepAlive_ = false;
    bool destroyQueued_ = false;
    bool constructed_ = false;    // lifecycle has begun (false while a template or scene is being built)
    bool lostComponent_ = false;  // listed for the world's end-of-frame clean-up of destroyed components
    Transform* transform_ = nullptr;
    size_t worldIndex_ = 0;  // slot in the world's object list
    std::vector<std::unique_ptr<Component>> components_;
    // Component::WalkFlags() of each component, in the same order: the frame walks read this one small
    // list rather than every component's memory (most components of a pooled enemy have no frame hook).
    // A flag may be stale only by being set; the walk checks the component before calling it.
    std::vector<uint8_t> walkFlags_;
    void RefreshWalkFlags(const Component& c) { walkFlags_[c.slot_] = c.WalkFlags(); }
    static inline uint64_t tagChanges_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace bulwark
