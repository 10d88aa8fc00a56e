// Projectiles through a real World and physics world: flight, contacts, impacts, grenades, removers.
#include <cmath>

#include "ProjectileTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "projectiles/DestroyParticle.h"
#include "projectiles/DestroyProjectiles.h"
#include "projectiles/EffectProperty.h"
#include "projectiles/SmallGrenade.h"
#include "projectiles/SmallRocket.h"

using namespace bulwark;
using namespace bulwark::test;

namespace {

GameObject* ActiveEffect(PoolingController& pool) {
    for (const auto& e : pool.effectsObjects)
        if (e && e->activeInHierarchy()) return e.Get();
    return nullptr;
}

}  // namespace

TEST_F(ProjectileTest, StraightShotsFlyAlongTheirForwardAxisAtTheirSpeed) {
    PoolingController& pool = MakePool({{ProjectileType::SmallBullet, ProjectileType::BigBullet}, 1});
    const Vec3 direction = Vec3(1, 0, 1).Normalized();
    GameObject* small = Fire(pool, ProjectileType::SmallBullet, {0, 1, 0}, direction);
    GameObject* big = Fire(pool, ProjectileType::BigBullet, {0, 1, 0}, -direction);
    ASSERT_TRUE(small && big);
    w.StepFrames(25, kFrame);  // half a second
    const float smallSpeed = small->GetComponent<GenericProjectile>()->speed;
    const float bigSpeed = big->GetComponent<GenericProjectile>()->speed;
    EXPECT_LT(Vec3::Distance(small->transform().position(), Vec3{0, 1, 0} + direction * (smallSpeed * 0.5f)),
              0.01f);
    EXPECT_LT(Vec3::Distance(big->transform().position(), Vec3{0, 1, 0} - direction * (bigSpeed * 0.5f)),
              0.01f);
}

TEST_F(ProjectileTest, RocketRampsFromMinimumToMaximumSpeed) {
    PoolingController& pool = MakePool({{ProjectileType::SmallRocket}, 1});
    GameObject* shot = Fire(pool, ProjectileType::SmallRocket, {0, 1, 0}, Vec3::Forward());
    auto* rocket = shot->GetComponent<SmallRocket>();
    rocket->minSpeed = 10;
    rocket->maxSpeed = 40;
    rocket->acceleration = 60;
    EXPECT_EQ(rocket->currentSpeed, 0.0f);
    float previousZ = shot->transform().position().z;
    auto stepAndSpeed = [&] {
        w.Step(kFrame);
        const float z = shot->transform().position().z;
        const float v = (z - previousZ) / kFrame;
        previousZ = z;
        return v;
    };
    // First frames: the floor of 10 units per second (60 x 0.02 = 1.2 would be less).
    EXPECT_NEAR(stepAndSpeed(), 10.0f, 0.01f);
    EXPECT_NEAR(stepAndSpeed(), 11.2f, 0.01f);
    // Half a second of 60 units/s^2 past the floor reaches the ceiling of 40 and stays there.
    for (int i = 0; i < 30; ++i)
        stepAndSpeed();
    EXPECT_NEAR(stepAndSpeed(), 40.0f, 0.01f);
    EXPECT_FLOAT_EQ(rocket->currentSpeed, 40.0f);
    w.StepFrames(20, kFrame);
    EXPECT_FLOAT_EQ(rocket->currentSpeed, 40.0f);

    // Used again from the pool it starts from rest once more.
    shot->SetActive(false);
    shot = Fire(pool, ProjectileType::SmallRocket, {0, 1, 0}, Vec3::Forward());
    EXPECT_EQ(rocket->currentSpeed, 0.0f);
}

