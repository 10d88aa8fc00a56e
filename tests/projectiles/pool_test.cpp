// The mission pools: set-up order and sizes, taking, growth, and the free-while-inactive rule.
#include <string>

#include "ProjectileTestSupport.h"
#include "platform/nav/NavMeshAgent.h"
#include "projectiles/EffectProperty.h"
#include "projectiles/PoolClients.h"
#include "projectiles/SmallGrenade.h"

using namespace bulwark;
using namespace bulwark::test;

namespace {

// Exercises the pools with small enemy and power-up components in place of real content, so each
// test can choose the kinds and read back what the set-up did to a copy. A pool is filled with
// templates while inactive and builds its copies on activation. Taking an object only finds a free
// one of the right kind; the client's own activation is what marks it as used. With growth on, an
// exhausted kind gets a new copy from its template, except for power-ups.
class TestEnemy : public Component, public PoolableEnemy {
public:
    EnemyType type = EnemyType::E1Cannon;
    float maxDistance = 20;
    int enables = 0;
    EnemyType PoolEnemyType() const override { return type; }
    // Adds to the reach instead of replacing it, so the copy index the pool passes shows up as the
    // difference from 20.
    void AddToMaxDistance(float units) override { maxDistance += units; }
    void OnEnable() override { ++enables; }
};

// Carries just the kind, which is what the pool needs to match a request to a power-up.
class TestPowerUp : public Component, public PoolablePowerUp {
public:
    PowerUps type = PowerUps::Health;
    PowerUps PoolPowerUpType() const override { return type; }
};

// The kind is captured by value because the builder runs later, when the pool makes its copies and
// this call has long returned. The agent is there to receive the avoidance priority given at
// set-up.
Template EnemyTemplate(const char* name, EnemyType type) {
    return Template{name, [type](GameObject& root) {
                        root.AddComponent<NavMeshAgent>();
                        root.AddComponent<TestEnemy>()->type = type;
                    }};
}

Template PowerUpTemplate(const char* name, PowerUps type) {
    return Template{name, [type](GameObject& root) { root.AddComponent<TestPowerUp>()->type = type; }};
}

}  // namespace

using PoolTest = ProjectileTest;

TEST_F(PoolTest, SetUpMakesEveryCopyInactiveUnderItsHolder) {
    PoolingController* pool = &CreatePoolingController(w);
    GameObject& root = pool->gameObject();
    EXPECT_EQ(pool->projectilesAndShellAmount, 80);
    EXPECT_EQ(pool->numberOfEachTypeOfEnemy, 5);
    EXPECT_EQ(pool->numberOfEachTypeOfEffect, 10);
    EXPECT_EQ(pool->numberOfEachTypeOfPowerUp, 1);
    EXPECT_TRUE(pool->willGrow);
    // Everything from here to the activation is read when the pool sets itself up, so it has to be
    // assigned while the root is still inactive.
    pool->projectilesPrefab = {ProjectileTemplate(ProjectileType::SmallBullet),
                               ProjectileTemplate(ProjectileType::SmallRocket),
                               ProjectileTemplate(ProjectileType::SmallGrenade)};
    pool->shellPrefab = *Resources::LoadTemplate(kShellResourcePath);
    pool->enemyPrefabs = {EnemyTemplate("Cannon", EnemyType::E1Cannon),
                          EnemyTemplate("Rocket", EnemyType::E3Rocket)};
    pool->effectsPrefabs = {EffectTemplate(ProjectileEffectsOnHit::RocketImpact)};
    pool->powerUpPrefabs = {PowerUpTemplate("Health", PowerUps::Health),
                            PowerUpTemplate("Ammo", PowerUps::Ammo)};
    EXPECT_FALSE(pool->isSetUp());
    root.SetActive(true);
    ASSERT_TRUE(pool->isSetUp());
    EXPECT_EQ(PoolingController::current.Get(), pool);

    // Each size is templates times copies: 3 x 80 projectiles, 2 x 5 enemies, 1 x 10 effects and 2
    // x 1 power-ups. Shells have a single template and share the projectile amount of 80.
    EXPECT_EQ(pool->projectileObjects.size(), 240u);
    EXPECT_EQ(pool->shellObjects.size(), 80u);
    EXPECT_EQ(pool->enemyObjects.size(), 10u);
    EXPECT_EQ(pool->effectsObjects.size(), 10u);
    EXPECT_EQ(pool->powerUpObjects.size(), 2u);
    struct Case {
        const std::vector<Ref<GameObject>>* list;
        Transform* holder;
    };
    // Pairs each list with the holder its copies must hang under, so a copy parented to the wrong
    // holder fails here.
    for (const Case& c : {Case{&pool->projectileObjects, pool->projectileHolder.Get()},
                          Case{&pool->shellObjects, pool->shellHolder.Get()},
                          Case{&pool->enemyObjects, pool->enemiesHolder.Get()},
                          Case{&pool->effectsObjects, pool->effectsHolder.Get()},
                          Case{&pool->powerUpObjects, pool->powerUpHolder.Get()}}) {
        EXPECT_EQ(ActiveCount(*c.list), 0);
        for (const auto& o : *c.list)
            EXPECT_EQ(o->transform().parent(), c.holder);
    }
    // In template order: 80 small bullets, then 80 rockets, then 80 grenades.
    EXPECT_EQ(pool->projectileObjects[0]->GetComponent<GenericProjectile>()->projectileType,
              ProjectileType::SmallBullet);
    EXPECT_EQ(pool->projectileObjects[80]->GetComponent<GenericProjectile>()->projectileType,
              ProjectileType::SmallRocket);
    // The third block runs from 160 to 239, so this is the last grenade and the end of the list.
    EXPECT_EQ(pool->projectileObjects[239]->GetComponent<GenericProjectile>()->projectileType,
              ProjectileType::SmallGrenade);

    // Enemies: copy c of template t has avoidance priority 10 t + c and reaches c units further.
    for (int t = 0; t < 2; ++t)
        for (int c = 0; c < 5; ++c) {
            // Copies of one template lie side by side. For t = 1 and c = 3 this is index 8, with
            // priority 13 and a reach of 23.
            GameObject& e = *pool->enemyObjects[static_cast<size_t>(t * 5 + c)];
            EXPECT_EQ(e.GetComponent<NavMeshAgent>()->avoidancePriority, 10 * t + c);
            EXPECT_FLOAT_EQ(e.GetComponent<TestEnemy>()->maxDistance, 20.0f + static_cast<float>(c));
            EXPECT_EQ(e.GetComponent<TestEnemy>()->enables, 1);  // enabled once at the copy, then put away
            EXPECT_EQ(e.transform().position(), Vec3::Zero());
        }
}

