// Allied squads through the real arena: a soldier engages only a robot it can see and in range, fires
// its magazine in bursts and reloads; the squad's shared pool shows its bar and sends the squad back
// when empty; robots turn on a soldier they can see that is nearer than the suit.

#include <vector>

#include "EnemyScene.h"
#include "content/AllyContent.h"
#include "content/EffectDefs.h"
#include "enemies/NPCController.h"
#include "enemies/NPCGroupController.h"
#include "projectiles/GenericProjectile.h"

namespace bulwark::test {
namespace {

class AlliesTest : public EnemyScene {
protected:
    // The suit far away in a corner, out of the fight.
    void Ready() {
        Boot();
        pc->SetEnabled(false);
        pc->transform().SetPosition({25, 0, -25});
    }

    NPCGroupController& Squad(Vec3 at, Vec2 limits = {-180, 180}) {
        squad = &PlaceSquad(world, {at, 0, limits});
        for (Transform* c : squad->transform().children())
            if (auto* s = c->gameObject().GetComponent<NPCController>()) soldiers.push_back(s);
        return *squad->GetComponent<NPCGroupController>();
    }

    // A walker held in place, too tough to die during the test.
    GenericEnemy& Robot(Vec3 at) {
        GenericEnemy& e = Spawn("walker", at);
        if (NavMeshAgent* agent = e.navMeshAgent.Get()) agent->SetEnabled(false);
        e.enemyLife = 1e6f;
        return e;
    }

    GameObject& Wall(Vec3 at, Vec3 size) {
        GameObject& wall = world.CreateObject("Wall");
        wall.SetLayer(LayerMask::NameToLayer("Ground"));
        wall.transform().SetPosition(at);
        wall.transform().SetLocalScale(size);
        wall.AddComponent<BoxCollider>();
        return wall;
    }

    // A robot's pooled shot of `damage` fired into a soldier.
    void HitSoldier(NPCController& s, float damage) {
        GameObject* shot = PoolingController::current->GetProjectileObject(ProjectileType::SmallBullet);
        ASSERT_NE(shot, nullptr);
        shot->SetTag("Projectile");
        shot->SetLayer(LayerMask::NameToLayer("Projectile"));
        const Vec3 at = s.transform().position() + Vec3{0, 1.2f, 0};
        shot->transform().SetPosition(at + Vec3{3, 0, 0});
        shot->transform().SetRotation(Quat::LookRotation({-1, 0, 0}));
        shot->GetComponent<GenericProjectile>()->damage = damage;
        shot->SetActive(true);
        for (int i = 0; i < 60 && shot->activeInHierarchy(); ++i)
            Frame();
        EXPECT_FALSE(shot->activeInHierarchy());
    }