TEST_F(ProjectileTest, RocketHomingStrengthDecidesHowItTurns) {
    PoolingController& pool = MakePool({{ProjectileType::SmallRocket}, 2});
    GameObject& target = w.CreateObject("Target");
    target.transform().SetPosition({30, 1, 10});
    GameObject* full =
        Fire(pool, ProjectileType::SmallRocket, {0, 1, 0}, Vec3::Forward(), &target.transform(), 1);
    GameObject* none =
        Fire(pool, ProjectileType::SmallRocket, {0, 1, 0}, Vec3::Forward(), &target.transform(), 0);
    for (int i = 0; i < 20; ++i) {
        w.Step(kFrame);
        const Vec3 toTarget = (target.transform().position() - full->transform().position()).Normalized();
        // Turned fully each frame before moving: it faces the target as it stood at the start of the move.
        EXPECT_GT(Vec3::Dot(full->transform().forward(), toTarget), 0.99f) << "frame " << i;
        EXPECT_EQ(none->transform().forward(), Vec3::Forward());
        if (i == 10) target.transform().SetPosition({30, 1, 30});  // follows a moving target
    }
    EXPECT_NEAR(none->transform().position().x, 0.0f, 1e-4f);
}

TEST_F(ProjectileTest, RocketWithoutTargetFliesStraight) {
    PoolingController& pool = MakePool({{ProjectileType::SmallRocket}, 1});
    GameObject* shot = Fire(pool, ProjectileType::SmallRocket, {0, 1, 0}, Vec3::Right(), nullptr, 1);
    w.StepFrames(10, kFrame);
    EXPECT_GT(Vec3::Dot(shot->transform().forward(), Vec3::Right()), 0.9999f);
    EXPECT_NEAR(shot->transform().position().z, 0.0f, 1e-4f);
    EXPECT_GT(shot->transform().position().x, 1.0f);
}

TEST_F(ProjectileTest, CoverStopsEnemyShellsButLetsPlayerBulletsThrough) {
    PoolingController& pool = MakePool({{ProjectileType::SmallBullet, ProjectileType::PlayerBullet},
                                        1,
                                        {ProjectileEffectsOnHit::BigBulletImpact},
                                        2});
    GameObject& cover = AddVolume("Cover", {0, 1, 10}, {6, 2, 1}, 30);
    GameObject* shell = Fire(pool, ProjectileType::SmallBullet, {-1, 1, 0}, Vec3::Forward());
    GameObject* bullet = Fire(pool, ProjectileType::PlayerBullet, {1, 1, 0}, Vec3::Forward());
    ASSERT_TRUE(shell && bullet);
    ASSERT_EQ(shell->tag(), "Projectile");
    ASSERT_EQ(bullet->tag(), "ProjectilePlayer");

    w.StepFrames(30, kFrame);
    // The enemy shell hit the cover: back in its pool, its effect shown where it hit, turned like the cover.
    EXPECT_FALSE(shell->activeSelf());
    GameObject* fx = ActiveEffect(pool);
    ASSERT_NE(fx, nullptr);
    EXPECT_NEAR(fx->transform().position().z, 10.0f, 1.5f);
    EXPECT_NEAR(fx->transform().position().x, -1.0f, 0.01f);
    EXPECT_LT(Quat::Angle(fx->transform().rotation(), cover.transform().rotation()), 0.1f);
    // The player bullet flew on through it.
    EXPECT_TRUE(bullet->activeSelf());
    EXPECT_GT(bullet->transform().position().z, 20.0f);
    EXPECT_EQ(ActiveCount(pool.effectsObjects), 1);
}

TEST_F(ProjectileTest, BulletProofVolumesStopShellsAndOtherTriggersDoNot) {
    PoolingController& pool =
        MakePool({{ProjectileType::SmallBullet}, 2, {ProjectileEffectsOnHit::BigBulletImpact}, 2});
    AddVolume("BulletProof", {-3, 1, 10}, {2, 2, 1});
    AddVolume("Zone", {3, 1, 10}, {2, 2, 1});
    GameObject* stopped = Fire(pool, ProjectileType::SmallBullet, {-3, 1, 0}, Vec3::Forward());
    GameObject* through = Fire(pool, ProjectileType::SmallBullet, {3, 1, 0}, Vec3::Forward());
    w.StepFrames(30, kFrame);
    EXPECT_FALSE(stopped->activeSelf());
    EXPECT_TRUE(through->activeSelf());
}

