// The road of one kill in the real arena, end to end: the suit locks on a practice dummy and fires its
// hand weapon; each bullet comes from the mission pools, lowers the dummy's life by the configured
// damage at the weapon's saved level and goes back; the dummy falls once; the pools are whole again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "enemies/TargetDummy.h"
#include "platform/character/CameraController.h"
#include "platform/character/ShootableWeapon.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "player/PlayerControllerNew.h"
#include "projectiles/GenericProjectile.h"
#include "projectiles/PooledShotSupplier.h"
#include "projectiles/PoolingController.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"
#include "shell/SafeIndex.h"

namespace bulwark {
namespace {

constexpr float kFrame = 1.0f / 60;

class ArenaKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() / ("bulwark-arena-kill-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Log::ClearHistory();
    }
    void TearDown() override {
        Log::SetEnabled(true);
        DataFolder::Reset();
        Preferences::Reload();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    World world;
};

TEST_F(ArenaKillTest, TheSuitLocksFiresAndKillsADummyWithPooledBulletsThatAllComeBack) {
    AppOptions options;
    options.headless = true;
    options.dataDir = folder.string();
    options.scene = "arena";
    options.suit = 0;
    BootGame(world, options);
    // The hand weapon one level up, so the damage read is the level's own.
    GameController& gc = *GameController::current;
    GameSaves& saves = gc.GetGameStatus()->gameSaves;
    saves.playerProperties[0].primaryWeaponLevel.level = 2;
    const auto& damages = gc.GetGameConfig()->Player(0)->deffensiveProperties.primaryWeaponProperties.damage;
    ASSERT_GT(damages.size(), 2u);
    const float damage = damages[2];
    ASSERT_NE(damage, damages[0]);
    world.StepFrames(30);

    PlayerControllerNew& suit = *world.FindWithTag("Player")->GetComponent<PlayerControllerNew>();
    PoolingController& pool = *PoolingController::current;
    const size_t freeAtStart = pool.FreeProjectileCount(ProjectileType::PlayerBullet);
    ASSERT_GT(freeAtStart, 0u);
    // In the clear of the covers, facing the dummy at (7, 0, 11).
    suit.transform().SetPosition({6.25f, 0.02f, -20});
    Camera::main()->GetComponent<CameraController>()->SetYawPitch(0, 1);
    TargetDummy* dummy = nullptr;
    for (TargetDummy* d : world.FindObjectsOfType<TargetDummy>())
        if (std::abs(d->transform().position().x - 7) < 0.1f) dummy = d;
    ASSERT_NE(dummy, nullptr);

    std::vector<EnemyTarget*> deaths;
    ScopedListener<EnemyTarget*> onDeath(EnemyTarget::onEnemyDeath,
                                         [&](EnemyTarget* e) { deaths.push_back(e); });
    std::set<const GameObject*> bulletsUsed;
    std::vector<float> drops;
    bool locked = false;
    float life = dummy->life;
    for (int frame = 0; frame < 60 * 20 && deaths.empty(); ++frame) {
        world.Step(kFrame);
        locked = locked || suit.playerFightingProperties.target.Get() == dummy;
        for (const Ref<GameObject>& b : pool.projectileObjects)
            if (b && b->activeInHierarchy() && b->CompareTag("ProjectilePlayer") &&
                b->GetComponent<GenericProjectile>()->projectileType == ProjectileType::PlayerBullet)
                bulletsUsed.insert(b.Get());
        if (dummy->life != life) drops.push_back(life - std::max(dummy->life, 0.0f));
        life = dummy->life;
    }
    EXPECT_TRUE(locked);
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0], dummy);
    ASSERT_FALSE(drops.empty());
    // Every hit took the configured damage at the weapon's level (a frame may hold several hits; the
    // last may find less life than that).
    for (size_t i = 0; i + 1 < drops.size(); ++i) {
        const float hits = std::round(drops[i] / damage);
        EXPECT_GE(hits, 1.0f);
        EXPECT_NEAR(drops[i], hits * damage, 1e-3f) << "drop " << i;
    }
    // The shots came from the pools, through the weapon: a few pooled bullets lent again and again.
    EXPECT_GE(bulletsUsed.size(), 1u);
    EXPECT_LT(static_cast<int>(bulletsUsed.size()), suit.primaryWeapon->shotsFired());

    // With the dummy down the lock drops and the fire stops; the shots still in flight reach the
    // removers. Every bullet is back, and nothing was grown.
    world.StepSeconds(1.5f, kFrame);
    EXPECT_EQ(deaths.size(), 1u);
    EXPECT_EQ(pool.FreeProjectileCount(ProjectileType::PlayerBullet), freeAtStart);
    EXPECT_FALSE(Log::ContainsFragment("PROJECTILE TYPE"));
    // The muzzle flashes, lent from the weapon's own few, are back too.
    auto* supplier = dynamic_cast<PooledShotSupplier*>(suit.primaryWeapon->supplier.Get());
    ASSERT_NE(supplier, nullptr);
    EXPECT_EQ(supplier->FreeMuzzleFlashes(), static_cast<size_t>(supplier->muzzleFlashCount));
}

}  // namespace
}  // namespace bulwark
