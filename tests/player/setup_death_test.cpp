// The suit's set-up from the save and its life: life, speed, weapon stats by level and the remote
// multipliers; hits, the low-life slow motion, the explosion and the one death event two seconds later.

#include "SuitScene.h"
#include "platform/character/ShootableWeapon.h"
#include "platform/render/MeshRenderer.h"
#include "player/MissionHud.h"

namespace bulwark::test {
namespace {

class SetUpTest : public SuitScene {};

TEST_F(SetUpTest, LifeSpeedAndWeaponsComeFromTheSaveAndTheRemoteMultipliers) {
    std::vector<float> lives;
    Listen<float> life(PlayerControllerNew::onLifeChanged, [&](float v) { lives.push_back(v); });
    std::vector<int> primaryAmmoTexts;
    Listen<int> ammo(PlayerControllerNew::onReloadingPrimaryWeaponUpdateText,
                     [&](int v) { primaryAmmoTexts.push_back(v); });

    PlayerControllerNew& suit = Boot(0, [](GameSaves& saves, GameConfig& config, GameController& gc) {
        auto& table = config.playerProperties[0];
        table.life = 100;
        auto& primary = table.deffensiveProperties.primaryWeaponProperties;
        primary.damage = {10, 20, 30};
        primary.ammo = {5, 6, 7};
        auto& special = table.deffensiveProperties.specialWeaponProperties;
        special.damage = {100, 200, 300};
        special.ammo = {1, 2, 3};
        special.reloadingTime = {9, 8, 7};
        gc.globalPlayerLifeMultiplier = 1.2f;
        gc.globalPlayerSpeedMultiplier = 1.5f;
        auto& upgrades = saves.playerProperties[0];
        upgrades.armorLevel.level = 3;
        upgrades.primaryWeaponLevel.level = 1;
        upgrades.specialLevel.level = 2;        // what the upgrade screen raises
        upgrades.specialWeaponLevel.level = 0;  // kept as stored, not read
    });

    // 100 x 1.2 + 70 x 3, raised once at set-up.
    ASSERT_EQ(lives.size(), 1u);
    EXPECT_FLOAT_EQ(lives[0], 330.0f);
    EXPECT_FLOAT_EQ(suit.initialLife, 330.0f);
    EXPECT_FLOAT_EQ(suit.playerFightingProperties.life, 330.0f);
    EXPECT_FLOAT_EQ(MissionHud::maxLife, 330.0f);

    EXPECT_FLOAT_EQ(suit.rigidBodyCharacterController->rootMotionSpeedMultiplier(), 1.5f);
    const PlayerFightingProperties& p = suit.playerFightingProperties;
    EXPECT_EQ(p.primaryWeaponProperties.ammo, 6);
    EXPECT_FLOAT_EQ(p.primaryWeaponProperties.bulletProperties.damage, 20);
    ASSERT_TRUE(suit.primaryWeapon);
    EXPECT_FLOAT_EQ(suit.primaryWeapon->HitscanDamageAmount(), 20);
    EXPECT_EQ(primaryAmmoTexts, std::vector<int>{6});
    // The special weapon's stats at specialLevel 2, while specialWeaponLevel stays as it was.
    EXPECT_FLOAT_EQ(p.specialWeaponProperties.ammo, 3);
    EXPECT_FLOAT_EQ(p.specialWeaponProperties.reloadingTime, 7);
    EXPECT_FLOAT_EQ(p.specialWeaponProperties.bulletProperties.damage, 300);
    EXPECT_EQ(suit.playerProperties->specialWeaponLevel.level, 0);
    EXPECT_TRUE(p.readyForShootingPrimaryWeapon);
    EXPECT_TRUE(p.readyForShootingSpecialWeapon);

    // The camera rig follows the suit's first child; the body is the second.
    CameraController* rig = Camera::main()->GetComponent<CameraController>();
    EXPECT_EQ(rig->anchor(), suit.transform().GetChild(0));
    EXPECT_EQ(suit.transform().GetChild(1)->gameObject().name(), "Body");
}

TEST_F(SetUpTest, LevelsBeyondTheTablesKeepTheSceneValues) {
    PlayerControllerNew& suit = Boot(1, [](GameSaves& saves, GameConfig&, GameController&) {
        saves.playerProperties[1].primaryWeaponLevel.level = 999;
        saves.playerProperties[1].specialLevel.level = -4;
    });
    // The scene's record (special salvo of 1, reload 20) and a live suit: no crash, no garbage.
    EXPECT_FLOAT_EQ(suit.playerFightingProperties.specialWeaponProperties.ammo, 1);
    EXPECT_FLOAT_EQ(suit.playerFightingProperties.specialWeaponProperties.reloadingTime, 20);
    EXPECT_GT(suit.initialLife, 0);
}

TEST_F(SetUpTest, TheSkinChosenInTheSaveDressesTheBody) {
    PlayerControllerNew& suit = Boot(2, [](GameSaves& saves, GameConfig&, GameController&) {
        saves.playerProperties[2].selectedSkin = 3;
    });
    const std::string skin = GameController::current->GetGameConfig()->playerProperties[2].skins[3];
    int dressed = 0;
    for (MeshRenderer* r :
         suit.transform().GetChild(1)->gameObject().GetComponentsInChildren<MeshRenderer>(true))
        if (r->sharedMaterial() && r->sharedMaterial()->name == skin) ++dressed;
    EXPECT_GT(dressed, 4);
}

class DeathTest : public SuitScene {};

TEST_F(DeathTest, HurtToDeathSlowsTimeExplodesAndDiesOnceTwoSecondsLater) {
    PlayerControllerNew& suit = Boot(0, [](GameSaves& saves, GameConfig& config, GameController& gc) {
        config.playerProperties[0].life = 100;
        gc.globalPlayerLifeMultiplier = 1.2f;
        saves.playerProperties[0].armorLevel.level = 3;
    });
    std::vector<float> lives;
    Listen<float> life(PlayerControllerNew::onLifeChanged, [&](float v) { lives.push_back(v); });
    int deaths = 0;
    float timeScaleAtDeath = -1;
    float deathTime = -1;
    // The level's GameOver freezes the game when the death arrives.
    Listen<> death(PlayerControllerNew::onPlayerDeath, [&] {
        ++deaths;
        timeScaleAtDeath = Time::timeScale();
        deathTime = GameTime();
        Time::SetTimeScale(0);
    });
    CameraController* rig = Camera::main()->GetComponent<CameraController>();

    suit.TakeDamage(300);
    EXPECT_FLOAT_EQ(suit.playerFightingProperties.life, 30);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.9f);  // below a tenth of 330
    EXPECT_FLOAT_EQ(rig->shakeTime, 0.05f);
    EXPECT_FLOAT_EQ(rig->shakeMagnitude, 30.0f);

