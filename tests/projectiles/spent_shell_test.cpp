// Spent shells in the booted arena: thrown from the pool as the weapons throw them, they fly, land on the
// level, bounce, rest and go back to the pool, and never take a place in the physics world.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "projectiles/PoolingController.h"
#include "projectiles/SpentShell.h"
#include "shell/ShellTestSupport.h"

using namespace bulwark;
using namespace bulwark::test;

namespace {

// Far from the arena's own geometry: a ground slab (top at y = 0) and, on request, a wall across +x.
class SpentShellTest : public ShellTest {
protected:
    static constexpr float kFrame = 1.0f / 60;
    const Vec3 origin{200, 0, 200};

    void SetUp() override {
        ShellTest::SetUp();
        Boot(w, folder.string(), "arena");
        pool = PoolingController::current.Get();
        ASSERT_NE(pool, nullptr);
        Block("Slab", origin + Vec3(0, -0.5f, 0), {20, 1, 20});
        // The arena settles (the suit arrives) before anything is thrown.
        w.StepSeconds(0.5f, kFrame);
    }

    GameObject& Block(const char* name, const Vec3& at, const Vec3& size) {
        GameObject& o = w.CreateObject(name);
        o.SetLayer(LayerMask::NameToLayer("Ground"));
        o.transform().SetPosition(at);
        o.AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }

    // As an enemy mount throws one: from the pool, placed and turned, enabled, pushed.
    GameObject* Throw(const Vec3& at, const Vec3& force, const Vec3& torque = {}) {
        GameObject* shell = pool->GetShellObject();
        if (!shell) return nullptr;
        shell->transform().SetPositionAndRotation(at, Quat::Euler(30, 40, 50));
        shell->transform().SetLocalScale({2, 2, 2});
        shell->SetActive(true);
        shell->GetComponent<SpentShell>()->Throw(force, torque);
        return shell;
    }

    World w;
    PoolingController* pool = nullptr;
};

}  // namespace

TEST_F(SpentShellTest, ThrownOverTheGroundItFliesLandsAndRestsOnIt) {
    const PhysicsWorld::Stats before = PhysicsWorld::Of(w).stats();
    // 2 N over one tick on 20 g: 2 m/s sideways, from 1.5 m up.
    GameObject* shell = Throw(origin + Vec3(0, 1.5f, 0), {2, 0, 0}, {0, 0, 0.001f});
    ASSERT_NE(shell, nullptr);
    const SpentShell* spent = shell->GetComponent<SpentShell>();
    // A cosmetic thing: no body and no collider, so the physics world holds nothing more.
    EXPECT_EQ(shell->GetComponentInChildren<Rigidbody>(), nullptr);
    EXPECT_EQ(shell->GetComponentInChildren<Collider>(), nullptr);

    w.StepSeconds(0.2f, kFrame);
    const Vec3 flying = shell->transform().position();
    EXPECT_GT(flying.x, origin.x + 0.2f);  // it went the way it was pushed
    EXPECT_GT(flying.y, 0.3f);             // and has not landed yet
    EXPECT_FALSE(spent->resting());

    w.StepSeconds(1.2f, kFrame);
    ASSERT_TRUE(shell->activeSelf());
    EXPECT_TRUE(spent->resting());
    const Vec3 rest = shell->transform().position();
    EXPECT_NEAR(rest.y, 0.05f, 0.02f);  // on its side, half its scaled thickness up
    // Free flight of 1.5 m takes 0.55 s at 2 m/s: it landed past 1 m, then slid a little.
    EXPECT_GT(rest.x - origin.x, 1.0f);
    EXPECT_LT(rest.x - origin.x, 2.5f);
    // Its long axis lies in the ground's plane.
    EXPECT_NEAR((shell->transform().rotation() * Vec3::Up()).y, 0.0f, 1e-3f);
    // A handful of rays for the whole flight, none per frame.
    EXPECT_LE(spent->raysCast(), 20);

    const PhysicsWorld::Stats after = PhysicsWorld::Of(w).stats();
    EXPECT_EQ(after.bodies, before.bodies);
    EXPECT_EQ(after.colliders, before.colliders);
    w.StepSeconds(0.3f, kFrame);
    EXPECT_EQ(shell->transform().position(), rest);
}

TEST_F(SpentShellTest, ThrownAtAWallItBouncesBackInsteadOfPassingThrough) {
    // A thin wall 1 m away across +x, and a throw at 12 m/s straight at it.
    Block("Wall", origin + Vec3(1.05f, 1, 0), {0.1f, 2, 4});
    GameObject* shell = Throw(origin + Vec3(0, 1, 0), {12, 0, 0});
    ASSERT_NE(shell, nullptr);
    float furthest = 0;
    for (int frame = 0; frame < 90; ++frame) {
        w.Step(kFrame);
        furthest = std::max(furthest, shell->transform().position().x - origin.x);
    }
    EXPECT_LT(furthest, 1.0f);
    EXPECT_TRUE(shell->GetComponent<SpentShell>()->resting());
    const Vec3 rest = shell->transform().position();
    EXPECT_LT(rest.x - origin.x, 1.0f);
    EXPECT_NEAR(rest.y, 0.05f, 0.02f);
}

TEST_F(SpentShellTest, ShellsPassThroughBodiesAndGoBackToThePoolAfterTheirLife) {
    // An enemy's box over the slab: the shell drops through it, as the layer matrix has it.
    GameObject& enemy = w.CreateObject("EnemyBox");
    enemy.SetLayer(LayerMask::NameToLayer("Enemy"));
    enemy.transform().SetPosition(origin + Vec3(0, 1, 0));
    enemy.AddComponent<BoxCollider>()->SetSize({2, 0.5f, 2});
    GameObject* shell = Throw(origin + Vec3(0, 2, 0), {});
    ASSERT_NE(shell, nullptr);
    w.StepSeconds(1.5f, kFrame);
    EXPECT_TRUE(shell->activeSelf());
    EXPECT_NEAR(shell->transform().position().y, 0.05f, 0.02f);
    // Its life is 2 s: then it is free again, and the next throw takes it from where it stood.
    w.StepSeconds(0.6f, kFrame);
    EXPECT_FALSE(shell->activeSelf());
    GameObject* again = Throw(origin + Vec3(3, 1, 3), {0, 1, 0});
    EXPECT_EQ(again, shell);
    w.Step(kFrame);
    EXPECT_FALSE(again->GetComponent<SpentShell>()->resting());
    EXPECT_GT(again->transform().position().y, 0.9f);
}