TEST_F(ProjectileTest, MissingEffectStillReturnsTheProjectile) {
    AddVolume("Cover", {0, 1, 5}, {20, 2, 1});
    // A pool with no effect template at all.
    PoolingController& bare = MakePool({{ProjectileType::SmallBullet}, 1});
    GameObject* first = Fire(bare, ProjectileType::SmallBullet, {-3, 1, 0}, Vec3::Forward());
    w.StepFrames(20, kFrame);
    EXPECT_FALSE(first->activeSelf());
    // A pool whose only effect is out (growth off): the shell is returned all the same.
    PoolingController& busy =
        MakePool({{ProjectileType::SmallBullet}, 1, {ProjectileEffectsOnHit::BigBulletImpact}, 1});
    GameObject* out = busy.GetEffectObject(ProjectileEffectsOnHit::BigBulletImpact);
    out->transform().SetPosition({50, 0, 50});
    out->SetActive(true);
    GameObject* second = Fire(busy, ProjectileType::SmallBullet, {3, 1, 0}, Vec3::Forward());
    w.StepFrames(20, kFrame);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(out->transform().position(), Vec3(50, 0, 50));  // not taken over
    EXPECT_EQ(busy.effectsObjects.size(), 1u);
}

TEST_F(ProjectileTest, RemoverTakesShotsOfEverySideWithEffectAndSound) {
    PoolingController& pool =
        MakePool({{ProjectileType::SmallBullet, ProjectileType::PlayerBullet, ProjectileType::NPCBullet},
                  1,
                  {ProjectileEffectsOnHit::BigBulletImpact, ProjectileEffectsOnHit::PlayerBulletImpact},
                  3});
    for (const auto& fx : pool.effectsObjects)
        fx->GetComponent<EffectProperty>()->audioSource->SetVolume(0.1f);
    GameObject& remover = AddVolume("Untagged", {0, 1, 15}, {30, 4, 2});
    remover.AddComponent<DestroyProjectiles>();
    GameObject* enemy = Fire(pool, ProjectileType::SmallBullet, {-4, 1, 0}, Vec3::Forward());
    GameObject* player = Fire(pool, ProjectileType::PlayerBullet, {0, 1, 0}, Vec3::Forward());
    GameObject* ally = Fire(pool, ProjectileType::NPCBullet, {4, 1, 0}, Vec3::Forward());
    ASSERT_EQ(ally->tag(), "ProjectileNPC");
    // The slowest shot arrives last; the effects live longer than the gap between arrivals.
    for (int i = 0; i < 60 && (enemy->activeSelf() || ally->activeSelf() || player->activeSelf()); ++i)
        w.Step(kFrame);
    EXPECT_FALSE(enemy->activeSelf());
    EXPECT_FALSE(player->activeSelf());
    EXPECT_FALSE(ally->activeSelf());  // allied shots that miss come back too
    EXPECT_EQ(ActiveCount(pool.effectsObjects), 3);
    for (const auto& fx : pool.effectsObjects) {
        if (!fx->activeSelf()) continue;
        EXPECT_NEAR(fx->transform().position().z, 15.0f, 2.0f);
        AudioSource* source = fx->GetComponent<EffectProperty>()->audioSource.Get();
        ASSERT_NE(source, nullptr);
        EXPECT_FLOAT_EQ(source->volume(), 1.0f);  // no game controller: full volume
    }
}

TEST_F(ProjectileTest, OwnContactsAreIgnoredForPlayerBulletsAndTheReceiversTableDecides) {
    PoolingController& pool =
        MakePool({{ProjectileType::SmallBullet, ProjectileType::PlayerBullet, ProjectileType::NPCBullet}, 1});
    auto* enemyShot =
        pool.GetProjectileObject(ProjectileType::SmallBullet)->GetComponent<GenericProjectile>();
    auto* playerShot =
        pool.GetProjectileObject(ProjectileType::PlayerBullet)->GetComponent<GenericProjectile>();
    auto* allyShot = pool.GetProjectileObject(ProjectileType::NPCBullet)->GetComponent<GenericProjectile>();
    using R = ProjectileReceiver;
    struct Row {
        R receiver;
        bool enemy, player, ally;
    };
    for (const Row& r : {Row{R::CoverVolume, true, false, true}, Row{R::Collision, true, false, true},
                         Row{R::RemoverVolume, true, true, true}, Row{R::EnemyShield, false, true, true},
                         Row{R::Enemy, false, true, true}, Row{R::Player, true, false, false}}) {
        EXPECT_EQ(ProjectileReceivers::Takes(r.receiver, *enemyShot), r.enemy)
            << static_cast<int>(r.receiver);
        EXPECT_EQ(ProjectileReceivers::Takes(r.receiver, *playerShot), r.player)
            << static_cast<int>(r.receiver);
        EXPECT_EQ(ProjectileReceivers::Takes(r.receiver, *allyShot), r.ally) << static_cast<int>(r.receiver);
    }
    // A receiver that does not take the shot leaves it alone.
    playerShot->gameObject().SetActive(true);
    EXPECT_FALSE(playerShot->Impact(R::Player));
    EXPECT_TRUE(playerShot->gameObject().activeSelf());
    EXPECT_TRUE(playerShot->Impact(R::Enemy));
    EXPECT_FALSE(playerShot->gameObject().activeSelf());
}