    suit.TakeDamage(30);  // exactly 0: explodes
    const float explodedAt = GameTime();
    EXPECT_TRUE(suit.playerDeath);
    EXPECT_FALSE(suit.gameObject().activeSelf());
    for (Collider* c : suit.gameObject().GetComponents<Collider>())
        EXPECT_FALSE(c->enabled());
    EXPECT_NE(world.Find("Explosion(Clone)"), nullptr);

    // Hits on the wreck change nothing, also at exactly 0 life.
    suit.TakeDamage(5);
    suit.TakeDamage(50);
    EXPECT_FLOAT_EQ(suit.playerFightingProperties.life, 0);
    EXPECT_EQ(lives, (std::vector<float>{30, 0}));

    while (GameTime() < explodedAt + 1.9f)
        Frame();
    EXPECT_EQ(deaths, 0);
    for (int i = 0; i < 30 && deaths == 0; ++i)
        Frame();
    EXPECT_EQ(deaths, 1);
    EXPECT_NEAR(deathTime - explodedAt, 2.0f, 1.0f / 60 + 1e-3f);
    EXPECT_FLOAT_EQ(timeScaleAtDeath, 1.0f);   // back to normal before the event...
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);  // ...so the loss's freeze is the last word
    Time::SetTimeScale(1);
    Seconds(3);
    EXPECT_EQ(deaths, 1);
}

TEST_F(DeathTest, AWonMissionLeavesTheSuitInvincible) {
    PlayerControllerNew& suit = Boot(3);
    const float full = suit.playerFightingProperties.life;
    suit.invincible = true;
    suit.TakeDamage(10000);
    EXPECT_FLOAT_EQ(suit.playerFightingProperties.life, full);
    EXPECT_FALSE(suit.playerDeath);
}

}  // namespace
}  // namespace bulwark::test
