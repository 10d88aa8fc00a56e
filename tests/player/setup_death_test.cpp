// The suit's set-up from the save and its life: life, speed, weapon stats by level and the remote
// multipliers; hits, the low-life slow motion, the explosion and the one death event two seconds later.

#include "SuitScene.h"
#include "platform/character/ShootableWeapon.h"
#include "platform/input/Joystick.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/MissionHud.h"
#include "player/SecondaryWeaponController.h"

namespace bulwark::test {
namespace {

class SetUpTest : public SuitScene {};

TEST_F(SetUpTest, LifeSpeedAndWeaponsComeFromTheSaveAndTheRemoteMultipliers) {
    // Both listeners are attached before Boot() because the set-up raises these events during the
    // boot; attached later, they would miss them.
    std::vector<float> lives;
    Listen<float> life(PlayerControllerNew::onLifeChanged, [&](float v) { lives.push_back(v); });
    std::vector<int> primaryAmmoTexts;
    Listen<int> ammo(PlayerControllerNew::onReloadingPrimaryWeaponUpdateText,
                     [&](int v) { primaryAmmoTexts.push_back(v); });

    // The callback edits the save, the config and the multipliers before the suit reads them. Each
    // table has three different values, so a result shows which level was used as the index,
    // counting from 0.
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
        // Level 2 picks the third entries: damage 300, ammo 3, reload 7. The 0 in
        // specialWeaponLevel would pick 100, 1 and 9, so the checks below tell the two fields
        // apart.
        upgrades.specialLevel.level = 2;        // what the upgrade screen raises
        upgrades.specialWeaponLevel.level = 0;  // kept as stored, not read
    });

    // 100 x 1.2 + 70 x 3, raised once at set-up.
    ASSERT_EQ(lives.size(), 1u);
    // The multiplier applies to the base life and not to the armor bonus: 120 + 210 = 330, where
    // multiplying the sum would give 372.
    EXPECT_FLOAT_EQ(lives[0], 330.0f);
    EXPECT_FLOAT_EQ(suit.initialLife, 330.0f);
    EXPECT_FLOAT_EQ(suit.playerFightingProperties.life, 330.0f);
    EXPECT_FLOAT_EQ(MissionHud::maxLife, 330.0f);

    EXPECT_FLOAT_EQ(suit.rigidBodyCharacterController->rootMotionSpeedMultiplier(), 1.5f);
    const PlayerFightingProperties& p = suit.playerFightingProperties;
    // Primary level 1 picks the second entries, ammo 6 and damage 20.
    EXPECT_EQ(p.primaryWeaponProperties.ammo, 6);
    EXPECT_FLOAT_EQ(p.primaryWeaponProperties.bulletProperties.damage, 20);
    ASSERT_TRUE(suit.primaryWeapon);
    // The damage must also reach the weapon component that fires, not just the suit's own record.
    EXPECT_FLOAT_EQ(suit.primaryWeapon->HitscanDamageAmount(), 20);
    EXPECT_EQ(primaryAmmoTexts, std::vector<int>{6});
    // The special weapon's stats at specialLevel 2, while specialWeaponLevel stays as it was.
    EXPECT_FLOAT_EQ(p.specialWeaponProperties.ammo, 3);
    EXPECT_FLOAT_EQ(p.specialWeaponProperties.reloadingTime, 7);
    EXPECT_FLOAT_EQ(p.specialWeaponProperties.bulletProperties.damage, 300);
    EXPECT_EQ(suit.playerProperties()->specialWeaponLevel.level, 0);
    EXPECT_TRUE(p.readyForShootingPrimaryWeapon);
    EXPECT_TRUE(p.readyForShootingSpecialWeapon);

    // The camera rig follows the suit's first child; the body is the second.
    CameraController* rig = Camera::main()->GetComponent<CameraController>();
    EXPECT_EQ(rig->anchor(), suit.transform().GetChild(0));
    EXPECT_EQ(suit.transform().GetChild(1)->gameObject().name(), "Body");
}

