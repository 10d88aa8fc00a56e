// The game's physics layer table: the names play and the scene data use, put in place at boot.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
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
