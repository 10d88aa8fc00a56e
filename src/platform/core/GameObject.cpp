/*
 * Attaches components to a scene object and passes changes of activity, name and tag to the World.
 * Attach fills in a component's links before any lifecycle hook can run. SetActive stores the
 * object's own switch, then has the world refresh the state that also depends on the parents.
 */
#include "platform/core/GameObject.h"

#include "platform/core/World.h"

namespace bulwark {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->SetInstanceId(world_->nextInstanceId_++);
    raw->classId_ = ComponentClassId(typeid(*raw));
    raw->slot_ = static_cast<uint32_t>(components_.size());
    components_.push_back(std::move(c));
    // Pushed in step with components_, so slot_ indexes both lists.
    walkFlags_.push_back(raw->WalkFlags());
    // A class's table of named operations is built on first use: let that be now, while the scene or
    // pool is being made, rather than at its first delayed call in play.
    (void)raw->GetNamedOps();
    // The first Transform attached stays the object's transform. A component attached before it is
    // given a null transform_ here.
    if (auto* t = dynamic_cast<Transform*>(raw); t && !transform_) transform_ = t;
    raw->transform_ = transform_;
    raw->world_ = world_;
    // Comes last, since Awake may already use the transform and world set above.
    if (constructed_ && activeInHierarchy_ && !IsDestroyed()) world_->AwakeAndEnable(*raw);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || IsDestroyed()) return;
    activeSelf_ = active;
    if (!constructed_) return;
    Transform* p = transform_->parent();
    // A root has no parent to hold it back, so it counts as having an active one.
    world_->RefreshActive(*this, p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::SetName(std::string name) {
    if (name == name_) return;
    world_->SetObjectName(*this, std::move(name));
}

void GameObject::SetTag(std::string_view tag) {
    if (tag == tag_) return;
    ++tagChanges_;
    world_->SetObjectTag(*this, tag);
}

bool GameObject::keepAlive() const {
    // Only the root's flag counts; one set on a child has no effect here.
    const Transform* t = transform_;
    while (t->parent())
        t = t->parent();
    return t->gameObject().keepAlive_;
}

bool GameObject::SendMessage(std::string_view op, const MessageArg& arg) {
    bool any = false;
    // Indexing with a fresh size check keeps the loop valid if an operation attaches components,
    // which are then called too.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->IsDestroyed()) continue;
        if (c->CallNamed(op, arg)) any = true;
    }
    return any;
}

GameObject& GameObject::CreateChild(std::string name) {
    return world_->CreateObject(std::move(name), transform_);
}

}  // namespace bulwark
