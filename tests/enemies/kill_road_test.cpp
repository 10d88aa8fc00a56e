// The road of one kill, whole, through the real game: the suit locks on an enemy and fires, the shot
// enters the enemy, its life falls, it dies, the suit's experience and level change in the save,
// the death reaches the suit (its lock drops), and two seconds later the death effect, the power-up
// request and the enemy back in its pool.

#include "EnemyScene.h"
#include "platform/character/CameraController.h"
#include "platform/render/Camera.h"
#include "projectiles/GenericProjectile.h"

namespace bulwark::test {
namespace {

using KillRoadTest = EnemyScene;

TEST_F(KillRoadTest, FromTheLockToThePool) {
    Boot(0, [](GameSaves& s, GameConfig&, GameController&) {
        s.level[0] = 2;
        s.money[0] = 0;
        s.levelExperience.assign(20, 100);
    });
    ASSERT_NE(pc, nullptr);
    TestLevel& level = AddLevel();
    level.objective.objectiveType = ObjectiveType::Attack;
    level.maxKills = 1;
    GameController& gc = *GameController::current;
    GameSaves& saves = gc.GetGameStatus()->gameSaves;
    const int points = gc.currentUpgradePoints;

    // An enemy seven units ahead of the suit, holding its ground there.
    const Vec3 at = pc->transform().position() + Vec3{0, 0, 7};
    GenericEnemy& enemy = Spawn("walker", at, 1);
    enemy.maxDistance = enemy.attackDistance = 7;
    // The camera looks at it over the suit's shoulder.
    Camera* cam = Camera::main();
    cam->GetComponent<CameraController>()->SetEnabled(false);
    cam->transform().SetPosition(pc->transform().position() + Vec3{0.5f, 2.2f, -3});
    cam->transform().LookAt(at + Vec3{0, 1.2f, 0});

    int deaths = 0;
    bool lockDropped = false;
    // Listening after the suit: the suit has heard the death when this runs.
    Listen<EnemyTarget*> heard(EnemyTarget::onEnemyDeath, [&](EnemyTarget* e) {
        EXPECT_EQ(e, &enemy);
        ++deaths;
        lockDropped = !pc->playerFightingProperties.targetingPrimary &&
                      !pc->playerFightingProperties.targetingSecondary;
    });
    bool locked = false, shotInFlight = false;
    float firstHurt = -1;
    const float full = enemy.enemyLife;
    for (int i = 0; i < 60 * 20 && !enemy.death; ++i) {
        Frame();
        locked = locked || pc->playerFightingProperties.target.Get() == &enemy;
        for (GenericProjectile* p : world.FindObjectsOfType<GenericProjectile>())
            shotInFlight = shotInFlight || p->gameObject().CompareTag("ProjectilePlayer");
        if (firstHurt < 0 && enemy.enemyLife < full) firstHurt = Clock();
    }
    EXPECT_TRUE(locked);
    EXPECT_TRUE(shotInFlight);
    EXPECT_GT(firstHurt, 0);
    ASSERT_TRUE(enemy.death);
    EXPECT_LE(enemy.enemyLife, 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(EnemyHud::enemyKills, 1);
    EXPECT_TRUE(level.objective.completed);
    // 150 experience on 100 to the next level: one level, one point, 50 over.
    EXPECT_EQ(saves.level[0], 3);
    EXPECT_FLOAT_EQ(saves.money[0], 50);
    EXPECT_EQ(gc.currentUpgradePoints, points + 1);
    // The suit heard it and let go.
    EXPECT_TRUE(lockDropped);
    EXPECT_EQ(level.drops, 0);

    const float died = Clock();
    const Vec3 where = enemy.transform().position();
    while (enemy.gameObject().activeSelf() && Clock() < died + 3)
        Frame();
    EXPECT_NEAR(Clock() - died, 2, 0.05f);
    EXPECT_EQ(level.drops, 1);
    EXPECT_LT(Vec3::Distance(level.lastDropAt, where), 0.5f);
    bool effect = false;
    for (GameObject* o : world.AllObjects())
        effect = effect || (o->name() == "ScoreDeath(Clone)" && o->transform().parent() == nullptr &&
                            Vec3::Distance(o->transform().position(), where) < 0.5f);
    EXPECT_TRUE(effect);
    EXPECT_EQ(enemy.transform().parent(), PoolingController::current->enemiesHolder.Get());
    EXPECT_EQ(PoolingController::current->GetEnemy(EnemyType::E1Cannon), &enemy.gameObject());
}

}  // namespace
}  // namespace bulwark::test