TEST_F(ProjectileTest, PhysicalCollisionReturnsShotsToThePoolThatMadeThem) {
    PoolingController& pool =
        MakePool({{ProjectileType::SmallBullet}, 2, {ProjectileEffectsOnHit::BigBulletImpact}, 2});
    GameObject* pooled = pool.GetProjectileObject(ProjectileType::SmallBullet);
    pooled->SetActive(true);
    EXPECT_EQ(pool.FreeProjectileCount(ProjectileType::SmallBullet), 1u);
    // A copy made outside any pool.
    GameObject* plain = w.Instantiate(ProjectileTemplate(ProjectileType::SmallBullet));
    GameObject& wall = w.CreateObject("Wall");
    wall.transform().SetEulerAngles({0, 45, 0});

    Collision hit;
    hit.transform = &wall.transform();
    hit.gameObject = &wall;
    pooled->GetComponent<GenericProjectile>()->OnCollisionEnter(hit);
    EXPECT_FALSE(pooled->activeSelf());
    EXPECT_EQ(pool.FreeProjectileCount(ProjectileType::SmallBullet), 2u);
    EXPECT_TRUE(Log::Contains("Spawned with pool: " + pooled->name()));
    GameObject* fx = ActiveEffect(pool);
    ASSERT_NE(fx, nullptr);
    EXPECT_LT(Quat::Angle(fx->transform().rotation(), wall.transform().rotation()), 0.1f);

    plain->GetComponent<GenericProjectile>()->OnCollisionEnter(hit);
    EXPECT_EQ(Log::Count("Spawned with pool: " + pooled->name()), 1u);
    EXPECT_FALSE(plain->activeSelf());
    EXPECT_EQ(pool.FreeProjectileCount(ProjectileType::SmallBullet), 2u);
}

