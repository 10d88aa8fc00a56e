// The game's physics layer table: the names play and the scene data use, put in place at boot.
#include <gtest/gtest.h>

#include <vector>

#include "ShellTestSupport.h"
#include "enemies/ShieldController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "projectiles/PoolingController.h"
#include "shell/GameLayers.h"

using namespace bulwark;
using namespace bulwark::test;

TEST(GameLayers, NamesAndMasks) {
    RegisterGameLayers();
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Cover"), 26);
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(LayerMask::LayerToName(4), "Water");
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::GetMask("Player", "Enemy"), (1 << 8) | (1 << 9));
    EXPECT_EQ(LayerMask::GetMask("Cover", "Nothing"), 1 << 26);
    // Registering again replaces whatever renamed a slot in between.
    LayerMask::SetLayerName(26, "Other");
    LayerMask::SetLayerName(20, "Hitbox");
    RegisterGameLayers();
    EXPECT_EQ(LayerMask::NameToLayer("Cover"), 26);
    EXPECT_EQ(LayerMask::NameToLayer("Other"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("Hitbox"), -1);
}

class GameLayersBoot : public ShellTest {};

TEST_F(GameLayersBoot, BootNamesTheLayersBeforeTheFirstSceneBuilds) {
    LayerMask::ResetLayerNames();
    World w;
    Boot(w, folder.string(), "arena");
    EXPECT_EQ(LayerMask::NameToLayer("Cover"), 26);
    EXPECT_EQ(LayerMask::NameToLayer("Projectile"), 12);
    // The arena's level geometry was built on the game's ground layer.
    int onGround = 0;
    for (const BoxCollider* box : w.FindObjectsOfType<BoxCollider>())
        if (box->gameObject().layer() == 13) ++onGround;
    EXPECT_GT(onGround, 0);
}

TEST_F(GameLayersBoot, SpentShellsPassThroughBodiesAndLandOnTheLevel) {
    World w;
    Boot(w, folder.string(), "arena");
    const int debris = LayerMask::NameToLayer("Debris");
    ASSERT_EQ(debris, 17);
    for (const char* other : {"Player", "Enemy", "Bullet", "BulletEnemy", "Projectile", "Debris"})
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(debris, LayerMask::NameToLayer(other))) << other;
    for (const char* other : {"Default", "Ground", "Cover", "Trigger"})
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(debris, LayerMask::NameToLayer(other))) << other;
    // Enemy shots still meet the suit, allies, cover and the level, but not enemies or each other.
    const int enemyShot = LayerMask::NameToLayer("BulletEnemy");
    for (const char* other : {"Enemy", "BulletEnemy"})
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(enemyShot, LayerMask::NameToLayer(other))) << other;
    for (const char* other : {"Player", "NPC", "Cover", "Ground", "Default", "Trigger"})
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(enemyShot, LayerMask::NameToLayer(other))) << other;

    // A shell dropped onto an enemy-layer box falls through it onto a ground slab below.
    GameObject& ground = w.CreateObject("Slab");
    ground.SetLayer(LayerMask::NameToLayer("Ground"));
    ground.transform().SetPosition({100, 0, 100});
    ground.AddComponent<BoxCollider>()->SetSize({4, 1, 4});
    GameObject& enemy = w.CreateObject("EnemyBox");
    enemy.SetLayer(LayerMask::NameToLayer("Enemy"));
    enemy.transform().SetPosition({100, 2, 100});
    enemy.AddComponent<BoxCollider>()->SetSize({4, 1, 4});
    GameObject* shell = PoolingController::current->GetShellObject();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->layer(), debris);
    shell->transform().SetPosition({100, 4, 100});
    shell->SetActive(true);
    w.StepSeconds(1.0f);
    const float y = shell->transform().position().y;
    EXPECT_LT(y, 1.5f);
    EXPECT_GT(y, 0.3f);
}

TEST_F(GameLayersBoot, CrowdedEnemiesMakeNoPairsWithOneAnotherAndShotsStillReachThem) {
    World w;
    Boot(w, folder.string(), "arena");
    const int enemy = LayerMask::NameToLayer("Enemy");
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(enemy, enemy));
    for (const char* other : {"Projectile", "Bullet", "Player", "NPC", "Ground", "Cover", "Trigger"})
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(enemy, LayerMask::NameToLayer(other))) << other;

    // Shielded heavy walkers packed together far from the suit: their domes reach over one another's bodies.
    std::vector<GameObject*> squad;
    for (int i = 0; i < 6; ++i) {
        GameObject* o = PoolingController::current->GetEnemy(EnemyType::E2ShotGun);
        ASSERT_NE(o, nullptr);
        o->transform().SetPosition({10.0f + 0.8f * static_cast<float>(i % 3), 0, 20.0f + 0.8f * (i / 3)});
        o->SetActive(true);
        squad.push_back(o);
    }
    // Touching pairs are what reach the components' contact calls.
    const auto touching = [&w] {
        const PhysicsWorld::Stats s = PhysicsWorld::Of(w).stats();
        return s.touchingTriggerPairs + s.touchingCollisionPairs;
    };
    w.StepFrames(2);
    const size_t packed = touching();
    // The same squad spread out: no touching pair was owed to the crowding.
    for (size_t i = 0; i < squad.size(); ++i)
        squad[i]->transform().SetPosition({-25.0f + 10.0f * static_cast<float>(i), 0, 20});
    w.StepFrames(2);
    EXPECT_EQ(touching(), packed);

    // A player bullet into one of them still meets its dome, and the dome takes the hit.
    ShieldController* shield = squad[0]->GetComponentInChildren<ShieldController>();
    ASSERT_NE(shield, nullptr);
    const float hp = shield->hp;
    GameObject* shot = PoolingController::current->GetProjectileObject(ProjectileType::PlayerBullet);
    ASSERT_NE(shot, nullptr);
    const Vec3 target = shield->transform().position();
    shot->transform().SetPositionAndRotation(target + Vec3(0, 0, -8), Quat::LookRotation(Vec3::Forward()));
    shot->SetActive(true);
    w.StepSeconds(0.5f);
    EXPECT_LT(shield->hp, hp);
    EXPECT_FALSE(shot->activeSelf());
}