TEST_F(SetUpTest, LevelsBeyondTheTablesKeepTheSceneValues) {
    PlayerControllerNew& suit = Boot(1, [](GameSaves& saves, GameConfig&, GameController&) {
        // One level lies far above its table and the other below zero, so both ends of the range
        // check are covered.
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
    // The expected name is read from the config at the saved index, so the test follows the data
    // if the skins are renamed.
    const std::string skin = GameController::current->GetGameConfig()->playerProperties[2].skins[3];
    int dressed = 0;
    // The argument true takes in inactive children as well, so parts of the body that are switched
    // off count too.
    for (MeshRenderer* r :
         suit.transform().GetChild(1)->gameObject().GetComponentsInChildren<MeshRenderer>(true))
        if (r->sharedMaterial() && r->sharedMaterial()->name == skin) ++dressed;
    EXPECT_GT(dressed, 4);
}

class DeathTest : public SuitScene {};

TEST_F(DeathTest, HurtToDeathSlowsTimeExplodesAndDiesOnceTwoSecondsLater) {
    PlayerControllerNew& suit = Boot(0, [](GameSaves& saves, GameConfig& config, GameController& gc) {
        // The same sum as in the set-up test, 100 x 1.2 + 70 x 3, gives a full life of 330, on
        // which the hits below are based.
        config.playerProperties[0].life = 100;
        gc.globalPlayerLifeMultiplier = 1.2f;
        saves.playerProperties[0].armorLevel.level = 3;
    });
    std::vector<float> lives;
    // Attached after Boot(), so the 330 raised at set-up is not in the list and it holds just the
    // values raised by hits.
    Listen<float> life(PlayerControllerNew::onLifeChanged, [&](float v) { lives.push_back(v); });
    int deaths = 0;
    float timeScaleAtDeath = -1;
    float deathTime = -1;
    // The level's GameOver freezes the game when the death arrives.
    Listen<> death(PlayerControllerNew::onPlayerDeath, [&] {
        ++deaths;
        // The scale is stored before the listener sets it to 0; the other way round the check for
        // 1 further down would read the listener's own freeze.
        timeScaleAtDeath = Time::timeScale();
        deathTime = GameTime();
        Time::SetTimeScale(0);
    });
    CameraController* rig = Camera::main()->GetComponent<CameraController>();

    // 330 - 300 leaves 30, just under the 33 that is a tenth of the full life, so this one hit is
    // enough to start the slow motion.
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
    // Four hits but two entries: the two after the explosion must raise no event, besides leaving
    // the life at 0.
    EXPECT_EQ(lives, (std::vector<float>{30, 0}));

    while (GameTime() < explodedAt + 1.9f)
        Frame();
    EXPECT_EQ(deaths, 0);
    // The cap of 30 frames, half a second, ends the loop if the event does not come, so the test
    // fails on the count instead of hanging.
    for (int i = 0; i < 30 && deaths == 0; ++i)
        Frame();
    EXPECT_EQ(deaths, 1);
    // The event can only arrive on a frame, so it may be up to one frame of 1/60 s late; the rest
    // is rounding.
    EXPECT_NEAR(deathTime - explodedAt, 2.0f, 1.0f / 60 + 1e-3f);
    EXPECT_FLOAT_EQ(timeScaleAtDeath, 1.0f);   // back to normal before the event...
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);  // ...so the loss's freeze is the last word
    // The listener froze the game. Time has to run again, or a second death event could not fall
    // due in the three seconds that follow.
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

// The menu stage's marker: the suit beside it only fetches its references.
class MenuDummy : public Component {};

class OperationsTest : public SuitScene {};

TEST_F(OperationsTest, AMenuDummyRaisesNothingAndDoesNoTickWork) {
    Boot(0);
    int raised = 0;
    // The events are static, so these listeners hear the booted suit as well as the dummy. They
    // are attached after Boot() to leave out that suit's own set-up, and the count stays 0 only if
    // both keep silent.
    Listen<float> life(PlayerControllerNew::onLifeChanged, [&](float) { ++raised; });
    Listen<float> reload(PlayerControllerNew::onReloadingPrimaryWeapon, [&](float) { ++raised; });
    Listen<int> text(PlayerControllerNew::onReloadingPrimaryWeaponUpdateText, [&](int) { ++raised; });
    // Taken before the dummy exists; the same count afterwards shows that the dummy did not
    // subscribe to enemy deaths.
    const size_t deathListeners = EnemyTarget::onEnemyDeath.Count();

    GameObject& stage = world.CreateObject("MenuSuit");
    // The object is inactive while it is put together, so the marker and the controller are both
    // in place when it is switched on. The marker is added first.
    stage.SetActive(false);
    stage.AddComponent<MenuDummy>();
    auto* dummy = stage.AddComponent<PlayerControllerNew>();
    stage.SetActive(true);
    Seconds(0.5f);
    EXPECT_TRUE(dummy->isMenuDummy());
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(EnemyTarget::onEnemyDeath.Count(), deathListeners);
    EXPECT_FLOAT_EQ(dummy->initialLife, 0);
    EXPECT_FALSE(dummy->isTargeting);
}

TEST_F(OperationsTest, SetUpRaisesTheReadyEventsAndASpecialThatMustReloadFirstReloads) {
    PlayerControllerNew& suit = Boot(0);
    std::vector<float> primary, secondary, special;
    Listen<float> a(PlayerControllerNew::onReloadingPrimaryWeapon, [&](float v) { primary.push_back(v); });
    Listen<float> b(PlayerControllerNew::onReloadingSecondaryWeapon,
                    [&](float v) { secondary.push_back(v); });
    Listen<float> c(PlayerControllerNew::onReloadingSpecialWeapon, [&](float v) { special.push_back(v); });
    std::vector<int> texts;
    // This listener and the next write to one list, so the check on it covers the order too: the
    // current ammo 40 comes before the maximum 130.
    Listen<int> d(PlayerControllerNew::onReloadingSecondaryWeaponUpdateText,
                  [&](int v) { texts.push_back(v); });
    Listen<int> e(PlayerControllerNew::onMaxAmmoSecondaryWeaponUpdateText,
                  [&](int v) { texts.push_back(v); });

    PlayerFightingProperties& p = suit.playerFightingProperties;
    p.primaryWeaponProperties.shootFromStart = true;
    p.secondaryWeaponProperties.shootFromStart = false;
    p.secondaryWeaponProperties.ammo = 40;
    p.secondaryWeaponProperties.maxAmmo = 130;
    p.specialWeaponProperties.shootFromStart = false;
    // Runs the set-up again on the booted suit, now with the changed record. A weapon that may
    // shoot from the start reports 0, meaning ready; one that may not stays unready, and the
    // secondary raises no reload event here.
    suit.SettingUpThePlayer();
    EXPECT_EQ(primary, std::vector<float>{0});
    EXPECT_TRUE(secondary.empty());
    EXPECT_FALSE(p.readyForShootingSecondaryWeapon);
    EXPECT_FALSE(p.readyForShootingSpecialWeapon);
    EXPECT_EQ(texts, (std::vector<int>{40, 130}));

    // The special waits out its reload, counting down, then is ready.
    const float reload = p.specialWeaponProperties.reloadingTime;
    ASSERT_GT(reload, 0);
    Seconds(reload + 0.5f);
    // More than ten values show a gradual countdown, from above 0.9 to below 0.05, and not a
    // single jump to ready.
    ASSERT_GT(special.size(), 10u);
    EXPECT_GT(special.front(), 0.9f);
    EXPECT_LT(special.back(), 0.05f);
    EXPECT_TRUE(p.readyForShootingSpecialWeapon);
}

TEST_F(OperationsTest, DamageStopsAtZeroAndThenTheSuitGoes) {
    PlayerControllerNew& suit = Boot(1);
    // Life is set by hand so the numbers do not depend on the config: 50 - 20 leaves 30, and the
    // hit of 100 overshoots by 70, which must not show as negative life.
    suit.playerFightingProperties.life = 50;
    suit.Damage(20);
    EXPECT_FLOAT_EQ(suit.playerFightingProperties.life, 30);
    EXPECT_TRUE(suit.IsAlive());
    EXPECT_TRUE(suit.gameObject().activeSelf());
    suit.Damage(100);
    EXPECT_FLOAT_EQ(suit.playerFightingProperties.life, 0);
    EXPECT_FALSE(suit.IsAlive());
    EXPECT_FALSE(suit.gameObject().activeSelf());
}

// All five shoulder weapon kinds (gun, rockets, minigun, rifle, sniper) can be the one shown; the saved
// rifle or sniper once left the gun showing.
TEST_F(OperationsTest, TheShoulderWeaponShownIsTheSavedKindForEveryKind) {
    PlayerControllerNew& suit = Boot(0);
    Transform& container = suit.itemContainer->transform();
    constexpr int kKinds = 5;
    ASSERT_GE(container.childCount(), kKinds);
    GameStatus& status = *GameController::current->GetGameStatus();
    // Counting down means each call has to hide the weapon shown by the one before. It also ends
    // on kind 0, which the loop over invalid values below relies on.
    for (int kind : {4, 3, 2, 1, 0}) {
        status.gameSaves.currentSecondaryWeapon = kind;
        suit.ActivateSecondaryWeapon();
        for (int i = 0; i < kKinds; ++i)
            EXPECT_EQ(container.GetChild(i)->gameObject().activeSelf(), i == kind) << kind << " " << i;
        EXPECT_EQ(suit.secondaryWeaponController.Get(),
                  container.GetChild(kind)->gameObject().GetComponent<SecondaryWeaponController>())
            << "the pickups refill the weapon shown";
    }
    // The first value past the last kind and the first one below zero; child 0, left showing by
    // the loop above, must stay.
    for (int other : {kKinds, -1}) {
        status.gameSaves.currentSecondaryWeapon = other;
        suit.ActivateSecondaryWeapon();  // values past the kinds change nothing
        EXPECT_TRUE(container.GetChild(0)->gameObject().activeSelf()) << other;
        EXPECT_FALSE(container.GetChild(1)->gameObject().activeSelf()) << other;
    }
}

TEST_F(OperationsTest, TheLevelFinishedCameraLooksAtTheSuitFromAboveInFront) {
    PlayerControllerNew& suit = Boot(0);
    Camera* main = Camera::main();
    suit.ActivateCameraLevelFinished();
    EXPECT_FLOAT_EQ(main->depth, -100);
    GameObject* level = MissionLevel::FindObject();
    ASSERT_NE(level, nullptr);
    Camera* finish = nullptr;
    // The finish camera is found as the level's camera that is not the main one, with inactive
    // objects searched too.
    for (Camera* c : level->GetComponentsInChildren<Camera>(true))
        if (c != main) finish = c;
    ASSERT_NE(finish, nullptr);
    const Vec3 p = suit.transform().position();
    // Four units up and four ahead of the suit. The aim point is 1.75 above the suit's position,
    // so the view drops 2.25 over a distance of 4, back towards the suit.
    const Vec3 at = p + Vec3{0, 4, 0} + suit.transform().forward() * 4.0f;
    EXPECT_NEAR(Vec3::Distance(finish->transform().position(), at), 0, 1e-4f);
    const Vec3 look = (p + Vec3{0, 1.75f, 0} - at).Normalized();
    // Both vectors have length 1, so a dot product of 1 means the same direction.
    EXPECT_NEAR(Vec3::Dot(finish->transform().forward(), look), 1, 1e-4f);
    EXPECT_FALSE(suit.joystick->isActiveAndEnabled() && suit.joystick->activated);
}

TEST_F(OperationsTest, FindParentWithTagSkipsNestedTagsAndNeverReturnsTheRoot) {
    World& w = world;
    GameObject& root = w.CreateObject("Root");
    root.SetTag("Player");
    GameObject& outer = w.CreateObject("Outer", &root.transform());
    outer.SetTag("Ally");
    GameObject& inner = w.CreateObject("Inner", &outer.transform());
    inner.SetTag("Ally");
    GameObject& leaf = w.CreateObject("Leaf", &inner.transform());
    // Going up from the leaf, both Inner and Outer carry the tag, and the outermost one must win.
    // "Player" is on the root alone, so that search gives null, as does a tag that no parent has.
    EXPECT_EQ(PlayerControllerNew::FindParentWithTag(&leaf, "Ally"), &outer);
    EXPECT_EQ(PlayerControllerNew::FindParentWithTag(&leaf, "Player"), nullptr);
    EXPECT_EQ(PlayerControllerNew::FindParentWithTag(&leaf, "Enemy"), nullptr);
    EXPECT_EQ(PlayerControllerNew::FindParentWithTag(nullptr, "Ally"), nullptr);
}

TEST_F(OperationsTest, WithNoChargeLeftTheSpecialCoolsDownAndFillsItsButton) {
    PlayerControllerNew& suit = Boot(0);
    // With neither a charge nor ammo left, firing has to lead to the cool-down. The duration of 2
    // s sets the numbers below.
    suit.specialCount = 0;
    suit.specialCooldownDuration = 2;
    suit.playerFightingProperties.specialWeaponProperties.ammo = 0;
    ui::Image* face = suit.Hud()->SpecialButton()->GetComponent<ui::Image>();
    ASSERT_NE(face, nullptr);
    suit.FireSpecialWeapon();
    Seconds(3.9f);  // the highlight's 3 s and the cool-down's first second
    EXPECT_FLOAT_EQ(suit.cooldownTime, 0);
    Seconds(1.0f);
    // The count starts about 4 s after firing, so at 4.9 s it stands at 0.9, and the button is
    // filled to 0.9 / 2 = 0.45.
    EXPECT_NEAR(suit.cooldownTime, 0.9f, 0.05f);
    EXPECT_NEAR(face->fillAmount(), 0.45f, 0.03f);
    EXPECT_EQ(suit.specialCount, 0);
    // Now 6.1 s after firing, about 2.1 s into the count and past the 2 s duration: one charge is
    // back and the timer is at 0 again.
    Seconds(1.2f);
    EXPECT_EQ(suit.specialCount, 1);
    EXPECT_FLOAT_EQ(suit.cooldownTime, 0);
}

TEST_F(OperationsTest, TheFlyButtonRestoresFullSpeedOnlyDuringTheTutorialAndNeverWhilePaused) {
    PlayerControllerNew& suit = Boot(0);
    GameSaves& saves = GameController::current->GetGameStatus()->gameSaves;
    struct Case {
        bool tutorialSeen;
        float scaleBefore, scaleAfter;
    };
    // Slowed during the tutorial goes to 1; paused during the tutorial stays at 0, so the button
    // cannot end a pause; slowed after the tutorial stays at 0.5.
    for (const Case& c : {Case{false, 0.5f, 1.0f}, Case{false, 0.0f, 0.0f}, Case{true, 0.5f, 0.5f}}) {
        saves.tutorialSeen = c.tutorialSeen;
        Time::SetTimeScale(c.scaleBefore);
        suit.SpeedButton();
        EXPECT_FLOAT_EQ(Time::timeScale(), c.scaleAfter) << c.tutorialSeen << " " << c.scaleBefore;
    }
    // The time scale is global and the last case leaves it at 0.5, so it is put back to normal
    // here.
    Time::SetTimeScale(1);
}

}  // namespace
}  // namespace bulwark::test