TEST_F(PoolTest, TakingHandsOutTheEarliestFreeObjectAsItLies) {
    // Three copies of each kind put the small bullets at 0 to 2 and the big ones at 3 to 5.
    PoolingController& pool = MakePool({{ProjectileType::SmallBullet, ProjectileType::BigBullet}, 3});
    GameObject* first = pool.GetProjectileObject(ProjectileType::BigBullet);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, pool.projectileObjects[3].Get());
    EXPECT_FALSE(first->activeSelf());                                      // neither activated nor moved
    // Taking reserves nothing, so a client that takes two objects before activating the first gets
    // the same one twice.
    EXPECT_EQ(pool.GetProjectileObject(ProjectileType::BigBullet), first);  // still free until activated

    first->SetActive(true);
    GameObject* second = pool.GetProjectileObject(ProjectileType::BigBullet);
    EXPECT_EQ(second, pool.projectileObjects[4].Get());
    second->SetActive(true);
    // Occupies the last big bullet too, so the two handed back below are the only free ones.
    pool.projectileObjects[5]->SetActive(true);
    // Handed back in any order, the earliest in the list comes out first.
    second->SetActive(false);
    // This one goes back last and still comes out first: the choice follows list order, not the
    // order of return.
    first->SetActive(false);
    EXPECT_EQ(pool.GetProjectileObject(ProjectileType::BigBullet), first);
    // A kind with no template and growth off: nothing.
    EXPECT_EQ(pool.GetProjectileObject(ProjectileType::Flame), nullptr);
}

TEST_F(PoolTest, ObjectsUnderADeactivatedHolderCountAsFree) {
    PoolingController& pool = MakePool({{ProjectileType::SmallBullet}, 1});
    GameObject* shot = pool.GetProjectileObject(ProjectileType::SmallBullet);
    shot->SetActive(true);
    // The single copy is in use and growth is off, which sets the baseline for the change below.
    EXPECT_EQ(pool.GetProjectileObject(ProjectileType::SmallBullet), nullptr);
    // The shot's own active flag stays set; only its place in the hierarchy becomes inactive. Free
    // therefore means inactive in the hierarchy, and switching a holder off releases everything
    // under it.
    pool.projectileHolder->gameObject().SetActive(false);
    EXPECT_EQ(pool.GetProjectileObject(ProjectileType::SmallBullet), shot);
}

