#pragma once
// The character layer's own object pool: copies of templates handed out and taken back without
// rebuilding them (muzzle flashes, shells, tracers, projectiles fired by shootable weapons). A returned
// object is deactivated and kept for the next Instantiate of the same template; objects it made can be
// told apart from copies made elsewhere (SpawnedWithPool), so a receiver knows whether to hand a shot
// back here or to deactivate it for another pool.
//
// The pool belongs to one World; the static operations act on World::Current(). Pooled objects are
// ordinary scene objects: a scene load destroys them and the pool forgets them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "platform/core/World.h"

namespace bulwark {

class ObjectPool final : public WorldSystem {
public:
    static ObjectPool& Of(World& world);

    // Runs on the placed copy before it is activated (tags, layers, damage), so its enable-time
    // set-up sees them.
    using Prepare = std::function<void(GameObject&)>;

    // A ready copy of the template, placed and active; nullptr for an invalid template or path.
    GameObject* Spawn(const Template& tmpl, const Vec3& position, const Quat& rotation,
                      Transform* parent = nullptr, const Prepare& prepare = {});
    GameObject* Spawn(std::string_view resourcePath, const Vec3& position, const Quat& rotation,
                      Transform* parent = nullptr, const Prepare& prepare = {});
    // Whether this pool made the object.
    bool Made(const GameObject* object) const;
    // Takes the object back (deactivates it). Objects the pool did not make are deactivated only.
    void Return(GameObject* object);
    // Free copies waiting for the template (by its name, or by the path it was spawned from).
    size_t FreeCount(std::string_view templateName) const;

    // The same on the current world.
    static GameObject* Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                                   Transform* parent = nullptr, const Prepare& prepare = {});
    static GameObject* Instantiate(std::string_view resourcePath, const Vec3& position, const Quat& rotation,
                                   Transform* parent = nullptr, const Prepare& prepare = {});
    static bool SpawnedWithPool(const GameObject* object);
    static void Destroy(GameObject* object);

    explicit ObjectPool(World& world) : world_(world) {}
    void SceneUnloading() override;

private:
    GameObject* Take(const std::string& key);
    GameObject* SpawnKeyed(const std::string& key, const Template& tmpl, const Vec3& position,
                           const Quat& rotation, Transform* parent, const Prepare& prepare);
    World& world_;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<Ref<GameObject>>, NameHash, std::equal_to<>> free_;
    // Instance id of each object made here, with the template it came from.
    std::unordered_map<uint64_t, std::string> made_;
};

}  // namespace bulwark