TEST_F(ProjectileTest, GrenadeLandsNearItsTargetAndBlastsOnTheCountdown) {
    AddFloor();
    PoolingController& pool =
        MakePool({{ProjectileType::SmallGrenade}, 1, {ProjectileEffectsOnHit::RocketImpact}, 2});
    GameObject& target = w.CreateObject("Target");
    target.transform().SetPosition({14, 0, 6});
    GameObject* shot =
        Fire(pool, ProjectileType::SmallGrenade, {0, 1.5f, 0}, Vec3::Forward(), &target.transform());
    ASSERT_TRUE(shot && shot->activeSelf());
    auto* grenade = shot->GetComponent<SmallGrenade>();
    auto* sphere = shot->GetComponent<SphereCollider>();
    const float startRadius = sphere->radius();
    ASSERT_TRUE(grenade->rb);
    EXPECT_TRUE(grenade->rb->velocity().IsFinite());
    EXPECT_GT(grenade->rb->velocity().y, 0.0f);

    ASSERT_TRUE([&] {
        for (int i = 0; i < 200 && !grenade->triggered; ++i)
            w.Step(kFrame);
        return grenade->triggered;
    }());
    const Vec3 landed = shot->transform().position();
    // Aimed 1 to 2 units above the target, it comes down a little beyond it, on the line of the throw.
    const Vec3 flat{landed.x, 0, landed.z};
    EXPECT_LT(Vec3::Distance(flat, {14, 0, 6}), 5.0f) << "landed at " << landed.x << ", " << landed.z;
    EXPECT_GT(Vec3::Dot(flat.Normalized(), Vec3(14, 0, 6).Normalized()), 0.98f);
    EXPECT_GT(grenade->timeRemaining, SmallGrenade::kBlastTime);
    EXPECT_EQ(sphere->radius(), startRadius);

    // The fuse (2 s) burns down: radius 2 below 0.3 s, the effect below 0.1 s, then back to the pool.
    while (grenade->timeRemaining >= SmallGrenade::kBlastTime)
        w.Step(kFrame);
    EXPECT_EQ(sphere->radius(), SmallGrenade::kBlastRadius);
    EXPECT_TRUE(shot->activeSelf());
    EXPECT_EQ(ActiveEffect(pool), nullptr);
    while (shot->activeSelf() && grenade->timeRemaining > -1)
        w.Step(kFrame);
    EXPECT_LT(grenade->timeRemaining, SmallGrenade::kEffectTime);
    EXPECT_FALSE(shot->activeSelf());
    GameObject* fx = ActiveEffect(pool);
    ASSERT_NE(fx, nullptr);
    EXPECT_LT(Vec3::Distance(fx->transform().position(), shot->transform().position()), 0.01f);

    // Used again, the spent countdown and the grown radius stay: it blasts at its first landing.
    while (ActiveEffect(pool))
        w.Step(kFrame);
    GameObject* again =
        Fire(pool, ProjectileType::SmallGrenade, {0, 1.5f, 0}, Vec3::Forward(), &target.transform());
    ASSERT_EQ(again, shot);
    EXPECT_EQ(sphere->radius(), SmallGrenade::kBlastRadius);
    for (int i = 0; i < 300 && again->activeSelf(); ++i)
        w.Step(kFrame);
    EXPECT_FALSE(again->activeSelf());
    EXPECT_NE(ActiveEffect(pool), nullptr);
}

TEST_F(ProjectileTest, GrenadeWithNoFiniteLaunchIsPutAwayAtOnce) {
    PoolingController& pool = MakePool({{ProjectileType::SmallGrenade}, 1});
    GameObject& below = w.CreateObject("Below");
    // Nearly straight below: the elevation passes 75 degrees and the launch has no real solution.
    below.transform().SetPosition({0.5f, 0, 0});
    GameObject* shot =
        Fire(pool, ProjectileType::SmallGrenade, {0, 10, 0}, Vec3::Forward(), &below.transform());
    ASSERT_NE(shot, nullptr);
    EXPECT_FALSE(shot->activeSelf());
    auto* grenade = shot->GetComponent<SmallGrenade>();
    EXPECT_TRUE(grenade->rb->velocity().IsFinite());
    w.StepFrames(10, kFrame);
    EXPECT_TRUE(shot->transform().position().IsFinite());
}

TEST(GrenadeLaunch, VelocityFollowsTheBallisticFormula) {
    const float g = 9.81f;
    // Level ground, no aim offset: the range formula D = v^2 sin 2 theta / g holds exactly.
    const Vec3 v45 = SmallGrenade::LaunchVelocity({0, 0, 0}, {10, 0, 0}, 45, g, 0, 0);
    ASSERT_TRUE(v45.IsFinite());
    EXPECT_NEAR(v45.Length(), std::sqrt(10 * g), 1e-3f);
    EXPECT_NEAR(v45.x, v45.y, 1e-3f);
    EXPECT_NEAR(v45.z, 0, 1e-5f);
    // The aim offset moves the aim point: (a, b, 0) added to the target.
    const Vec3 aimed = SmallGrenade::LaunchVelocity({0, 0, 0}, {11, -1, 0}, 45, g, -1, 1);
    EXPECT_NEAR(aimed.Length(), v45.Length(), 1e-3f);
    // No solution: sin 2 theta = 0, or a negative square of the speed.
    EXPECT_FALSE(SmallGrenade::LaunchVelocity({0, 0, 0}, {10, 0, 0}, 90, g, 0, 0).IsFinite());
    EXPECT_FALSE(SmallGrenade::LaunchVelocity({0, 0, 0}, {10, 0, 0}, 0, g, 0, 0).IsFinite());
    EXPECT_FALSE(SmallGrenade::LaunchVelocity({0, 10, 0}, {0.5f, 0, 0}, 102, g, 0, 1).IsFinite());
}

