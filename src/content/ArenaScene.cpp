#include "content/ArenaScene.h"

#include "content/EnemyContent.h"
#include "content/ProjectileContent.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Resources.h"
#include "projectiles/DestroyProjectiles.h"

namespace bulwark {

namespace {

struct CoverDesign {
    Vec3 position;
    Vec3 size;
    float yaw;
};
// Designer layout: waist-high covers between the two start spots.
constexpr CoverDesign kCovers[] = {
    {{0, 0.75f, -8}, {4, 1.5f, 1}, 0},    {{-10, 0.75f, 0}, {4, 1.5f, 1}, 90},
    {{10, 0.75f, 0}, {4, 1.5f, 1}, 90},   {{0, 0.75f, 8}, {4, 1.5f, 1}, 0},
    {{-16, 0.75f, 14}, {3, 1.5f, 1}, 30}, {{16, 0.75f, -14}, {3, 1.5f, 1}, -30},
};
constexpr float kRemoverThickness = 4.0f;
constexpr float kRemoverReach = 20.0f;  // how far above the floor the side removers reach
constexpr Vec3 kPlayerStart{0, 0, -20};
constexpr Vec3 kEnemyStart{0, 0, 20};

// Static level geometry: a solid box that the navigation mesh is baked from.
GameObject& AddBlock(World& w, const char* name, Vec3 center, Vec3 size, float yaw,
                     const std::shared_ptr<Material>& material) {
    GameObject& o = w.CreateObject(name);
    o.SetLayer(LayerMask::NameToLayer("Ground"));
    o.transform().SetPosition(center);
    o.transform().SetEulerAngles({0, yaw, 0});
    o.transform().SetLocalScale(size);
    o.AddComponent<BoxCollider>();
    o.AddComponent<NavMeshSource>();
    o.AddComponent<MeshRenderer>(PrimitiveType::Box, material);
    return o;
}

void AddRemover(World& w, Vec3 center, Vec3 size) {
    GameObject& o = w.CreateObject("RemoverVolume");
    o.SetLayer(LayerMask::NameToLayer("Trigger"));
    o.transform().SetPosition(center);
    auto* box = o.AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    o.AddComponent<DestroyProjectiles>();
}

void BuildArena(World& w) {
    if (!Resources::HasTemplate(ProjectileResourcePath(ProjectileType::SmallBullet)))
        RegisterProjectileContent();
    auto floorMat = Material::Create("Arena Floor", {0.35f, 0.37f, 0.4f});
    auto wallMat = Material::Create("Arena Wall", {0.55f, 0.5f, 0.45f});
    auto coverMat = Material::Create("Arena Cover", {0.45f, 0.5f, 0.35f});

    GameObject& sun = w.CreateObject("Directional Light");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>();

    const float h = kArenaHalfSize, wall = kArenaWallHeight;
    AddBlock(w, "Floor", {0, -0.5f, 0}, {2 * h, 1, 2 * h}, 0, floorMat);
    AddBlock(w, "Wall", {0, wall / 2, h + 0.5f}, {2 * h + 2, wall, 1}, 0, wallMat);
    AddBlock(w, "Wall", {0, wall / 2, -h - 0.5f}, {2 * h + 2, wall, 1}, 0, wallMat);
    AddBlock(w, "Wall", {h + 0.5f, wall / 2, 0}, {1, wall, 2 * h}, 0, wallMat);
    AddBlock(w, "Wall", {-h - 0.5f, wall / 2, 0}, {1, wall, 2 * h}, 0, wallMat);

    // Covers: solid to walk against, and a trigger volume tagged "Cover" that stops enemy shots.
    for (const CoverDesign& c : kCovers) {
        GameObject& cover = AddBlock(w, "Cover", c.position, c.size, c.yaw, coverMat);
        cover.SetTag("Cover");
        cover.SetLayer(LayerMask::NameToLayer("Cover"));
        auto* volume = cover.AddComponent<BoxCollider>();
        volume->SetIsTrigger(true);
        volume->SetSize({1.1f, 1.1f, 1.3f});
    }

    // Remover volumes all round beyond the walls, above and below: shots that miss end there.
    const float outer = h + 1 + kRemoverThickness / 2;
    const float span = 2 * (h + 1 + kRemoverThickness);
    const float midY = kRemoverReach / 2 - 2;
    AddRemover(w, {0, midY, outer}, {span, kRemoverReach + 4, kRemoverThickness});
    AddRemover(w, {0, midY, -outer}, {span, kRemoverReach + 4, kRemoverThickness});
    AddRemover(w, {outer, midY, 0}, {kRemoverThickness, kRemoverReach + 4, span});
    AddRemover(w, {-outer, midY, 0}, {kRemoverThickness, kRemoverReach + 4, span});
    AddRemover(w, {0, kRemoverReach + kRemoverThickness / 2, 0}, {span, kRemoverThickness, span});
    AddRemover(w, {0, -2 - kRemoverThickness / 2, 0}, {span, kRemoverThickness, span});

    w.CreateObject("PlayerStart").transform().SetPosition(kPlayerStart);
    w.CreateObject("EnemyStart").transform().SetPosition(kEnemyStart);

    BuildMissionPools(w);
    AddEnemiesToPools(w);
    NavigationSystem::Of(w).Bake();
}

}  // namespace

void RegisterArenaScene(World& world) {
    world.RegisterScene(kArenaSceneName, BuildArena);
}

}  // namespace bulwark
