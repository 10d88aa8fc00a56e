// Targeting through the screen centre with the lock rules and timings, the fifth suit's beam cycle and
// the air strike's salvo, through the real arena.

#include <algorithm>

#include "SuitScene.h"
#include "platform/character/ShootableWeapon.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/EnemyShield.h"
#include "player/MissionHud.h"
#include "projectiles/GenericProjectile.h"

namespace bulwark::test {
namespace {

// The camera floats above the arena looking along +z; its ray starts at the near plane, 0.3 ahead.
constexpr Vec3 kEye{0, 30, -20};
constexpr float kNear = 0.3f;
Vec3 AlongRay(float distance) {
    return kEye + Vec3{0, 0, kNear + distance};
}

// Must match the colour the game gives the reticle on a lock, since Red() compares with ==.
const Color kRed{234 / 255.0f, 47 / 255.0f, 47 / 255.0f, 1};

class TargetingTest : public SuitScene {
protected:
    // The camera is frozen after the boot so that the reticle's ray runs along +z from kEye, which
    // AlongRay relies on. Tests that call Boot directly leave `rig` null and must not ask for
    // camera states.
    PlayerControllerNew& Ready(int suit = 0) {
        PlayerControllerNew& s = Boot(suit);
        FreezeCamera(kEye, {0, 0, 0});
        rig = Camera::main()->GetComponent<CameraController>();
        return s;
    }
    // Stands for "the aim is on". The colour outlives the firing lock: after a wall comes between,
    // the lock goes at 0.2 s and the red at 0.5 s.
    bool Red() const { return pc->targetImage->color() == kRed; }
    CameraController* rig = nullptr;
};

// A shield whose carrier is set by hand. Its object has no enemy component of its own, so a lock
// on it can only come through ShieldedEnemy().
class Shield : public Component, public EnemyShield {
public:
    EnemyTarget* carrier = nullptr;
    EnemyTarget* ShieldedEnemy() const override { return carrier; }
};

// The two distances sit one unit either side of the reach. Both halves use the same suit, so the
// second also shows that an earlier miss does not stop a later lock.
TEST_F(TargetingTest, AnEnemyAt59UnitsIsLockedAndOneAt61IsNot) {
    PlayerControllerNew& suit = Ready();
    TestEnemy& far = AddEnemy(AlongRay(61));
    Frame();
    EXPECT_FALSE(suit.isTargeting);
    EXPECT_FALSE(suit.playerFightingProperties.target);
    EXPECT_FALSE(rig->IsStateActive("Zoom"));

    // Removed at once, so the nearer enemy is the only thing left on the ray.
    world.DestroyImmediate(&far.gameObject());
    TestEnemy& near = AddEnemy(AlongRay(59));
    Frame();
    const PlayerFightingProperties& p = suit.playerFightingProperties;
    EXPECT_TRUE(suit.isTargeting);
    EXPECT_EQ(p.target.Get(), &near);
    EXPECT_TRUE(p.targetingPrimary);
    EXPECT_FALSE(p.targetingSecondary);
    EXPECT_TRUE(Red());
    EXPECT_TRUE(rig->IsStateActive("Zoom"));
    EXPECT_TRUE(suit.rigidBodyCharacterController->aiming());
}

// Two timers run from the moment the wall appears. The frame loop notes when each one first takes
// effect, and the tolerance of one frame covers the step in which it is noticed.
TEST_F(TargetingTest, LookingAtAWallFiringStopsAfter02sAndTheAimEndsAfter05s) {
    PlayerControllerNew& suit = Ready();
    TestEnemy& enemy = AddEnemy(AlongRay(30));
    Frame();
    ASSERT_TRUE(suit.playerFightingProperties.targetingPrimary);

    // A wall inside the mask comes between the reticle and the enemy.
    GameObject& wall = world.CreateObject("Wall");
    wall.SetLayer(LayerMask::NameToLayer("Ground"));
    wall.transform().SetPosition(AlongRay(10));
    wall.transform().SetLocalScale({10, 10, 1});
    wall.AddComponent<BoxCollider>();
    const float start = GameTime();
    // -1 means "not seen yet". If an event never comes, the value stays -1 and the EXPECT_NEAR
    // below fails, so no separate check is needed.
    float lockDropped = -1, aimEnded = -1;
    // Sixty frames are one second, twice the longer of the two timings.
    for (int i = 0; i < 60; ++i) {
        Frame();
        const float t = GameTime() - start;
        if (lockDropped < 0 && !suit.playerFightingProperties.targetingPrimary) lockDropped = t;
        // The camera and the character are checked in the very frame the red goes, because all of
        // them must leave the aim together. Until that frame the zoom has to hold, which the check
        // below covers.
        if (aimEnded < 0 && !Red()) {
            aimEnded = t;
            EXPECT_FALSE(rig->IsStateActive("Zoom"));
            EXPECT_TRUE(rig->IsStateActive("Default"));
            EXPECT_FALSE(rig->IsStateActive("SecondaryState"));
            EXPECT_FALSE(suit.rigidBodyCharacterController->aiming());
        }
        if (aimEnded < 0) {
            EXPECT_TRUE(rig->IsStateActive("Zoom"));
        }
    }
    EXPECT_NEAR(lockDropped, 0.2f, 1.0f / 60 + 1e-3f);
    EXPECT_NEAR(aimEnded, 0.5f, 1.0f / 60 + 1e-3f);
    EXPECT_FALSE(suit.isTargeting);
    EXPECT_EQ(suit.playerFightingProperties.target.Get(), &enemy);  // kept: the shooting step idles
}

// A ray that hits nothing is not the same as a ray that hits a wall: only the wall starts the
// count towards losing the lock.
TEST_F(TargetingTest, OpenSkyChangesNothing) {
    PlayerControllerNew& suit = Ready();
    TestEnemy& enemy = AddEnemy(AlongRay(20));
    Frame();
    enemy.transform().SetPosition(AlongRay(200));  // beyond reach: the cast hits nothing at all
    // Longer than both the 0.2 s and the 0.5 s of the wall test, so a miss that counted as lost
    // sight would show here.
    Seconds(1.0f);
    EXPECT_TRUE(suit.playerFightingProperties.targetingPrimary);
    EXPECT_TRUE(Red());
    EXPECT_TRUE(rig->IsStateActive("Zoom"));
    EXPECT_FLOAT_EQ(suit.enemyTargetedTime, 0);
}

TEST_F(TargetingTest, AShieldLocksTheEnemyBehindItAndADeathDropsOnlyItsOwnLock) {
    PlayerControllerNew& suit = Ready();
    // Far off the ray in x, so the reticle cannot reach the carrier directly.
    TestEnemy& carrier = AddEnemy({50, 0, 50});
    GameObject& shieldObject = world.CreateObject("Shield");
    shieldObject.SetTag("Enemy");
    shieldObject.SetLayer(LayerMask::NameToLayer("Enemy"));
    shieldObject.transform().SetPosition(AlongRay(15));
    shieldObject.AddComponent<SphereCollider>()->SetRadius(1);
    shieldObject.AddComponent<Shield>()->carrier = &carrier;
    Frame();
    EXPECT_EQ(suit.playerFightingProperties.target.Get(), &carrier);

    TestEnemy& other = AddEnemy({-50, 0, 50});
    // The event is raised by hand and neither enemy is destroyed. That keeps the last comparison
    // with &carrier valid, and it shows that the handler clears the lock flag but leaves the
    // target.
    EnemyTarget::TriggerEnemyDeathEvent(&other);
    EXPECT_TRUE(suit.playerFightingProperties.targetingPrimary);
    EnemyTarget::TriggerEnemyDeathEvent(&carrier);
    EXPECT_FALSE(suit.playerFightingProperties.targetingPrimary);
    EXPECT_EQ(suit.playerFightingProperties.target.Get(), &carrier);
}

TEST_F(TargetingTest, NoTargetingOnceTheMissionIsWon) {
    PlayerControllerNew& suit = Ready();
    MissionLevel::gameWon = true;
    // At 10 units this enemy is well inside the reach, so only the won mission can explain the
    // missing lock.
    AddEnemy(AlongRay(10));
    Frame();
    EXPECT_FALSE(suit.isTargeting);
    EXPECT_FALSE(suit.playerFightingProperties.target);
}

TEST_F(TargetingTest, TheLockFiresThePrimaryWeaponAtItsRate) {
    PlayerControllerNew& suit = Ready();
    AddEnemy(AlongRay(25));
    const int before = suit.primaryWeapon->shotsFired();
    // Half a second at 8 shots a second gives 4. One shot either way is allowed for where the
    // first shot falls in the interval.
    Seconds(0.5f);
    // SENTINEL's rifle: 8 shots a second.
    EXPECT_NEAR(suit.primaryWeapon->shotsFired() - before, 4, 1);
    EXPECT_NE(world.Find("PlayerBullet(Clone)"), nullptr);
}

// These tests boot suit index 4 themselves, because they must change its tables before the suit
// reads them.
class BeamTest : public TargetingTest {};

// The expected times follow from the tables: level 1 picks the second entry of {1, 2, 3}, so the
// beam is on from 0 to 2 s, off for 3 s, on from 5 to 7 s and then off again. A 9 would mean the
// third suit's values were read.
TEST_F(BeamTest, TheFifthSuitsBeamFiresForItsOverheatTimeAndCoolsThreeSeconds) {
    PlayerControllerNew& suit = Boot(4, [](GameSaves& saves, GameConfig& config, GameController&) {
        // Its own entry and its own level decide; the third suit's values play no part.
        config.playerProperties[4].deffensiveProperties.primaryWeaponProperties.overheatTime = {1, 2, 3};
        saves.playerProperties[4].primaryWeaponLevel.level = 1;
        config.playerProperties[2].deffensiveProperties.primaryWeaponProperties.overheatTime = {9, 9, 9};
        saves.playerProperties[2].primaryWeaponLevel.level = 2;
    });
    EXPECT_FLOAT_EQ(suit.mark3Overheat, 2.0f);
    GameObject* beam = suit.Beam();
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->name(), "PlasmaGun");
    EXPECT_EQ(beam->tag(), "PlasmaGun");
    EXPECT_FALSE(beam->activeSelf());

