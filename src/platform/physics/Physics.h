#pragma once
// Physics queries and settings on the current world (World::Current()), and the 32 named layers.
//
// Queries see the physics world as of the last physics step, plus every collider that joined or left
// since (those take effect at once). Transforms moved by game code reach the physics world before the
// next step; call Physics::SyncTransforms() (or set autoSyncTransforms) when a query must see a move made
// in the same frame. Casts ignore colliders that already overlap their start (ray origin inside a box,
// sphere overlapping a wall where it starts). Every query skips colliders on layers outside its mask and,
// depending on its trigger choice, trigger colliders.
//
// Layers: 32 slots; the engine names only 0 "Default", the game names the others it uses at boot
// (LayerMask::SetLayerName). Slot 2 is left out of the queries' default mask.
// Every pair of layers collides until Physics::IgnoreLayerCollision says otherwise (per world).

#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace bulwark {

class GameObject;
class Transform;

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    static constexpr int kLayerCount = 32;
    // Layer index of a name, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Name of a layer index, or "" for a free slot or an index out of range.
    static std::string LayerToName(int layer);
    // Mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(Names... names) {
        return GetMask({std::string_view(names)...});
    }
    // Names a layer slot; process-wide.
    static void SetLayerName(int layer, std::string name);
    // Puts the engine's default names back ("Default" at 0, every other slot free).
    static void ResetLayerNames();
};

enum class QueryTriggerInteraction {
    UseGlobal,  // Physics::queriesHitTriggers decides
    Ignore,
    Collide,
};

struct RaycastHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
    Collider* collider = nullptr;

    // The body the collider belongs to, or null.
    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
    // The body's transform when there is a body, else the collider's.
    Transform* transform() const;
    GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int kIgnoreRaycastLayer = 1 << 2;
    static constexpr int kDefaultRaycastLayers = ~kIgnoreRaycastLayer;
    static constexpr int kAllLayers = ~0;

    // Settings of the current world.
    static Vec3 gravity();
    static void SetGravity(const Vec3& gravity);
    // Whether queries with UseGlobal hit triggers (default true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    // When set, every query first pushes moved transforms to the physics world (default false).
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool sync);
    static void SyncTransforms();

    // Layer collision matrix of the current world: contacts (solid and trigger) between the two layers.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // First hit along the ray within maxDistance.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Whether anything is hit, without the details.
    static bool RaycastAny(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                           int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first, one per collider.
    static std::vector<RaycastHit> RaycastAll(
        const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
        int layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // First hit of a sphere of `radius` swept from origin along direction.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = kInfinity,
                           int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // First hit of a capsule (sphere centres point1 and point2, `radius`) swept along direction.
    static bool CapsuleCast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                            RaycastHit& hit, float maxDistance = kInfinity,
                            int layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere, in a stable order (the order they joined the world).
    static std::vector<Collider*> OverlapSphere(
        const Vec3& position, float radius, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vec3& position, float radius, int layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace bulwark
