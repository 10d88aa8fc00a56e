// The test arena scene: its pools, covers, removers and navigation mesh, used the way a mission does.
#include <vector>

#include "ProjectileTestSupport.h"
#include "content/ArenaScene.h"
#include "platform/nav/NavigationSystem.h"

using namespace bulwark;
using namespace bulwark::test;

namespace {

// Drives the built arena through the world's own steps: the fixture registers and loads the scene,
// then keeps the pool that the load made current. One test checks what the load built and whether
// the navigation mesh joins the two start spots. The others fire pooled shots and read back
// whether each went inactive and where it lay, which tells a stop at a cover from a later end.
class ArenaTest : public ProjectileTest {
protected:
    void SetUp() override {
        ProjectileTest::SetUp();
        RegisterArenaScene(w);
        w.LoadSceneNow(kArenaSceneName);
        pool = PoolingController::current.Get();
        ASSERT_NE(pool, nullptr);
    }
    // The lookup is used unchecked, so the name must belong to an object in the loaded scene.
    Vec3 Spot(const char* name) const { return w.Find(name)->transform().position(); }
    PoolingController* pool = nullptr;
};

}  // namespace

TEST_F(ArenaTest, LoadsWithPoolsCoversRemoversAndANavMesh) {
    EXPECT_EQ(w.activeSceneName(), "arena");
    EXPECT_TRUE(pool->isSetUp());
    EXPECT_EQ(pool->projectileObjects.size(), static_cast<size_t>(EnumCount<ProjectileType>()) * 80u);
    EXPECT_EQ(pool->shellObjects.size(), 80u);
    EXPECT_EQ(pool->effectsObjects.size(), static_cast<size_t>(EnumCount<ProjectileEffectsOnHit>()) * 10u);
    // The total above could still hold with one kind made twice and another left out; asking for
    // each kind in turn rules that out.
    for (int k = 0; k < EnumCount<ProjectileType>(); ++k)
        EXPECT_NE(pool->GetProjectileObject(static_cast<ProjectileType>(k)), nullptr) << k;
    EXPECT_GE(w.FindObjectsWithTag("Cover").size(), 4u);

    NavigationSystem& nav = NavigationSystem::Of(w);
    ASSERT_TRUE(nav.HasNavMesh());
    std::vector<Vec3> corners;
    EXPECT_EQ(nav.CalculatePath(Spot("PlayerStart"), Spot("EnemyStart"), corners),
              NavMeshPathStatus::PathComplete);
    // The covers are cut out of the walkable floor.
    for (GameObject* cover : w.FindObjectsWithTag("Cover"))
        EXPECT_FALSE(nav.SamplePosition(cover->transform().position() - Vec3(0, 0.75f, 0), 0.3f).hit);
}

TEST_F(ArenaTest, CoverTakesAnEnemyShellAndRemoversTakeEveryStrayShot) {
    // Both ends are raised by the same unit, so the line keeps the slope between the two spots
    // while running above the floor.
    const Vec3 from = Spot("EnemyStart") + Vec3(0, 1, 0);
    const Vec3 toPlayer = (Spot("PlayerStart") + Vec3(0, 1, 0) - from).Normalized();
    GameObject* shell = Fire(*pool, ProjectileType::SmallBullet, from, toPlayer);
    // Over the covers and out of the arena, one shot of each side.
    std::vector<GameObject*> strays = {
        Fire(*pool, ProjectileType::PlayerBullet, {0, 2, 0}, Vec3(1, 0.2f, 0.3f)),
        Fire(*pool, ProjectileType::NPCBullet, {0, 2, 0}, Vec3(-1, 0.1f, -0.2f)),
        Fire(*pool, ProjectileType::LaserBullet, {0, 2, 0}, Vec3(0, 1, 0)),
        Fire(*pool, ProjectileType::minigunBullet, {5, 2, 5}, Vec3(0.2f, 0.1f, 1)),
    };
    ASSERT_TRUE(shell);
    w.StepSeconds(1.0f, kFrame);
    EXPECT_FALSE(shell->activeSelf());
    EXPECT_LT(shell->transform().position().z, 10.0f);  // stopped at the cover near z = 8
    EXPECT_GT(shell->transform().position().z, 6.0f);
    // The strays have had 4 seconds in all by the end of this step.
    w.StepSeconds(3.0f, kFrame);
    for (GameObject* s : strays) {
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->activeSelf()) << s->name() << " at " << s->transform().position().x << ", "
                                      << s->transform().position().y << ", " << s->transform().position().z;
    }
    EXPECT_EQ(ActiveCount(pool->projectileObjects), 0);
}

TEST_F(ArenaTest, FastEnemyShotsStopAtTheCoverAtAnyFrameRate) {
    const Vec3 from = Spot("EnemyStart") + Vec3(0, 1, 0);
    const Vec3 toPlayer = (Spot("PlayerStart") + Vec3(0, 1, 0) - from).Normalized();
    // A frame step longer than the cover is deep at this speed: the shot must not step over it.
    for (float frame : {1.0f / 60, 1.0f / 30, 1.0f / 15}) {
        GameObject* laser = Fire(*pool, ProjectileType::LaserBullet, from, toPlayer);
        ASSERT_NE(laser, nullptr);
        w.StepSeconds(0.5f, frame);
        EXPECT_FALSE(laser->activeSelf()) << "frame " << frame;
        // Being inactive is not enough, since a shot that passed the cover could be taken further
        // on; the z bound shows it ended on the near side.
        EXPECT_GT(laser->transform().position().z, 5.0f) << "frame " << frame;
    }
}