    FreezeCamera(kEye, {0, 0, 0});
    AddEnemy(AlongRay(20));
    std::vector<std::pair<float, bool>> changes;  // time of each change of the beam
    // Matches the hidden beam checked above, so the first change recorded has to be the beam
    // coming on.
    bool shown = false;
    const float start = GameTime();
    // Eight seconds take in the four changes up to 7 s and end before the next one, due at 10 s.
    for (int i = 0; i < 60 * 8; ++i) {
        Frame();
        if (beam->activeSelf() != shown) {
            shown = beam->activeSelf();
            changes.emplace_back(GameTime() - start, shown);
        }
    }
    ASSERT_GE(changes.size(), 4u);
    const float frame = 1.0f / 60 + 1e-3f;
    EXPECT_TRUE(changes[0].second);
    EXPECT_NEAR(changes[0].first, 0, frame);
    EXPECT_FALSE(changes[1].second);
    EXPECT_NEAR(changes[1].first, 2, 2 * frame);
    EXPECT_TRUE(changes[2].second);
    EXPECT_NEAR(changes[2].first, 5, 2 * frame);
    EXPECT_FALSE(changes[3].second);
    // The tolerance widens along the list because each phase can end up to a frame late and the
    // delays add up.
    EXPECT_NEAR(changes[3].first, 7, 3 * frame);