TEST_F(PoolTest, ExhaustedPoolWithoutGrowthYieldsNothing) {
    // Growth is left at this helper's default, which is off, so clients of such a pool must be
    // ready for a null result.
    PoolingController& pool =
        MakePool({{ProjectileType::SmallBullet}, 2, {ProjectileEffectsOnHit::RocketImpact}, 1});
    for (int i = 0; i < 2; ++i)
        pool.GetProjectileObject(ProjectileType::SmallBullet)->SetActive(true);
    EXPECT_EQ(pool.GetProjectileObject(ProjectileType::SmallBullet), nullptr);
    pool.GetEffectObject(ProjectileEffectsOnHit::RocketImpact)->SetActive(true);
    EXPECT_EQ(pool.GetEffectObject(ProjectileEffectsOnHit::RocketImpact), nullptr);
    EXPECT_EQ(pool.projectileObjects.size(), 2u);
    EXPECT_EQ(pool.effectsObjects.size(), 1u);
    // The growth walk logs this fragment for each template it looks at, so its absence shows that
    // the walk never began.
    EXPECT_FALSE(Log::ContainsFragment("PROJECTILE TYPE"));
}

TEST_F(PoolTest, GrowthAppendsLogsEachTemplateLookedAtAndReturnsAnInactiveCopy) {
    // One copy of each of three kinds, no effects, and growth switched on by the last argument.
    PoolingController& pool =
        MakePool({{ProjectileType::SmallBullet, ProjectileType::SmallGrenade, ProjectileType::SmallRocket},
                  1,
                  {},
                  0,
                  true});
    // Uses up the only grenade, so the next request has to grow the pool from three objects to
    // four.
    pool.GetProjectileObject(ProjectileType::SmallGrenade)->SetActive(true);
    // Cleared so that the lines checked below can come from the growing request alone.
    Log::ClearHistory();
    GameObject* grown = pool.GetProjectileObject(ProjectileType::SmallGrenade);
    ASSERT_NE(grown, nullptr);
    ASSERT_EQ(pool.projectileObjects.size(), 4u);
    EXPECT_EQ(pool.projectileObjects.back().Get(), grown);
    EXPECT_EQ(grown->transform().parent(), pool.projectileHolder.Get());
    EXPECT_FALSE(grown->activeSelf());
    // One line per template looked at, up to and including the matching one.
    EXPECT_TRUE(Log::Contains("SmallBulletPROJECTILE TYPE SmallGrenade"));
    EXPECT_TRUE(Log::Contains("SmallGrenadePROJECTILE TYPE SmallGrenade"));
    EXPECT_FALSE(Log::ContainsFragment("SmallRocketPROJECTILE TYPE"));

    // Placed and activated by the client, the grown grenade launches like any pooled one.
    GameObject& target = w.CreateObject("Target");
    target.transform().SetPosition({12, 0, 0});
    grown->transform().SetPosition({0, 1, 0});
    // The target has to be set before activation, because the launch happens on activation: the
    // velocity is checked right after it, with no world step between. The target lies at x = 12,
    // so the launch must carry the grenade towards positive x.
    grown->GetComponent<SmallGrenade>()->target = &target.transform();
    grown->SetActive(true);
    EXPECT_GT(grown->GetComponent<SmallGrenade>()->rb->velocity().x, 1.0f);

    // Growth walks the templates: a kind with none logs each one and yields nothing.
    Log::ClearHistory();
    EXPECT_EQ(pool.GetProjectileObject(ProjectileType::Flame), nullptr);
    // The rocket is the last template, so its line proves that the walk went through the whole
    // list before giving up.
    EXPECT_EQ(Log::Count("SmallRocketPROJECTILE TYPE Flame"), 1u);
    EXPECT_EQ(pool.projectileObjects.size(), 4u);
}