TEST_F(ProjectileTest, DestroyParticleReturnsOnceAfterItsTime) {
    GameObject& fx = w.CreateObject("Spark");
    auto* timer = fx.AddComponent<DestroyParticle>();
    timer->second = 1.0f;
    fx.SetActive(false);
    fx.SetActive(true);  // enabled at t = 0
    w.StepSeconds(0.9f, kFrame);
    EXPECT_TRUE(fx.activeSelf());
    w.StepSeconds(0.2f, kFrame);
    EXPECT_FALSE(fx.activeSelf());

    // Handed back early and used again: the old schedule must not take it back.
    fx.SetActive(true);
    w.StepSeconds(0.5f, kFrame);
    fx.SetActive(false);  // returned early
    w.StepSeconds(0.1f, kFrame);
    fx.SetActive(true);           // reused; due again one second from now
    w.StepSeconds(0.7f, kFrame);  // past the first use's time
    EXPECT_TRUE(fx.activeSelf());
    w.StepSeconds(0.4f, kFrame);
    EXPECT_FALSE(fx.activeSelf());
    EXPECT_FALSE(timer->IsInvoking());

    // A pooled copy goes back to its pool.
    PoolingController& pool = MakePool({{}, 0, {ProjectileEffectsOnHit::MiniGunImpact}, 1});
    GameObject* pooled = pool.GetEffectObject(ProjectileEffectsOnHit::MiniGunImpact);
    pooled->SetActive(true);
    EXPECT_EQ(pool.FreeEffectCount(ProjectileEffectsOnHit::MiniGunImpact), 0u);
    w.StepSeconds(1.1f, kFrame);
    EXPECT_FALSE(pooled->activeSelf());
    EXPECT_EQ(pool.FreeEffectCount(ProjectileEffectsOnHit::MiniGunImpact), 1u);
}

TEST_F(ProjectileTest, PooledEffectsReturnThemselves) {
    PoolingController& pool = MakePool({{}, 0, {ProjectileEffectsOnHit::RocketImpact}, 1});
    GameObject* fx = pool.GetEffectObject(ProjectileEffectsOnHit::RocketImpact);
    fx->SetActive(true);
    EXPECT_EQ(pool.GetEffectObject(ProjectileEffectsOnHit::RocketImpact), nullptr);
    w.StepSeconds(2, kFrame);
    EXPECT_EQ(pool.GetEffectObject(ProjectileEffectsOnHit::RocketImpact), fx);
}

namespace {

// Counts the shots that reach a trigger volume (what a receiver such as the suit sees).
class ShotCounter : public Component {
public:
    int enters = 0;
    void OnTriggerEnter(Collider& other) override {
        if (other.CompareTag("Projectile")) ++enters;
    }
};

}  // namespace

TEST_F(ProjectileTest, GrenadeBlastReachesWhatLiesAroundItsRestingPlace) {
    AddFloor();
    PoolingController& pool =
        MakePool({{ProjectileType::SmallGrenade}, 1, {ProjectileEffectsOnHit::RocketImpact}, 1});
    // Dropped without a target: it falls, lands and lights its fuse.
    GameObject* shot = Fire(pool, ProjectileType::SmallGrenade, {0, 1, 0}, Vec3::Forward());
    ASSERT_NE(shot, nullptr);
    auto* grenade = shot->GetComponent<SmallGrenade>();
    for (int i = 0; i < 200 && !grenade->triggered; ++i)
        w.Step(kFrame);
    ASSERT_TRUE(grenade->triggered);
    // A long rest first, so the body has settled (and may have gone to sleep) before the blast.
    grenade->timeRemaining = 4.0f;
    w.StepSeconds(3.0f, kFrame);
    const Vec3 rest = shot->transform().position();
    GameObject& bystander = AddVolume("Bystander", rest + Vec3(1.4f, 0.3f, 0), {0.6f, 0.6f, 0.6f});
    auto* counter = bystander.AddComponent<ShotCounter>();
    w.StepFrames(5, kFrame);
    EXPECT_EQ(counter->enters, 0);  // out of reach of the small sphere
    while (shot->activeSelf())
        w.Step(kFrame);
    EXPECT_EQ(counter->enters, 1);  // the radius-2 blast reached it before the grenade went back
}
