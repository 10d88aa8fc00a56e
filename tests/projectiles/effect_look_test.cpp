// What a hit looks like: the pooled effects built from content/effects.json (blast layers, a light
// flare, a scorch mark, a camera shake) and a pool that grows rather than drop an effect.

#include <vector>

#include "ProjectileTestSupport.h"
#include "content/ArenaScene.h"
#include "content/SuitContent.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraShake.h"
#include "platform/render/CameraShakeSource.h"
#include "platform/render/Decal.h"
#include "platform/render/DecalPool.h"
#include "platform/render/Light.h"
#include "platform/render/LightFlash.h"
#include "platform/render/ParticleSystem.h"
#include "projectiles/DestroyParticle.h"
#include "projectiles/EffectProperty.h"
#include "projectiles/ScorchMark.h"

using namespace bulwark;
using namespace bulwark::test;

namespace {

class EffectLookTest : public ProjectileTest {
protected:
    void SetUp() override {
        ProjectileTest::SetUp();
        RegisterSuitContent();
    }
};

int ActiveEffects(const PoolingController& pool, ProjectileEffectsOnHit kind) {
    int n = 0;
    for (const Ref<GameObject>& o : pool.effectsObjects)
        if (o && o->activeSelf() && o->GetComponent<EffectProperty>()->projectileEffectsOnHit == kind) ++n;
    return n;
}

}  // namespace

TEST_F(EffectLookTest, ARocketBlastFlaresScorchesTheFloorAndShakesTheCameraNearIt) {
    AddFloor();
    GameObject& cam = EnsureMainCamera(w);
    cam.transform().SetPosition({0, 1.5f, 0});
    auto* shake = cam.GetComponent<CameraShake>();
    ASSERT_NE(shake, nullptr) << "the main camera carries the shake";
    PoolingController& pool =
        MakePool({{ProjectileType::SmallRocket}, 1, {ProjectileEffectsOnHit::RocketImpact}, 2});
    GameObject* blast = pool.GetEffectObject(ProjectileEffectsOnHit::RocketImpact);
    ASSERT_NE(blast, nullptr);
    // Its layers, each an emitter of its own.
    for (const char* layer : {"Flash", "Fire", "Smoke", "Debris", "Sparks"}) {
        const Transform* child = blast->transform().Find(layer);
        ASSERT_NE(child, nullptr) << layer;
        EXPECT_NE(child->gameObject().GetComponent<ParticleSystem>(), nullptr) << layer;
    }
    ASSERT_NE(blast->GetComponentInChildren<LightFlash>(true), nullptr);
    EXPECT_NE(blast->GetComponent<ScorchMark>(), nullptr);
    EXPECT_NE(blast->GetComponent<CameraShakeSource>(), nullptr);
    // Setting up the pool made the scene's scorch marks, and marked and shook nothing.
    w.StepFrames(2, kFrame);
    GameObject* marks = w.Find("ScorchMarks");
    ASSERT_NE(marks, nullptr);
    DecalPool& scorches = *marks->GetComponent<DecalPool>();
    EXPECT_GT(scorches.madeCount(), 0);
    EXPECT_EQ(scorches.showingCount(), 0);
    EXPECT_EQ(shake->trauma(), 0.0f);

    blast->transform().SetPosition({0, 0.3f, 4});
    blast->SetActive(true);
    w.StepFrames(1, kFrame);
    EXPECT_GT(shake->trauma(), 0.0f);
    EXPECT_EQ(scorches.showingCount(), 1);
    Light& flare = *blast->GetComponentInChildren<Light>(true);
    EXPECT_TRUE(flare.enabled());
    const float bright = flare.intensity;
    w.StepFrames(5, kFrame);
    EXPECT_LT(flare.intensity, bright) << "the flare fades";
    w.StepSeconds(1.5f, kFrame);
    EXPECT_FALSE(blast->activeSelf()) << "the blast went back to its pool";
    EXPECT_FALSE(flare.enabled());
    EXPECT_EQ(scorches.showingCount(), 1) << "the mark outlasts the blast";

    // Far from the camera the next blast shakes nothing; its mark fades and every mark goes back.
    w.StepSeconds(2.0f, kFrame);
    EXPECT_EQ(shake->trauma(), 0.0f);
    GameObject* far = pool.GetEffectObject(ProjectileEffectsOnHit::RocketImpact);
    far->transform().SetPosition({80, 0.3f, 80});
    far->SetActive(true);
    w.StepFrames(1, kFrame);
    EXPECT_EQ(shake->trauma(), 0.0f);
    EXPECT_EQ(scorches.showingCount(), 2);
    w.StepSeconds(12.0f, kFrame);
    EXPECT_EQ(scorches.showingCount(), 0);
}

TEST_F(EffectLookTest, TheArenasEffectPoolGrowsWhenDrySoEveryHitShowsItsEffect) {
    RegisterArenaScene(w);
    w.LoadSceneNow(kArenaSceneName);
    PoolingController& pool = *PoolingController::current;
    ASSERT_EQ(pool.FreeEffectCount(ProjectileEffectsOnHit::BigBulletImpact), 10u);
    // A heavy's burst: more hits at once than the pool made.
    std::vector<GameObject*> shown;
    for (int i = 0; i < 25; ++i) {
        GameObject* fx = pool.GetEffectObject(ProjectileEffectsOnHit::BigBulletImpact);
        ASSERT_NE(fx, nullptr) << "hit " << i << " lost its effect";
        fx->transform().SetPosition({static_cast<float>(i), 1, 0});
        fx->SetActive(true);
        shown.push_back(fx);
    }
    EXPECT_EQ(ActiveEffects(pool, ProjectileEffectsOnHit::BigBulletImpact), 25);
    w.StepSeconds(1.0f, kFrame);
    EXPECT_EQ(ActiveEffects(pool, ProjectileEffectsOnHit::BigBulletImpact), 0);
    // What grew stays in the pool: the next burst makes nothing new.
    const size_t size = pool.effectsObjects.size();
    for (int i = 0; i < 25; ++i)
        pool.GetEffectObject(ProjectileEffectsOnHit::BigBulletImpact)->SetActive(true);
    EXPECT_EQ(pool.effectsObjects.size(), size);
}

TEST_F(EffectLookTest, EveryLayerOfAPooledEffectIsOverBeforeTheEffectGoesBackToItsPool) {
    // A layer outliving its effect would be cut off mid-air when the pool takes the effect back.
    for (int k = 0; k < EnumCount<ProjectileEffectsOnHit>(); ++k) {
        const auto kind = static_cast<ProjectileEffectsOnHit>(k);
        GameObject* fx = w.Instantiate(EffectTemplate(kind));
        ASSERT_NE(fx, nullptr) << EnumName(kind);
        const float life = fx->GetComponent<DestroyParticle>()->second;
        const std::vector<ParticleSystem*> layers = fx->GetComponentsInChildren<ParticleSystem>(true);
        EXPECT_GE(layers.size(), 2u) << EnumName(kind) << ": its burst and at least one more layer";
        for (const ParticleSystem* ps : layers)
            EXPECT_LE(ps->startDelay + ps->startLifetimeMax, life)
                << EnumName(kind) << " " << ps->gameObject().name();
    }
}