TEST_F(PoolTest, ShellsEffectsAndEnemiesGrowButPowerUpsNever) {
    // Growth is not set here because a newly created pool has it on. The amounts of one mean that
    // each second request below finds its pool exhausted.
    PoolingController* pool = &CreatePoolingController(w);
    GameObject& root = pool->gameObject();
    pool->shellPrefab = *Resources::LoadTemplate(kShellResourcePath);
    pool->projectilesAndShellAmount = 1;
    pool->enemyPrefabs = {EnemyTemplate("Cannon", EnemyType::E1Cannon)};
    pool->numberOfEachTypeOfEnemy = 1;
    pool->effectsPrefabs = {EffectTemplate(ProjectileEffectsOnHit::ScoreDeath)};
    pool->numberOfEachTypeOfEffect = 1;
    pool->powerUpPrefabs = {PowerUpTemplate("Health", PowerUps::Health)};
    root.SetActive(true);

    pool->GetShellObject()->SetActive(true);
    GameObject* shell = pool->GetShellObject();
    ASSERT_NE(shell, nullptr);
    EXPECT_FALSE(shell->activeSelf());
    EXPECT_EQ(pool->shellObjects.size(), 2u);

    pool->GetEnemy(EnemyType::E1Cannon)->SetActive(true);
    GameObject* enemy = pool->GetEnemy(EnemyType::E1Cannon);
    ASSERT_NE(enemy, nullptr);
    EXPECT_FALSE(enemy->activeSelf());
    EXPECT_EQ(enemy->transform().parent(), pool->enemiesHolder.Get());
    // Growth needs a template of the kind asked for; without one the answer is null even with
    // growth on.
    EXPECT_EQ(pool->GetEnemy(EnemyType::M8Boss3), nullptr);

    pool->GetEffectObject(ProjectileEffectsOnHit::ScoreDeath)->SetActive(true);
    GameObject* effect = pool->GetEffectObject(ProjectileEffectsOnHit::ScoreDeath);
    ASSERT_NE(effect, nullptr);
    // Checks the kind of the grown copy, since a copy made from another template would also be
    // non-null and inactive.
    EXPECT_EQ(effect->GetComponent<EffectProperty>()->projectileEffectsOnHit,
              ProjectileEffectsOnHit::ScoreDeath);
    EXPECT_FALSE(effect->activeSelf());

    GameObject* health = pool->GetPowerUpObject(PowerUps::Health);
    ASSERT_NE(health, nullptr);
    health->SetActive(true);
    // Shows that growth is still on, so the null for the used health power-up comes from the rule
    // for power-ups and not from the flag. The request for ammo is null because that kind has no
    // template.
    EXPECT_TRUE(pool->willGrow);
    EXPECT_EQ(pool->GetPowerUpObject(PowerUps::Health), nullptr);
    EXPECT_EQ(pool->GetPowerUpObject(PowerUps::Ammo), nullptr);
    EXPECT_EQ(pool->powerUpObjects.size(), 1u);
}

TEST_F(PoolTest, TheNewestPoolIsCurrent) {
    PoolingController& a = MakePool({{ProjectileType::SmallBullet}, 1});
    EXPECT_EQ(PoolingController::current.Get(), &a);
    // The first pool still exists in the same world, yet setting up the second takes over the
    // shared pointer. Code that needs a particular pool should hold its own reference.
    PoolingController& b = MakePool({{ProjectileType::SmallBullet}, 1});
    EXPECT_EQ(PoolingController::current.Get(), &b);
}

TEST_F(PoolTest, TemplatesAddedWhileTheSceneIsBuiltArePooledAtSetUp) {
    // Enemy and power-up content fill the mission pool's arrays from their own parts of the scene,
    // after the pools' part: the set-up must wait until the whole scene is built.
    w.RegisterScene("pools", [](World& world) {
        // The templates are pushed after the pools' root is built but before the scene's builder
        // returns. If set-up ran inside this call, both lists would be empty when the copies were
        // made.
        GameObject& root = BuildMissionPools(world);
        auto* pool = root.GetComponent<PoolingController>();
        pool->enemyPrefabs.push_back(EnemyTemplate("Cannon", EnemyType::E1Cannon));
        pool->powerUpPrefabs.push_back(PowerUpTemplate("Health", PowerUps::Health));
    });
    w.LoadSceneNow("pools");
    PoolingController* pool = PoolingController::current.Get();
    ASSERT_NE(pool, nullptr);
    ASSERT_TRUE(pool->isSetUp());
    // One template times the default of 5 enemies, and below one template times the default of 1
    // power-up.
    EXPECT_EQ(pool->enemyObjects.size(), 5u);
    EXPECT_EQ(pool->powerUpObjects.size(), 1u);
    EXPECT_EQ(pool->projectileObjects.size(), static_cast<size_t>(EnumCount<ProjectileType>()) * 80u);
    EXPECT_NE(pool->GetEnemy(EnemyType::E1Cannon), nullptr);
}
