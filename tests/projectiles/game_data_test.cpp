// Projectiles that read the game's data: damage from the save and the configuration at first start, and
// the sound controller's effects volume on impacts with sound.
#include "ProjectileTestSupport.h"
#include "content/Content.h"
#include "content/SoundContent.h"
#include "platform/audio/AudioSource.h"
#include "projectiles/DestroyProjectiles.h"
#include "projectiles/EffectProperty.h"
#include "shell/GameController.h"
#include "shell/ShellTestSupport.h"
#include "shell/SoundController.h"

using namespace bulwark;
using namespace bulwark::test;

namespace {

// Checks the path from the game controller's configuration and save to a projectile's damage, and
// from the sound controller to an impact's volume. The fixture loads a controller scene and writes
// small damage tables and saved levels into it; the tests then spawn shots and step the world so
// that they start. Changes to those tables or levels must come before that first step to reach a
// shot. The last test loads a mission scene instead and checks its pools.
class GameDataTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        RegisterSoundContent();
        RegisterProjectileContent();
        PhysicsWorld::Of(w);
        LoadControllerScene(w, "Boot");
        game = GameController::current.Get();
        ASSERT_NE(game, nullptr);
        GameConfig& config = *game->GetGameConfig();
        config.offensiveProperties.minigunWeaponProperties.damage = {5, 7, 9};
        config.offensiveProperties.sniperWeaponProperties.damage = {50, 70};
        config.offensiveProperties.secondaryWeaponProperties.damage = {11, 12, 13, 14};
        // Sizing the list first makes index 1 valid for the write that follows.
        config.playerProperties.resize(2);
        config.playerProperties[1].deffensiveProperties.primaryWeaponProperties.damage = {20, 30, 40};
        GameSaves& saves = game->GetGameStatus()->gameSaves;
        // Levels index the tables from zero: minigun level 2 of {5, 7, 9} gives 9, sniper level 1
        // gives 70, gun level 3 gives 14, and player 1's primary weapon at level 1 gives 30.
        saves.currentMinigunWeapon.level = 2;
        saves.currentSniperWeapon.level = 1;
        saves.currentGunWeapon.level = 3;
        saves.currentPlayer = 1;
        ASSERT_GE(saves.playerProperties.size(), 2u);
        saves.playerProperties[1].primaryWeaponLevel.level = 1;
    }

    GameObject& Spawn(const char* path) {
        GameObject* o = w.Instantiate(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    World w;
    GameController* game = nullptr;
};

}  // namespace

TEST_F(GameDataTest, SaveDrivenShotsTakeTheirDamageAtFirstStartAndKeepIt) {
    struct Case {
        const char* path;
        float expected;
    };
    std::vector<std::pair<GenericProjectile*, float>> shots;
    for (const Case& c : {Case{"Projectiles/minigunBullet", 9}, Case{"Projectiles/PlayerBullet", 30},
                          Case{"Projectiles/SniperBullet", 70}, Case{"Projectiles/SecondaryBullet", 14}})
        shots.emplace_back(Spawn(c.path).GetComponent<GenericProjectile>(), c.expected);
    w.Step(1.0f / 60);
    for (auto& [shot, expected] : shots) {
        EXPECT_FLOAT_EQ(shot->damage, expected) << shot->gameObject().name();
        EXPECT_NE(shot->gameStatus, nullptr);
        EXPECT_TRUE(shot->gameConfig);
    }
    // Upgrades later in the mission do not reach shots already started (they are pooled and reused).
    game->GetGameStatus()->gameSaves.currentMinigunWeapon.level = 0;
    // Switching the shot off and on copies a trip through the pool. Level 0 would now give 5, so
    // the 9 below shows that the damage was not read again.
    shots[0].first->gameObject().SetActive(false);
    shots[0].first->gameObject().SetActive(true);
    w.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(shots[0].first->damage, 9);
}

TEST_F(GameDataTest, LevelsOutsideTheTablesKeepTheDesignersDamage) {
    game->GetGameStatus()->gameSaves.currentMinigunWeapon.level = 99;
    // The configuration holds two players, so index 7 has no entry, just as level 99 lies past the
    // three minigun damages.
    game->GetGameStatus()->gameSaves.currentPlayer = 7;
    GenericProjectile* minigun = Spawn("Projectiles/minigunBullet").GetComponent<GenericProjectile>();
    GenericProjectile* primary = Spawn("Projectiles/PlayerBullet").GetComponent<GenericProjectile>();
    // Read before the first step, while the damage is still the one the template gave.
    const float minigunDesign = minigun->damage;
    const float primaryDesign = primary->damage;
    w.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(minigun->damage, minigunDesign);
    EXPECT_FLOAT_EQ(primary->damage, primaryDesign);
}

TEST_F(GameDataTest, ImpactsWithSoundPlayAtTheSoundControllersEffectsVolume) {
    // Once started, the sound controller holds the volume the player set.
    game->GetSoundController();
    w.Step(1.0f / 60);
    game->GetSoundController()->fxVolume = 0.3f;
    EXPECT_FLOAT_EQ(ProjectileReceivers::EffectsVolume(), 0.3f);

    PoolingController& pool = CreatePoolingController(w);
    pool.projectilesPrefab = {*Resources::LoadTemplate(ProjectileResourcePath(ProjectileType::SmallBullet))};
    pool.effectsPrefabs = {
        *Resources::LoadTemplate(EffectResourcePath(ProjectileEffectsOnHit::BigBulletImpact))};
    // Amounts and templates must be in place before the root is activated, because activation
    // builds the copies. With one effect made, index 0 below is the one the hit shows.
    pool.projectilesAndShellAmount = 1;
    pool.numberOfEachTypeOfEffect = 1;
    pool.gameObject().SetActive(true);
    GameObject& remover = w.CreateObject("Remover");
    remover.transform().SetPosition({0, 1, 6});
    // Centred at z = 6 and 2 deep, the box spans z = 5 to 7, across the path of the shot starting
    // at z = 0.
    auto* box = remover.AddComponent<BoxCollider>();
    box->SetSize({10, 4, 2});
    box->SetIsTrigger(true);
    remover.AddComponent<DestroyProjectiles>();

    GameObject* shot = pool.GetProjectileObject(ProjectileType::SmallBullet);
    shot->transform().SetPosition({0, 1, 0});
    shot->SetActive(true);
    // At most 50 steps of 0.02, one second in all. Leaving the loop as soon as the shot is gone
    // lets the checks below find the effect still active and its sound still playing.
    for (int i = 0; i < 50 && shot->activeSelf(); ++i)
        w.Step(0.02f);
    EXPECT_FALSE(shot->activeSelf());
    GameObject* fx = pool.effectsObjects[0].Get();
    ASSERT_TRUE(fx->activeSelf());
    AudioSource* source = fx->GetComponent<EffectProperty>()->audioSource.Get();
    EXPECT_FLOAT_EQ(source->volume(), 0.3f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(GameDataTest, TheMissionSceneHoldsThePools) {
    RegisterAllContent(w);
    w.LoadSceneNow("Stage1");
    PoolingController* pool = PoolingController::current.Get();
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->isSetUp());
    EXPECT_EQ(pool->gameObject().name(), "PoolingController");
    EXPECT_EQ(pool->projectileObjects.size(), static_cast<size_t>(EnumCount<ProjectileType>()) * 80u);
    EXPECT_NE(pool->GetEffectObject(ProjectileEffectsOnHit::ScoreDeath), nullptr);
    EXPECT_NE(pool->GetShellObject(), nullptr);
}
