// Enemy weapon mounts on a real enemy in the arena: levelling, bursts, reload and StopShooting.

#include <vector>

#include "EnemyScene.h"
#include "content/EffectDefs.h"
#include "platform/character/Animator.h"
#include "projectiles/GenericProjectile.h"

namespace bulwark::test {
namespace {

constexpr Vec3 kSide{20, 0, 10};

// Fixture for the mount tests. Gun() boots the scene, spawns the walker and hands back its right
// primary mount, so a test calls it in place of Boot. Tests that need another enemy or level boot
// and spawn for themselves, and leave `enemy` null.
class WeaponTest : public EnemyScene {
protected:
    // The walker's gun set to a plain burst: no lower muzzle, `ammo` rounds 0.2 s apart, 2 s reload.
    WeaponProperties& Gun(float ammo) {
        Boot(0);
        enemy = &Spawn("walker", kSide, 1);
        // Out of the fight: it never decides to fire by itself here.
        enemy->SetEnabled(false);
        // These values are written after Spawn, so they replace whatever the spawn gave the mount.
        // The reference points into the spawned enemy.
        WeaponProperties& w = *enemy->enemyProperties.primaryWeapon.rightWeapon;
        // With a lower muzzle one round counts as two in shotsFired. Removing it makes the count
        // equal the number of rounds.
        w.muzzleFlashDown = nullptr;
        w.ammo = ammo;
        w.delayBetweenRounds = 0.2f;
        w.reloadingTime = 2.0f;
        return w;
    }
    GenericEnemy* enemy = nullptr;
};

TEST_F(WeaponTest, LevelledDamageAmmoAndHomingFromLevelOne) {
    Boot(0);
    GenericEnemy& e = Spawn("walker", kSide, 2);
    WeaponProperties& w = *e.enemyProperties.primaryWeapon.rightWeapon;
    w.originalDamage = 10;
    w.projectileProperties.damageMultiplierPerLevel = 5;
    w.originalAmmo = 4;
    w.projectileProperties.ammoMultiplierPerLevel = 0.5f;
    w.originalFollowTarget = 0.1f;
    w.projectileProperties.followMultiplierTarget = 0.05f;
    // The level multiplies in full, not level minus one: damage 10 + 5 * 2 = 20, ammo 4 + 0.5 * 2
    // = 5, homing 0.1 + 0.05 * 2 = 0.2.
    w.SettingsUpWeapon(2, &pc->transform());
    EXPECT_FLOAT_EQ(w.projectileProperties.damage, 20);
    EXPECT_FLOAT_EQ(w.ammo, 5);
    EXPECT_FLOAT_EQ(w.projectileProperties.followTarget, 0.2f);
    EXPECT_EQ(w.projectileProperties.target.Get(), &pc->transform());
    EXPECT_TRUE(w.readyForShooting);
    // Six levels asked of five models: none shown.
    w.SettingsUpWeapon(6, nullptr);
    for (Transform* model : w.graphicWeaponHolder->children())
        EXPECT_FALSE(model->gameObject().activeSelf());
}

TEST_F(WeaponTest, ThreeRoundsPointTwoApartThenReadyAtAbout2Point6) {
    WeaponProperties& w = Gun(3);
    std::vector<float> shots;
    const float start = Clock();
    w.FireWeapon();
    float readyAt = -1;
    // The first round can leave inside FireWeapon itself, before any frame runs. It is logged here
    // at time 0, because the loop only notices increases over `seen`.
    int seen = w.shotsFired();
    if (seen) shots.push_back(0);
    // The cap ends the wait if the mount never becomes ready; readyAt then stays at -1 and the
    // check on it fails instead of the test hanging.
    for (int i = 0; i < 240 && readyAt < 0; ++i) {
        Frame();
        if (w.shotsFired() > seen) {
            seen = w.shotsFired();
            shots.push_back(Clock() - start);
        }
        // Polled from the first frame on, so FireWeapon must have dropped readyForShooting by
        // then, or readyAt would be about one frame instead of the whole cycle.
        if (w.readyForShooting) readyAt = Clock() - start;
    }
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_NEAR(shots[1] - shots[0], 0.2f, 0.02f);
    EXPECT_NEAR(shots[2] - shots[1], 0.2f, 0.02f);
    // The delay follows the last round too: rounds at 0, 0.2 and 0.4, the burst over at 0.6, then
    // 2.0 of reload gives 2.6.
    EXPECT_NEAR(readyAt, 2.6f, 0.05f);
    EXPECT_FALSE(enemy->isReloading);
}

TEST_F(WeaponTest, EachShotIsAnEnemyShotWithTheMountsSettings) {
    WeaponProperties& w = Gun(1);
    w.projectileProperties.target = &pc->transform();
    // No frame runs between firing and the search, so the round must be spawned within this call,
    // and its settings are compared before it has flown.
    w.FireWeapon();
    GenericProjectile* shot = nullptr;
    // The exact tag picks out enemy shots; the suit's and the allies' shots carry tags of their
    // own.
    for (GenericProjectile* p : world.FindObjectsOfType<GenericProjectile>())
        if (p->gameObject().CompareTag("Projectile")) shot = p;
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->gameObject().layer(), LayerMask::NameToLayer("BulletEnemy"));
    EXPECT_FLOAT_EQ(shot->damage, w.projectileProperties.damage);
    EXPECT_FLOAT_EQ(shot->speed, w.projectileProperties.moveSpeed);
    EXPECT_EQ(shot->target.Get(), &pc->transform());
    EXPECT_EQ(shot->projectileType, w.projectileProperties.projectileType);
}

TEST_F(WeaponTest, NoAmmoGoesStraightToTheReload) {
    WeaponProperties& w = Gun(0);
    w.FireWeapon();
    EXPECT_EQ(w.shotsFired(), 0);
    // Still no frame since FireWeapon: an empty mount enters the reload within the call, without
    // waiting out a round's delay.
    EXPECT_TRUE(enemy->isReloading);
    Seconds(2.1f);
    EXPECT_TRUE(w.readyForShooting);
}

TEST_F(WeaponTest, StopShootingMidBurstMakesItReadyAndTheNextBurstStartsAgain) {
    WeaponProperties& w = Gun(5);
    w.FireWeapon();
    // Rounds leave at 0 and 0.2 and the third is due at 0.4, so 0.3 s stops the burst between two
    // rounds.
    Seconds(0.3f);
    ASSERT_EQ(w.shotsFired(), 2);
    w.StopShooting();
    EXPECT_TRUE(w.readyForShooting);
    // Long enough for the rounds due at 0.4, 0.6 and 0.8, so a count still at 2 shows the burst
    // was cancelled and not just paused.
    Seconds(1);
    EXPECT_EQ(w.shotsFired(), 2);
    w.FireWeapon();
    Seconds(1.1f);
    // A whole new burst of five.
    EXPECT_EQ(w.shotsFired(), 7);
}

TEST_F(WeaponTest, ALowerMuzzleFiresASecondShotAndShowsItsFlashBriefly) {
    Boot(0);
    GenericEnemy& e = Spawn("heavy", kSide, 1);
    e.SetEnabled(false);
    WeaponProperties& w = *e.enemyProperties.primaryWeapon.leftWeapon;
    ASSERT_TRUE(w.muzzleFlashDown);
    w.ammo = 1;
    w.FireWeapon();
    EXPECT_EQ(w.shotsFired(), 1);
    // The second shot is timed by the mount's own setting, and the extra 0.02 s covers the
    // rounding to whole frames.
    Seconds(w.delayBetweenProjectilesUpDown + 0.02f);
    EXPECT_EQ(w.shotsFired(), 2);
    EXPECT_TRUE(w.muzzleFlashDown->activeSelf());
    Seconds(0.1f);
    EXPECT_FALSE(w.muzzleFlashDown->activeSelf());
}

// An enemy's shot shows the suit's muzzle flash of effects.json (its light, its lifetime), hidden between.
TEST_F(WeaponTest, EachShotShowsTheSharedMuzzleFlashForItsLifetime) {
    WeaponProperties& w = Gun(1);
    ASSERT_TRUE(w.muzzleFlashUp);
    ASSERT_GT(w.muzzleFlashUp->transform().childCount(), 0u);
    GameObject& flash = w.muzzleFlashUp->transform().GetChild(0)->gameObject();
    const MuzzleFlashDef shared = LoadEffectContentDef().muzzleFlash;
    // The flash is inactive until a shot, so the search has to include inactive objects.
    const Light* light = flash.GetComponentInChildren<Light>(true);
    ASSERT_NE(light, nullptr);
    EXPECT_FLOAT_EQ(light->range, shared.light.range);
    EXPECT_FLOAT_EQ(light->intensity, shared.light.intensity);
    EXPECT_FALSE(flash.activeSelf()) << "hidden until a shot";
    // The second round shows that the same flash object is used again after it was hidden.
    for (int round = 1; round <= 2; ++round) {
        w.FireWeapon();
        Frame();
        ASSERT_EQ(w.shotsFired(), round);
        EXPECT_TRUE(flash.activeSelf()) << "round " << round;
        Seconds(shared.lifetime + 0.05f);
        EXPECT_FALSE(flash.activeSelf()) << "round " << round << ": gone after its lifetime";
        // Past the reload, ready for the next burst.
        Seconds(w.reloadingTime + 0.5f);
        // Ready comes 0.2 + 2.0 = 2.2 s after the shot, and the waits add up to more than 2.5 s.
        // Without this the next FireWeapon could land in the reload.
        ASSERT_TRUE(w.readyForShooting);
    }
}

TEST_F(WeaponTest, ASecondaryMountSetsShootButNeverReloadsTheAnimation) {
    Boot(0);
    GenericEnemy& e = Spawn("modular", kSide, 1);
    e.SetEnabled(false);
    WeaponProperties& w = *e.enemyProperties.secondaryWeapon.rightWeapon;
    ASSERT_FALSE(w.primary);
    ASSERT_TRUE(w.characterAnim);
    w.ammo = 1;
    w.FireWeapon();
    Seconds(1);
    // Still set a second after the only FireWeapon call, so the bool stays up and is not a
    // one-frame pulse.
    EXPECT_TRUE(w.characterAnim->GetBool("shoot"));
    EXPECT_EQ(w.characterAnim->TriggerCount("reload"), 0);
}

}  // namespace
}  // namespace bulwark::test
