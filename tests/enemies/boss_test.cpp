// The bosses in the arena: announcement per boss slot, current boss as a weak handle, the phases of
// their fire by remaining life, wrecks, and the end of the boss wave.

#include <string>
#include <vector>

#include "EnemyScene.h"
#include "enemies/Enemy4.h"
#include "enemies/Enemy6.h"
#include "enemies/Enemy7.h"
#include "enemies/Enemy8BossTutorial.h"
#include "enemies/EnemyTutorial.h"
#include "enemies/EnemyWaves.h"
#include "enemies/SpiderShield.h"

namespace bulwark::test {
namespace {

// Common spawn point; tests that need two bosses place the second at an offset from it.
constexpr Vec3 kBossAt{15, 0, 10};

// A weapon counts as wrecked only when its second child is shown and its first is hidden, so both
// halves of the swap are checked. The weapon must have at least two children.
bool Wrecked(WeaponProperties* w) {
    return w->transform().GetChild(1)->gameObject().activeSelf() &&
           !w->transform().GetChild(0)->gameObject().activeSelf();
}

// A HUD and a tutorial for the bosses to report to.
class TestHud : public Component, public EnemyHud {
public:
    // Handed out by reference through MissionNumber(), so the game code changes this field
    // directly and the test reads the result here.
    int missionNumber = 0;
    int images = 0;
    // The tutorial step reported to the game; the test of the waking boss relies on it being 3.
    int step = 3;
    int& MissionNumber() override { return missionNumber; }
    void UpdateMissionImage() override { ++images; }
    int TutorialStep() const override { return step; }
};

// Counts the requests to move on, so a repeated request shows up as well as a missing one.
class TestTutorial : public Component, public EnemyTutorial {
public:
    int steps = 0;
    void NextTutorialStep() override { ++steps; }
};

// Collects the boss announcements and lets a test drive a boss's weapons by hand at a chosen share
// of its life.
class BossTest : public EnemyScene {
protected:
    void SetUp() override {
        EnemyScene::SetUp();
        // Subscribed before any test body runs, because bosses are announced while they are being
        // spawned. Each announcement must also carry a true second argument.
        listen.emplace(EnemyWaves::onInfoTextWave, [this](const std::string& t, bool destroy) {
            texts.push_back(t);
            EXPECT_TRUE(destroy);
        });
    }
    void TearDown() override {
        // The event is static and outlives the fixture, while the handler captures this, so the
        // subscription ends first.
        listen.reset();
        EnemyScene::TearDown();
    }
    // A boss that fires only when the test asks it to.
    GenericEnemy& Still(const std::string& name, int level = 1) {
        // Spawning comes first so that activation and levelling, and with them the announcement,
        // still happen. Disabling the component afterwards leaves the firing to Fire().
        GenericEnemy& b = Spawn(name, kBossAt, level);
        b.SetEnabled(false);
        // Set by hand, since the disabled boss is not left to pick a target itself.
        b.target = &pc->transform();
        return b;
    }
    // Writes the life directly instead of going through HitEnemy, so nothing that a hit triggers
    // gets mixed into the phase checks. With f = 0.45 the boss has 45 % of its full life.
    void SetLifeFraction(GenericEnemy& b, float f) { b.enemyLife = b.enemyProperties.life * f; }
    // Calls the boss's firing decisions every frame for `seconds`.
    void Fire(GenericEnemy& b, float seconds, float d = 12) {
        // Converts seconds to frames at 60 per second. Adding 0.5 rounds to the nearest frame, so
        // 1.9 s gives 114 frames even if the product falls just short.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            b.ShootPrimaryWeapon(d);
            b.ShootSecondaryWeapon(d);
            // The frame runs after both decisions, so time advances between one pair of calls and
            // the next.
            Frame();
        }
    }
    std::vector<std::string> texts;
    // Optional, so that SetUp can create the subscription and TearDown can end it at a chosen
    // moment.
    std::optional<Listen<const std::string&, bool>> listen;
};

TEST_F(BossTest, TheSentinelIsAnnouncedOnceAndBecomesTheCurrentBoss) {
    Boot(0);
    int waveChanges = 0;
    Listen<> waves(EnemyHud::onWaveChanged, [&] { ++waveChanges; });
    GenericEnemy& first = Spawn("boss4", kBossAt);
    EXPECT_EQ(texts, std::vector<std::string>{"DEFEAT THE SENTINEL "});
    EXPECT_TRUE(EnemyLevel::firstBoss);
    EXPECT_TRUE(EnemyLevel::isBossWave);
    EXPECT_EQ(GenericEnemy::CurrentBoss(), &first);
    // At least one change is required; the exact number is left open.
    EXPECT_GE(waveChanges, 1);
    // A second sentinel in the same run is not announced, and is the current boss only once hit.
    GenericEnemy& second = Spawn("boss4", kBossAt + Vec3{-6, 0, 0});
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_EQ(GenericEnemy::CurrentBoss(), &first);
    // A hit of 1 is enough to move the current boss to the second sentinel; spawning it was not.
    second.HitEnemy(1, true, false);
    EXPECT_EQ(GenericEnemy::CurrentBoss(), &second);
}

TEST_F(BossTest, TheCurrentBossIsNeverReachedOnceBackInItsPoolOrDestroyed) {
    Boot(0);
    GenericEnemy& boss = Spawn("boss4", kBossAt);
    ASSERT_EQ(GenericEnemy::CurrentBoss(), &boss);
    boss.gameObject().SetActive(false);
    EXPECT_EQ(GenericEnemy::CurrentBoss(), nullptr);
    // Activated again so that the next null result comes from the destruction and not from the
    // object being inactive.
    boss.gameObject().SetActive(true);
    world.DestroyImmediate(&boss.gameObject());
    EXPECT_EQ(GenericEnemy::CurrentBoss(), nullptr);
    // Checks the stored handle itself, which must be empty and not merely filtered out by
    // CurrentBoss().
    EXPECT_FALSE(EnemyLevel::currentBoss);
}

TEST_F(BossTest, TheSentinelWaitsThenFiresBurstsOf16AndItsLeftEvery075s) {
    Boot(0);
    GenericEnemy& boss = Still("boss4");
    WeaponProperties* right = boss.enemyProperties.primaryWeapon.rightWeapon.Get();
    WeaponProperties* left = boss.enemyProperties.primaryWeapon.leftWeapon.Get();
    // 114 frames, which is still inside the opening wait, so neither primary weapon may have
    // fired.
    Fire(boss, 1.9f);
    EXPECT_EQ(right->shotsFired() + left->shotsFired(), 0);
    // Brings the total to 4.9 s, enough for both sides to have started.
    Fire(boss, 3.0f);
    EXPECT_FLOAT_EQ(right->ammo, 16);
    EXPECT_GT(right->shotsFired(), 0);
    EXPECT_GT(left->shotsFired(), 0);
    // The secondary pair waits for 30 % life.
    EXPECT_EQ(boss.enemyProperties.secondaryWeapon.rightWeapon->shotsFired(), 0);
}

TEST_F(BossTest, TheSentinelsPhasesBelowHalfAndAt30Percent) {
    Boot(0);
    GenericEnemy& boss = Still("boss4");
    WeaponProperties* right = boss.enemyProperties.primaryWeapon.rightWeapon.Get();
    WeaponProperties* left = boss.enemyProperties.primaryWeapon.leftWeapon.Get();
    // Just below half life, where the right weapon's magazine becomes 80 instead of 16.
    SetLifeFraction(boss, 0.45f);
    Fire(boss, 1.5f);
    EXPECT_FLOAT_EQ(right->ammo, 80);
    EXPECT_GT(right->shotsFired(), 0);
    // Exactly 30 %, so the check also fixes that the boundary belongs to the last phase.
    SetLifeFraction(boss, 0.3f);
    Fire(boss, 0.1f);
    EXPECT_TRUE(Wrecked(right));
    EXPECT_TRUE(Wrecked(left));
    // Ends bursts already under way, so that the count taken next can grow only if the boss starts
    // a wrecked weapon again.
    right->StopShooting();
    left->StopShooting();
    const int before = right->shotsFired() + left->shotsFired();
    Fire(boss, 2);
    EXPECT_EQ(right->shotsFired() + left->shotsFired(), before);
    // The secondary pair, silent at full life, takes over once the primary pair is wrecked.
    EXPECT_GT(boss.enemyProperties.secondaryWeapon.rightWeapon->shotsFired(), 0);
}

TEST_F(BossTest, KillingTheSentinelClearsTheLevelAndEndsTheBossWave) {
    Boot(0);
    // The level has to exist before the kill, since the boss's death asks it to clear the
    // remaining enemies.
    TestLevel& level = AddLevel();
    GenericEnemy& minion = Spawn("walker", {-15, 0, 10});
    GenericEnemy& boss = Spawn("boss4", kBossAt);
    ASSERT_TRUE(EnemyLevel::isBossWave);
    boss.KillEnemy(true);
    EXPECT_EQ(level.cleanUps, 1);
    // The level's walk stops at the first enemy already marked dead, so the minion must be reached
    // before any such enemy.
    EXPECT_TRUE(minion.death);
    EXPECT_FALSE(EnemyLevel::isBossWave);
}

TEST_F(BossTest, TheCommanderLosesItsRightBelowHalfAndItsLeftAt40Percent) {
    Boot(0);
    // Its per-frame debugging line is written only with the log output on.
    Log::SetEnabled(true);
    GenericEnemy& boss = Still("boss6");
    EXPECT_EQ(texts, std::vector<std::string>{"DEFEAT THE COMMANDER "});
    EXPECT_TRUE(EnemyLevel::secondBoss);
    boss.HitEnemy(1, true, false);
    // The boss's own life bar stays hidden even after a hit.
    EXPECT_FALSE(boss.lifeBarGO->activeSelf());
    EXPECT_EQ(GenericEnemy::CurrentBoss(), &boss);
    WeaponProperties* right = boss.enemyProperties.primaryWeapon.rightWeapon.Get();
    WeaponProperties* left = boss.enemyProperties.primaryWeapon.leftWeapon.Get();
    Fire(boss, 1);
    EXPECT_GT(right->shotsFired(), 0);
    // Between the two limits: 45 % costs the boss its right weapon, while the left one holds until
    // 40 %.
    SetLifeFraction(boss, 0.45f);
    Fire(boss, 1);
    EXPECT_TRUE(Wrecked(right));
    EXPECT_TRUE(Log::Contains("EXPLODE RIGHT WEAPON"));
    EXPECT_FALSE(Wrecked(left));
    // Exactly 40 %, so the boundary itself must already wreck the left weapon.
    SetLifeFraction(boss, 0.4f);
    Fire(boss, 1);
    EXPECT_TRUE(Wrecked(left));
    // Below 30 % its right secondary reloads slowly.
    SetLifeFraction(boss, 0.2f);
    Fire(boss, 0.1f);
    EXPECT_FLOAT_EQ(boss.enemyProperties.secondaryWeapon.rightWeapon->reloadingTime, 3);
    // Its death leaves the boss wave on.
    boss.KillEnemy(true);
    // Unlike the deaths of the other bosses tested here, which clear this flag.
    EXPECT_TRUE(EnemyLevel::isBossWave);
}

// One row of the table: a share of full life, and the magazine sizes and wreck state expected
// after half a second of firing.
struct SquadLeaderCase {
    float life;
    float rightAmmo, leftAmmo;
    bool wrecked;
};

// Combines the boss fixture with the table, so each row gets a fresh arena.
class SquadLeaderTest : public BossTest, public ::testing::WithParamInterface<SquadLeaderCase> {};

TEST_P(SquadLeaderTest, BurstsByLifeAndWrecksAtHalf) {
    const SquadLeaderCase c = GetParam();
    Boot(0);
    GenericEnemy& boss = Still("boss7");
    SetLifeFraction(boss, c.life);
    Fire(boss, 0.5f);
    WeaponProperties* right = boss.enemyProperties.primaryWeapon.rightWeapon.Get();
    WeaponProperties* left = boss.enemyProperties.primaryWeapon.leftWeapon.Get();
    EXPECT_FLOAT_EQ(right->ammo, c.rightAmmo);
    EXPECT_FLOAT_EQ(left->ammo, c.leftAmmo);
    EXPECT_EQ(Wrecked(right), c.wrecked);
    EXPECT_EQ(Wrecked(left), c.wrecked);
    // The life is set before the first firing decision, so a weapon that is wrecked from the start
    // must not have fired even once.
    EXPECT_EQ(right->shotsFired() > 0, !c.wrecked);
}

// At 80 % the magazines are 9 and 6, at 60 % they are 22 and 15. The row at exactly 50 % keeps the
// larger sizes but expects both weapons wrecked, which fixes the boundary.
INSTANTIATE_TEST_SUITE_P(Life, SquadLeaderTest,
                         ::testing::Values(SquadLeaderCase{0.8f, 9, 6, false},
                                           SquadLeaderCase{0.6f, 22, 15, false},
                                           SquadLeaderCase{0.5f, 22, 15, true}));

TEST_F(BossTest, TheSquadLeadersDeathEndsTheBossWaveAndSetsTheNextWave) {
    Boot(0);
    GenericEnemy& boss = Spawn("boss7", kBossAt);
    EXPECT_EQ(texts, std::vector<std::string>{"DEFEAT THE SQUAD LEADER"});
    EXPECT_TRUE(EnemyLevel::intermediateBoss);
    // SetUp leaves this at zero, so a different value is needed to show that the boss's death
    // resets it.
    EnemyHud::enemyKills = 5;
    boss.KillEnemy(true);
    EXPECT_FALSE(EnemyLevel::isBossWave);
    EXPECT_EQ(EnemyHud::enemiesOnCurrentWave, 22);
    EXPECT_EQ(EnemyHud::enemyKills, 0);
}

TEST_F(BossTest, TheTutorialBossNeverFiresItsSecondaryAndItsDeathEndsTheWave) {
    Boot(0);
    GenericEnemy& boss = Still("boss8");
    // It shares its announcement text with the sentinel.
    EXPECT_EQ(texts, std::vector<std::string>{"DEFEAT THE SENTINEL "});
    // Three seconds at full life: long enough for the primary weapon to fire while the secondary
    // stays silent.
    Fire(boss, 3);
    EXPECT_GT(boss.enemyProperties.primaryWeapon.rightWeapon->shotsFired(), 0);
    EXPECT_EQ(boss.enemyProperties.secondaryWeapon.rightWeapon->shotsFired(), 0);
    boss.HitEnemy(1, true, false);
    EXPECT_FALSE(boss.lifeBarGO->activeSelf());
    boss.KillEnemy(true);
    EXPECT_FALSE(EnemyLevel::isBossWave);
}

TEST_F(BossTest, TheShieldSpiderWaitsFiveSecondsAndTakesTheFirstSlotOnlyOnce) {
    Boot(0);
    GenericEnemy& spider = Still("shieldspider");
    EXPECT_EQ(texts, std::vector<std::string>{"DEFEAT THE SENTINEL "});
    // The sentinel's slot is taken now: a sentinel after it is not announced.
    Spawn("boss4", kBossAt + Vec3{-8, 0, 0});
    EXPECT_EQ(texts.size(), 1u);
    WeaponProperties* right = spider.enemyProperties.primaryWeapon.rightWeapon.Get();
    // 294 frames, just short of the five-second wait; the further second below takes the total
    // past it.
    Fire(spider, 4.9f);
    EXPECT_EQ(right->shotsFired(), 0);
    Fire(spider, 1);
    EXPECT_GT(right->shotsFired(), 0);
    spider.KillEnemy(true);
    EXPECT_FALSE(EnemyLevel::isBossWave);
}

TEST_F(BossTest, TheAnnouncementMovesTheMissionImageAndAWokenBossTheTutorial) {
    Boot(0);
    GameObject& hudObject = world.CreateObject("TestHud");
    // The HUD and the tutorial are in place before the spawn, because the announcement happens
    // during it.
    hudObject.SetTag("InGame");
    auto* hud = hudObject.AddComponent<TestHud>();
    auto* tutorial = world.CreateObject("Tutorial").AddComponent<TestTutorial>();
    GenericEnemy& boss = Spawn("boss4", kBossAt);
    // The counter started at 0, so a single announcement moves it by exactly one.
    EXPECT_EQ(hud->missionNumber, 1);
    EXPECT_EQ(hud->images, 1);
    // Dormant until the suit comes near, then the tutorial's third step moves on.
    boss.preSpawned = true;
    boss.startled = false;
    boss.startleDistance = 5;
    boss.target = &pc->transform();
    Seconds(0.5f);
    EXPECT_EQ(tutorial->steps, 0);
    // Larger than the distance to the suit, so one frame is enough to wake the boss. The tutorial
    // must move on only once.
    boss.startleDistance = 1000;
    Frame();
    EXPECT_TRUE(boss.startled);
    EXPECT_EQ(tutorial->steps, 1);
}

TEST_F(BossTest, BossesChaseAtTheirOwnSpeedWithoutRolling) {
    Boot(0);
    // Spawned without Still(), because the boss has to run its own updates to chase.
    GenericEnemy& boss = Spawn("boss4", {-25, 0, 25});
    // Gives the boss time to switch to running or rolling, so that the checks below mean
    // something.
    Seconds(3);
    EXPECT_FALSE(boss.isRunning);
    EXPECT_FLOAT_EQ(boss.navMeshAgent->speed, 3.6f);
    EXPECT_FALSE(boss.enemyAnimator->GetBool("roller"));
}

}  // namespace
}  // namespace bulwark::test