    GameObject* squad = nullptr;
    std::vector<NPCController*> soldiers;
};

TEST_F(AlliesTest, ASoldierEngagesTheNearestRobotItCanSeeAndOnlyWithinRange) {
    Ready();
    NPCGroupController& group = Squad({-20, 0, -20});
    group.initialHp = 1e6f;
    // The nearer robot stands behind a wall; the farther one in the open.
    GenericEnemy& hidden = Robot({-21.5f, 0, -13});
    Wall({-21.5f, 1.5f, -16}, {4, 3, 0.5f});
    GenericEnemy& seen = Robot({-12, 0, -8});
    NPCController& s = *soldiers.front();
    s.range = 5;
    Seconds(2.5f);
    EXPECT_EQ(s.target.Get(), &seen.transform());
    EXPECT_NE(s.target.Get(), &hidden.transform());
    // Out of range: it holds its fire.
    EXPECT_EQ(s.shotsFired(), 0);
    s.range = 40;
    Seconds(2.0f);
    EXPECT_GT(s.shotsFired(), 0);
}

TEST_F(AlliesTest, ASoldierFiresItsMagazineInBurstsAndThenReloads) {
    Ready();
    NPCGroupController& group = Squad({-20, 0, -20});
    group.initialHp = 1e6f;
    Robot({-20, 0, -10});
    // One soldier fights; the others hold fire.
    for (size_t i = 1; i < soldiers.size(); ++i)
        soldiers[i]->range = 0;
    NPCController& s = *soldiers.front();
    s.ammo = 12;
    s.burstAmmo = 4;
    s.burstTime = 4;
    s.delayBetweenRounds = 0.2f;
    s.reloadingTime = 2;
    std::vector<float> shots;
    bool reloaded = false;
    float reloadStart = -1;
    for (int f = 0; f < 60 * 24; ++f) {
        const int before = s.shotsFired();
        Frame();
        if (s.shotsFired() > before) shots.push_back(GameTime());
        if (s.isReloading && reloadStart < 0) reloadStart = GameTime();
        reloaded = reloaded || s.isReloading;
    }
    ASSERT_GE(shots.size(), 13u);
    // Three bursts of four, 0.2 s apart within a burst and 4.2 s between bursts.
    for (size_t i = 1; i < 12; ++i) {
        const float gap = shots[i] - shots[i - 1];
        if (i % 4 == 0)
            EXPECT_NEAR(gap, 4.2f, 0.05f) << i;
        else
            EXPECT_NEAR(gap, 0.2f, 0.05f) << i;
    }
    // The reload starts after the third burst's pause and takes its time before the next shot.
    EXPECT_TRUE(reloaded);
    EXPECT_NEAR(reloadStart - shots[11], 4.2f, 0.05f);
    EXPECT_GE(shots[12] - reloadStart, 2.0f - 0.05f);
}

// A soldier's shot shows the suit's muzzle flash of effects.json at the rifle's muzzle.
TEST_F(AlliesTest, ASoldiersShotShowsTheSharedMuzzleFlash) {
    Ready();
    NPCGroupController& group = Squad({-20, 0, -20});
    group.initialHp = 1e6f;
    Robot({-20, 0, -10});
    NPCController& s = *soldiers.front();
    ASSERT_TRUE(s.muzzleFlash);
    ASSERT_GT(s.muzzleFlash->transform().childCount(), 0u);
    GameObject& flash = s.muzzleFlash->transform().GetChild(0)->gameObject();
    const Light* light = flash.GetComponentInChildren<Light>(true);
    ASSERT_NE(light, nullptr);
    EXPECT_FLOAT_EQ(light->range, LoadEffectContentDef().muzzleFlash.light.range);
    EXPECT_FALSE(flash.activeSelf());
    for (int f = 0; f < 60 * 5 && s.shotsFired() == 0; ++f)
        Frame();
    ASSERT_GT(s.shotsFired(), 0);
    EXPECT_TRUE(flash.activeSelf()) << "shown by the shot";
}

TEST_F(AlliesTest, TheSquadShowsItsBarWhenHurtAndRetreatsWhenItsPoolIsEmpty) {
    Ready();
    NPCGroupController& group = Squad({-20, 0, -20});
    group.initialHp = 10;
    Frame();
    ASSERT_FALSE(group.lifeBarGO->activeSelf());
    NPCController& s = *soldiers.front();
    HitSoldier(s, 4);
    EXPECT_TRUE(group.lifeBarGO->activeSelf());
    EXPECT_NEAR(group.lifeBar->localScale().x, 0.6f, 1e-4f);
    HitSoldier(*soldiers.back(), 4);
    EXPECT_NEAR(group.lifeBar->localScale().x, 0.2f, 1e-4f);
    EXPECT_FALSE(group.destroyed);
    HitSoldier(s, 4);
    EXPECT_TRUE(group.destroyed);
    EXPECT_FALSE(group.lifeBarGO->activeSelf());
    // Later hits do nothing.
    const float hp = group.hp;
    HitSoldier(s, 4);
    EXPECT_EQ(group.hp, hp);

    // Every soldier walks toward the retreat point.
    const Vec3 retreat = group.navMeshDestination->position();
    std::vector<float> before;
    for (NPCController* soldier : soldiers)
        before.push_back(Vec3::Distance(soldier->transform().position(), retreat));
    Seconds(2.0f);
    for (size_t i = 0; i < soldiers.size(); ++i)
        EXPECT_LT(Vec3::Distance(soldiers[i]->transform().position(), retreat), before[i] - 2.0f) << i;
}

TEST_F(AlliesTest, WithDefaultLimitsTheHeadingStaysNorth) {
    Ready();
    NPCGroupController& group = Squad({-20, 0, -20}, {0, 0});
    group.initialHp = 1e6f;
    Robot({-10, 0, -20});
    Seconds(2.0f);
    for (NPCController* s : soldiers)
        EXPECT_NEAR(s->transform().eulerAngles().y, 0, 0.5f);
}

TEST_F(AlliesTest, RobotsTurnOnAVisibleSoldierNearerThanTheSuit) {
    Boot();
    pc->SetEnabled(false);
    NPCGroupController& group = Squad({-20, 0, 5});
    group.initialHp = 1e6f;
    GenericEnemy& robot = Robot({-20, 0, 15});
    Seconds(1.5f);
    ASSERT_NE(robot.target.Get(), nullptr);
    EXPECT_TRUE(robot.target->gameObject().CompareTag("NPC"));
    // Hidden behind a wall, the soldiers no longer draw it: the suit does.
    Wall({-20, 1.5f, 10}, {10, 4, 0.5f});
    Seconds(1.2f);
    EXPECT_EQ(robot.target.Get(), &pc->transform());
}

}  // namespace
}  // namespace bulwark::test
