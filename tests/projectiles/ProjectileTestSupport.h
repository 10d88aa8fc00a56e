/*
 * Builds a small world in which tests fire pooled projectiles and watch what they hit. The fixture
 * registers the sound and projectile content first, because the template lookups depend on it. A
 * test then describes its pool in a PoolDesign, has MakePool build it, and sends shots out through
 * Fire at volumes or a floor. All the helpers work on the fixture's one world.
 */
#pragma once
// Shared set-up of the projectile tests: the real templates, a real physics world, small pools.

#include <gtest/gtest.h>

#include <vector>

#include "content/ProjectileContent.h"
#include "content/SoundContent.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/Resources.h"
#include "projectiles/GenericProjectile.h"
#include "projectiles/PoolingController.h"

namespace bulwark::test {

// One fixed physics step per frame, so contacts are seen at every position a shot passes.
constexpr float kFrame = 0.02f;

// A missing template fails the test but still returns a reference, to an empty static one, so the
// caller goes on without a null.
inline const Template& ProjectileTemplate(ProjectileType kind) {
    const Template* t = Resources::LoadTemplate(ProjectileResourcePath(kind));
    EXPECT_NE(t, nullptr) << EnumName(kind);
    static const Template empty;
    return t ? *t : empty;
}

inline const Template& EffectTemplate(ProjectileEffectsOnHit kind) {
    const Template* t = Resources::LoadTemplate(EffectResourcePath(kind));
    EXPECT_NE(t, nullptr) << EnumName(kind);
    static const Template empty;
    return t ? *t : empty;
}

// By default there are two of each kind, no effects and no growth, so a pool can be made to run
// out after a few shots.
struct PoolDesign {
    PoolDesign(std::vector<ProjectileType> projectiles_, int count_ = 2,
               std::vector<ProjectileEffectsOnHit> effects_ = {}, int effectCount_ = 2,
               bool willGrow_ = false)
        : projectiles(std::move(projectiles_)),
          count(count_),
          effects(std::move(effects_)),
          effectCount(effectCount_),
          willGrow(willGrow_) {}
    std::vector<ProjectileType> projectiles;
    int count;
    std::vector<ProjectileEffectsOnHit> effects;
    int effectCount;
    bool willGrow;
};

class ProjectileTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSoundContent();
        RegisterProjectileContent();
        // Cleared after the registrations, so log checks see only what comes later.
        Log::ClearHistory();
        // A fixed seed makes random draws repeat from run to run.
        Random::Seed(11);
        PhysicsWorld::Of(w);
    }

    // A pool object filled while inactive, then enabled (its set-up runs then).
    PoolingController& MakePool(const PoolDesign& d) {
        PoolingController* pool = &CreatePoolingController(w);
        GameObject& root = pool->gameObject();
        for (ProjectileType k : d.projectiles)
            pool->projectilesPrefab.push_back(ProjectileTemplate(k));
        for (ProjectileEffectsOnHit k : d.effects)
            pool->effectsPrefabs.push_back(EffectTemplate(k));
        pool->projectilesAndShellAmount = d.count;
        pool->numberOfEachTypeOfEffect = d.effectCount;
        pool->willGrow = d.willGrow;
        root.SetActive(true);
        return *pool;
    }

    // The client's order: take, place and aim, set, activate. Null when the pool had none.
    GameObject* Fire(PoolingController& pool, ProjectileType kind, Vec3 from, Vec3 direction,
                     Transform* target = nullptr, float followTarget = -1) {
        GameObject* shot = pool.GetProjectileObject(kind);
        if (!shot) return nullptr;
        shot->transform().SetPosition(from);
        shot->transform().SetRotation(Quat::LookRotation(direction));
        auto* p = shot->GetComponent<GenericProjectile>();
        // Set even when null, because a pooled shot may still hold the target of its last flight.
        p->target = target;
        // A negative value leaves the shot's own setting alone; 0 is a real value and is written.
        if (followTarget >= 0) p->followTarget = followTarget;
        shot->SetActive(true);
        return shot;
    }

    // A trigger volume tagged `tag` (a cover), turned by `yaw` about y.
    GameObject& AddVolume(const char* tag, Vec3 at, Vec3 size, float yaw = 0) {
        GameObject& o = w.CreateObject(tag);
        o.SetTag(tag);
        o.transform().SetPosition(at);
        o.transform().SetEulerAngles({0, yaw, 0});
        auto* box = o.AddComponent<BoxCollider>();
        box->SetSize(size);
        // As a trigger it reports overlaps without blocking the shot.
        box->SetIsTrigger(true);
        return o;
    }

    GameObject& AddFloor() {
        GameObject& o = w.CreateObject("Floor");
        // Half the box's height of 1 below zero, which puts the floor's surface at y = 0.
        o.transform().SetPosition({0, -0.5f, 0});
        o.AddComponent<BoxCollider>()->SetSize({200, 1, 200});
        return o;
    }

    // Skips empty references and counts an object under an inactive parent as inactive.
    static int ActiveCount(const std::vector<Ref<GameObject>>& list) {
        int n = 0;
        for (const auto& r : list)
            if (r && r->activeInHierarchy()) ++n;
        return n;
    }

    // A new one for each test, since the framework builds a fresh fixture every time.
    World w;
};

}  // namespace bulwark::test