    // Losing the lock (a wall under the reticle for over 0.2 s) hides the beam and keeps the cycle
    // where it was.
    GameObject& wall = world.CreateObject("Wall");
    wall.SetLayer(LayerMask::NameToLayer("Ground"));
    wall.transform().SetPosition(AlongRay(10));
    wall.transform().SetLocalScale({10, 10, 1});
    wall.AddComponent<BoxCollider>();
    Seconds(0.25f);
    ASSERT_FALSE(suit.playerFightingProperties.targetingPrimary);
    // Read only after the lock is gone. A further second of frames must then leave it unchanged.
    const float heat = suit.currentShootingTime;
    Seconds(1.0f);
    EXPECT_FALSE(beam->activeSelf());
    EXPECT_FLOAT_EQ(suit.currentShootingTime, heat);
}

TEST_F(BeamTest, ALevelBeyondItsTableKeepsTheDesignersOverheat) {
    PlayerControllerNew& suit = Boot(4, [](GameSaves& saves, GameConfig& config, GameController&) {
        config.playerProperties[4].deffensiveProperties.primaryWeaponProperties.overheatTime = {1, 2, 3};
        // Three entries allow levels 0 to 2, so 7 is well past the end.
        saves.playerProperties[4].primaryWeaponLevel.level = 7;
    });
    EXPECT_FLOAT_EQ(suit.mark3Overheat, 0.0f);  // the scene's value; no read past the table
}

// The arithmetic makes the pause matter. The first 0.2 s takes about 200 of the 600 life, leaving
// 400. If burning went on after the beam was hidden, the dummy would die about 0.4 s into the
// pause and the first count would be 1. The second spell of a full second is enough to finish it.
TEST_F(BeamTest, ADummyBurnsOnlyWhileTheBeamIsOn) {
    PlayerControllerNew& suit = Boot(4, [](GameSaves& saves, GameConfig& config, GameController&) {
        config.playerProperties[4].deffensiveProperties.primaryWeaponProperties.damage = {1000};
        // The damage table has a single entry, so level 0 is the only one that reads it.
        saves.playerProperties[4].primaryWeaponLevel.level = 0;
    });
    FreezeCamera({0, 200, 0}, {-90, 0, 0});  // at the sky: no lock, the test drives the beam
    GameObject* beam = suit.Beam();
    ASSERT_NE(beam, nullptr);
    int deaths = 0;
    Listen<EnemyTarget*> death(EnemyTarget::onEnemyDeath, [&](EnemyTarget*) { ++deaths; });
    // A practice dummy right inside the beam's reach: 600 life against 1000 a second.
    const Vec3 at = beam->transform().position() + beam->transform().forward() * 4.0f - Vec3{0, 0.9f, 0};
    AddTargetDummy(world, "BeamDummy", at);
    beam->SetActive(true);
    Seconds(0.2f);
    beam->SetActive(false);  // overheated: the beam goes without an exit from the dummy's volume
    Seconds(1.0f);
    EXPECT_EQ(deaths, 0);
    beam->SetActive(true);
    Seconds(1.0f);
    EXPECT_EQ(deaths, 1);
}

class SalvoTest : public TargetingTest {};

// Four missiles 0.1 s apart need 0.3 s from first to last, so all of them are out when the
// missiles are counted. The reload fractions come in two runs: rising by a quarter per missile,
// then falling to nearly zero while the weapon reloads.
TEST_F(SalvoTest, FourMissilesForTwoEnemiesAndTheReloadFractions) {
    PlayerControllerNew& suit = Ready();
    // A reference, so the short timings set here reach the suit and the later checks read its live
    // values.
    SpecialWeaponProperties& s = suit.playerFightingProperties.specialWeaponProperties;
    s.ammo = 4;
    s.delayBetweenBullets = 0.1f;
    s.reloadingTime = 0.5f;
    TestEnemy& first = AddEnemy({-10, 1, 10}, 0.5f);
    TestEnemy& second = AddEnemy({10, 1, 10}, 0.5f);
    std::vector<float> fractions;
    Listen<float> reload(PlayerControllerNew::onReloadingSpecialWeapon,
                         [&](float v) { fractions.push_back(v); });

    suit.FireSpecialWeapon();
    // Checked before any frame runs: the button must lock within the call itself, or a second
    // press could start another salvo.
    EXPECT_FALSE(suit.Hud()->UltimateButton()->interactable());
    Seconds(0.02f);
    EXPECT_EQ(world.Find("AirStrikePlane(Clone)"), nullptr);  // three frames first
    Seconds(0.05f);
    GameObject* plane = world.Find("AirStrikePlane(Clone)");
    ASSERT_NE(plane, nullptr);
    EXPECT_NEAR(plane->transform().position().y, suit.transform().position().y + 30, 1.0f);
    Seconds(0.45f);

    std::vector<GenericProjectile*> missiles;
    for (GenericProjectile* g : world.FindObjectsOfType<GenericProjectile>())
        if (g->projectileType == ProjectileType::BigSmartRocket) missiles.push_back(g);
    ASSERT_EQ(missiles.size(), 4u);
    // Launch order: missile i went to enemy i; the last two kept no new target.
    std::vector<const Transform*> targets;
    for (GenericProjectile* m : missiles) {
        EXPECT_EQ(m->gameObject().tag(), "ProjectilePlayer");
        EXPECT_EQ(m->gameObject().layer(), LayerMask::NameToLayer("Bullet"));
        EXPECT_FLOAT_EQ(m->damage, s.bulletProperties.damage);
        targets.push_back(m->target.Get());
    }
    EXPECT_EQ(std::count(targets.begin(), targets.end(), &first.transform()), 1);
    EXPECT_EQ(std::count(targets.begin(), targets.end(), &second.transform()), 1);
    EXPECT_EQ(std::count(targets.begin(), targets.end(), nullptr), 2);
    // One line for each of the four missiles. The spelling has to stay as it is, because the test
    // looks for the game's own log text.
    EXPECT_EQ(Log::Count("ENEMIES LENGHT 2"), 4u);
    EXPECT_TRUE(Log::Contains("SPECIAL WEAPON CURRENT AMMO 3"));
    EXPECT_TRUE(Log::Contains("TARGET " + first.gameObject().name()));

    Seconds(2.5f);  // 1.5 s after the last missile the reload runs for 0.5 s
    // An assertion rather than an expectation, because the lines below take begin() + 4 and index
    // 4.
    ASSERT_GT(fractions.size(), 8u);
    EXPECT_EQ(std::vector<float>(fractions.begin(), fractions.begin() + 4),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    // Starts at 5 because index 4 is the first reload value, and the one before it belongs to the
    // launches.
    for (size_t i = 5; i < fractions.size(); ++i)
        EXPECT_LT(fractions[i], fractions[i - 1]);
    EXPECT_GT(fractions[4], 0.9f);
    EXPECT_LT(fractions.back(), 0.05f);
    EXPECT_TRUE(suit.playerFightingProperties.readyForShootingSpecialWeapon);
    EXPECT_FLOAT_EQ(s.bulletFiered, 0);
    // The highlight is over: the special button works again.
    EXPECT_TRUE(suit.Hud()->SpecialButton()->interactable());
}

TEST_F(SalvoTest, MissilesFlyToTheirEnemies) {
    PlayerControllerNew& suit = Ready();
    // With a single missile, the search below cannot pick the wrong one.
    suit.playerFightingProperties.specialWeaponProperties.ammo = 1;
    TestEnemy& enemy = AddEnemy(suit.transform().position() + Vec3{0, 0, 25}, 0.5f);
    suit.FireSpecialWeapon();
    Seconds(0.2f);
    GenericProjectile* missile = nullptr;
    for (GenericProjectile* g : world.FindObjectsOfType<GenericProjectile>())
        if (g->projectileType == ProjectileType::BigSmartRocket) missile = g;
    ASSERT_NE(missile, nullptr);
    const float before = Vec3::Distance(missile->transform().position(), enemy.transform().position());
    Seconds(0.5f);
    const float after = Vec3::Distance(missile->transform().position(), enemy.transform().position());
    // Closing by more than 5 units in half a second means over 10 units a second on average, which
    // drifting would not reach.
    EXPECT_LT(after, before - 5);
}

// The second hit must hide the first marker at once and run for its own time. The checks place
// that time between about 0.05 s and 0.1 s after the second hit.
TEST_F(TargetingTest, TwoHitsWithinTheMarkerTimeShowOnlyTheLaterMarkerOnce) {
    PlayerControllerNew& suit = Ready();
    Transform& reticle = suit.targetImage->transform();
    // Child order matters here: index 0 is the normal marker and index 1 the critical one.
    GameObject& normal = reticle.GetChild(0)->gameObject();
    GameObject& critical = reticle.GetChild(1)->gameObject();
    suit.ShowHit(&normal);
    EXPECT_TRUE(normal.activeSelf());
    Frame();
    suit.ShowHit(&critical);
    EXPECT_FALSE(normal.activeSelf());
    EXPECT_TRUE(critical.activeSelf());
    Seconds(0.05f);
    EXPECT_TRUE(critical.activeSelf());
    Seconds(0.05f);
    EXPECT_FALSE(critical.activeSelf());
    EXPECT_FALSE(normal.activeSelf());
}

}  // namespace
}  // namespace bulwark::test
