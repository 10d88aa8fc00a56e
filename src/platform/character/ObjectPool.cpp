#include "platform/character/ObjectPool.h"

#include "platform/storage/Resources.h"

namespace bulwark {

ObjectPool& ObjectPool::Of(World& world) {
    if (ObjectPool* p = world.GetSystem<ObjectPool>()) return *p;
    return world.AddSystem<ObjectPool>(world);
}

GameObject* ObjectPool::Take(const std::string& key) {
    auto it = free_.find(key);
    if (it == free_.end()) return nullptr;
    auto& list = it->second;
    while (!list.empty()) {
        GameObject* o = list.back().Get();
        list.pop_back();
        // A copy that was reactivated elsewhere or destroyed is no longer free.
        if (o && !o->activeSelf()) return o;
    }
    return nullptr;
}

GameObject* ObjectPool::Spawn(const Template& tmpl, const Vec3& position, const Quat& rotation,
                              Transform* parent, const Prepare& prepare) {
    return SpawnKeyed(tmpl.name, tmpl, position, rotation, parent, prepare);
}

GameObject* ObjectPool::SpawnKeyed(const std::string& key, const Template& tmpl, const Vec3& position,
                                   const Quat& rotation, Transform* parent, const Prepare& prepare) {
    if (!tmpl.valid()) return nullptr;
    GameObject* o = Take(key);
    if (o) {
        o->transform().SetParent(parent, true);
        o->transform().SetPositionAndRotation(position, rotation);
    } else {
        // Built inactive, so the copy wakes up only once it is prepared.
        const Template inactive{tmpl.name, [&tmpl](GameObject& root) {
                                    tmpl.build(root);
                                    root.SetActive(false);
                                }};
        o = world_.Instantiate(inactive, position, rotation, parent);
        if (!o) return nullptr;
        made_[o->InstanceId()] = key;
    }
    if (prepare) prepare(*o);
    o->SetActive(true);
    return o;
}

GameObject* ObjectPool::Spawn(std::string_view resourcePath, const Vec3& position, const Quat& rotation,
                              Transform* parent, const Prepare& prepare) {
    const Template* t = Resources::LoadTemplate(resourcePath);
    return t ? SpawnKeyed(std::string(resourcePath), *t, position, rotation, parent, prepare) : nullptr;
}

bool ObjectPool::Made(const GameObject* object) const {
    return object && made_.count(object->InstanceId()) != 0;
}

void ObjectPool::Return(GameObject* object) {
    if (!object) return;
    auto it = made_.find(object->InstanceId());
    if (it == made_.end()) {
        object->SetActive(false);
        return;
    }
    if (!object->activeSelf()) return;  // already back
    object->SetActive(false);
    free_[it->second].emplace_back(object);
}

size_t ObjectPool::FreeCount(std::string_view templateName) const {
    auto it = free_.find(templateName);
    if (it == free_.end()) return 0;
    size_t n = 0;
    for (const Ref<GameObject>& r : it->second)
        if (r && !r->activeSelf()) ++n;
    return n;
}

void ObjectPool::SceneUnloading() {
    free_.clear();
    made_.clear();
}

GameObject* ObjectPool::Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                                    Transform* parent, const Prepare& prepare) {
    return Of(World::Current()).Spawn(tmpl, position, rotation, parent, prepare);
}
GameObject* ObjectPool::Instantiate(std::string_view resourcePath, const Vec3& position, const Quat& rotation,
                                    Transform* parent, const Prepare& prepare) {
    return Of(World::Current()).Spawn(resourcePath, position, rotation, parent, prepare);
}
bool ObjectPool::SpawnedWithPool(const GameObject* object) {
    World* w = World::CurrentOrNull();
    ObjectPool* p = w ? w->GetSystem<ObjectPool>() : nullptr;
    return p && p->Made(object);
}
void ObjectPool::Destroy(GameObject* object) {
    if (!object) return;
    Of(object->world()).Return(object);
}

}  // namespace bulwark
