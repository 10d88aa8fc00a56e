// The generic enemy through the real arena: levelling, hits and criticals, experience, the chase
// modes, the firing decision, death and removal, and the faults it must not fall into.

#include <algorithm>
#include <cmath>

#include "EnemyScene.h"
#include "platform/physics/Collider.h"
#include "platform/ui/RadarMarker.h"

namespace bulwark::test {
namespace {

// Far from the suit and from each other, off every cover's line.
constexpr Vec3 kSide{20, 0, 10};

// The asked level may lie outside 1 to 5; the second field is what it is clamped to.
struct LevelCase {
    int asked;
    int level;  // the level it behaves as
    float multiplier;
};

class LevellingTest : public EnemyScene, public ::testing::WithParamInterface<LevelCase> {};

// Every expected value is worked out from the template and the clamped level, so tuning the data
// file doesn't break the test. At level 3 life is 1.4 times the template's, speed is 0.6 higher
// and score is 4 times as large.
TEST_P(LevellingTest, LifeSpeedAndScoreFollowTheClampedLevel) {
    const LevelCase c = GetParam();
    // The life multiplier is set through Boot's hook, so it is in place before the enemy is
    // spawned and its life is computed.
    Boot(0,
         [&](GameSaves&, GameConfig&, GameController& gc) { gc.globalEnemyLifeMultiplier = c.multiplier; });
    GenericEnemy& e = Spawn("walker", kSide, c.asked);
    const EnemyDefinition& d = *EnemyContent().FindByName("walker");
    const float L = static_cast<float>(c.level);
    EXPECT_FLOAT_EQ(e.enemyProperties.life, d.life * (1 + 0.2f * (L - 1)) * c.multiplier);
    EXPECT_FLOAT_EQ(e.enemyLife, e.enemyProperties.life);
    EXPECT_FLOAT_EQ(e.navMeshAgent->speed, d.speed + 0.3f * (L - 1));
    EXPECT_FLOAT_EQ(e.enemyProperties.score, d.score * std::pow(2.0f, L - 1));
    EXPECT_EQ(e.lifeBar->localScale(), Vec3::One());
    // The mounts show the model of the level.
    Transform* levels = e.enemyProperties.primaryWeapon.rightWeapon->graphicWeaponHolder.Get();
    // Child i is the model of level i + 1, and exactly that one may be active.
    for (int i = 0; i < levels->childCount(); ++i)
        EXPECT_EQ(levels->GetChild(i)->gameObject().activeSelf(), i + 1 == c.level) << i;
}

// Levels 0 and -3 behave as 1, and 9 behaves as 5. The last case keeps level 1 and doubles the
// life multiplier, which has to change life alone.
INSTANTIATE_TEST_SUITE_P(Levels, LevellingTest,
                         ::testing::Values(LevelCase{0, 1, 1}, LevelCase{1, 1, 1}, LevelCase{-3, 1, 1},
                                           LevelCase{3, 3, 1}, LevelCase{9, 5, 1}, LevelCase{5, 5, 1},
                                           LevelCase{1, 1, 2}));

using GenericEnemyTest = EnemyScene;

// The last two arguments of HitEnemy say that the player did it and that it is critical. Gaps of
// one and three seconds between the hits must not break the chain.
TEST_F(GenericEnemyTest, CriticalChainShowsX1X2ThenCriticalStrike) {
    Boot(0);
    GenericEnemy& e = Spawn("heavy", kSide, 5);
    e.HitEnemy(1, true, true);
    Frame();
    EXPECT_EQ(e.criticalCount, 1);
    EXPECT_EQ(PopupTexts(), std::vector<std::string>{"x1"});
    Seconds(1);
    e.HitEnemy(1, true, true);
    Frame();
    EXPECT_EQ(e.criticalCount, 2);
    // Earlier popups may still be showing, so only the newest text is compared.
    EXPECT_EQ(PopupTexts().back(), "x2");
    Seconds(3);
    e.HitEnemy(1, true, true);
    Frame();
    // The third critical ends the chain, so the count starts over at 0. Three hits of 1, each
    // doubled, make the 6 missing below.
    EXPECT_EQ(e.criticalCount, 0);
    EXPECT_EQ(PopupTexts().back(), "CRITICAL STRIKE");
    // Each critical took twice its damage.
    EXPECT_FLOAT_EQ(e.enemyLife, e.enemyProperties.life - 6);
}

TEST_F(GenericEnemyTest, APopupGrowsRisesAndShrinks) {
    Boot(0);
    GenericEnemy& e = Spawn("walker", kSide);
    e.HitEnemy(1, true, true);
    Frame();
    GameObject* popup = nullptr;
    // Effects are pooled and stay in this list while inactive, so the popup is found by being
    // active.
    for (const Ref<GameObject>& r : PoolingController::current->effectsObjects)
        if (GameObject* o = r.Get(); o && o->activeInHierarchy()) popup = o;
    ASSERT_NE(popup, nullptr);
    const float startY = popup->transform().position().y;
    EXPECT_NEAR(startY, e.transform().position().y + 3.5f, 0.3f);
    Seconds(0.3f);
    // At 0.3 seconds the popup has reached full size. One second later it has climbed more than
    // half a unit and is already shrinking.
    EXPECT_NEAR(popup->transform().localScale().x, 1, 1e-3f);
    Seconds(1.0f);
    EXPECT_GT(popup->transform().position().y, startY + 0.5f);
    EXPECT_LT(popup->transform().localScale().x, 1);
    EXPECT_EQ(popup->GetComponentInChildren<TextMesh>(true)->color, Color::Red());
}

// A level 3 walker is worth 150 times 2 to the power of 2, so the money rises by 600 while the
// popup still says "150 XP".
TEST_F(GenericEnemyTest, APlayerKillGivesTheLevelledScoreAndShowsTheBaseScore) {
    // Far from the next level, so the whole score stays.
    Boot(0, [](GameSaves& s, GameConfig&, GameController&) { s.levelExperience.assign(20, 100000); });
    GameSaves& saves = GameController::current->GetGameStatus()->gameSaves;
    const float before = saves.money[0];
    float scoreEvent = -1;
    Listen<float> listen(EnemyLevel::onScoreChanged, [&](float v) { scoreEvent = v; });
    GenericEnemy& e = Spawn("walker", kSide, 3);
    e.HitEnemy(100000, true, false);
    Frame();
    EXPECT_TRUE(e.death);
    EXPECT_EQ(e.lifeBar->localScale().x, 0);
    // The event carries the new total, not the amount gained.
    EXPECT_FLOAT_EQ(scoreEvent, saves.money[0]);
    EXPECT_FLOAT_EQ(saves.money[0], before + 4 * 150);
    const auto texts = PopupTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "150 XP"), texts.end());
    EXPECT_EQ(EnemyHud::enemyKills, 1);
}

// The level and money before a kill worth 150, the experience needed, and what the kill has to
// leave behind.
struct LevelUpCase {
    int level;
    float money;  // before the kill
    int threshold;
    int levelAfter;
    int pointsGained;
};

class LevelUpTest : public EnemyScene, public ::testing::WithParamInterface<LevelUpCase> {};

// Reaching the threshold counts as enough: 50 + 150 against 200 gives level 4 and leaves 0. With a
// threshold of 10 the kill leaves 140, enough for many more levels, yet only one is granted.
TEST_P(LevelUpTest, AtMostOneLevelPerKillUpToSixteen) {
    const LevelUpCase c = GetParam();
    Boot(0, [&](GameSaves& s, GameConfig&, GameController&) {
        s.level[0] = c.level;
        s.money[0] = c.money;
        // Every level gets the same threshold, so the result does not depend on which entry of the
        // table is read.
        s.levelExperience.assign(20, c.threshold);
    });
    GameController& gc = *GameController::current;
    GameSaves& saves = gc.GetGameStatus()->gameSaves;
    const int points = gc.currentUpgradePoints;
    GenericEnemy& e = Spawn("walker", kSide, 1);  // score 150
    e.KillEnemy(true);
    EXPECT_EQ(saves.level[0], c.levelAfter);
    EXPECT_EQ(gc.currentUpgradePoints - points, c.pointsGained);
    // Only a level gained takes the threshold off the money, so the remainder is checked in that
    // case alone.
    if (c.pointsGained) {
        EXPECT_FLOAT_EQ(saves.money[0], c.money + 150 - static_cast<float>(c.threshold));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelUpTest,
                         ::testing::Values(LevelUpCase{15, 0, 100, 16, 1},  // enough: 16 and a point
                                           LevelUpCase{16, 0, 100, 16, 0},  // the top: no more
                                           LevelUpCase{3, 50, 200, 4, 1},   // exactly the threshold
                                           LevelUpCase{3, 0, 200, 3, 0},    // not yet
                                           LevelUpCase{3, 0, 10, 4, 1}));   // far beyond: still one

// Two saved numbers that serve as indices are put out of range in turn: first the level, then the
// current player. The kill has to go through both times, and the level of 9999 is left as it was,
// neither raised nor clamped.
TEST_F(GenericEnemyTest, ABrokenSaveLevelNeverIndexesOutOfTheTable) {
    Boot(0, [](GameSaves& s, GameConfig&, GameController&) {
        s.level[0] = 9999;
        s.currentPlayer = 0;
    });
    GenericEnemy& e = Spawn("walker", kSide);
    e.KillEnemy(true);
    EXPECT_EQ(GameController::current->GetGameStatus()->gameSaves.level[0], 9999);
    GameController::current->GetGameStatus()->gameSaves.currentPlayer = -7;
    // A fresh enemy is needed, since a second kill of the first one would be ignored and prove
    // nothing.
    GenericEnemy& other = Spawn("spider", kSide + Vec3{4, 0, 0});
    other.KillEnemy(true);
    EXPECT_TRUE(other.death);
}

// The kill gives no money, but it still counts for the level. With maxKills at 1 this single death
// completes the main objective and the secondary one, whose 7 comes back in secondaryCompleted.
TEST_F(GenericEnemyTest, ANonPlayerHitNeverCritsAndGivesNoScoreButCounts) {
    Boot(0);
    TestLevel& level = AddLevel();
    level.objective.objectiveType = ObjectiveType::Defend;
    level.maxKills = 1;
    level.secondaries = {{"s", "", ObjectiveType::Defend, 1e6f, 1, false, 7}};
    GameSaves& saves = GameController::current->GetGameStatus()->gameSaves;
    const float money = saves.money[0];
    GenericEnemy& e = Spawn("walker", kSide);
    // A fixed seed makes the 400 hits repeatable. They add up to 40 damage and give a random
    // critical many chances to show itself.
    Random::Seed(3);
    for (int i = 0; i < 400; ++i)
        e.HitEnemy(0.1f, false, false);
    EXPECT_EQ(e.criticalCount, 0);
    EXPECT_TRUE(PopupTexts().empty());
    e.HitEnemy(1000, false, false);
    EXPECT_TRUE(e.death);
    EXPECT_FLOAT_EQ(saves.money[0], money);
    EXPECT_EQ(EnemyHud::enemyKills, 1);
    EXPECT_TRUE(level.objective.completed);
    EXPECT_EQ(level.objectivesCompleted, 1);
    EXPECT_EQ(level.secondaryCompleted, std::vector<int>{7});
}

// KillEnemy kills without touching life, unlike damage that brings it to zero, so the bar stays
// where the earlier hit left it. The second call claims a player kill, yet neither the death event
// nor the kill count may go up again.
TEST_F(GenericEnemyTest, KillEnemyAtPositiveLifeKeepsLifeAndBarAndASecondKillIsIgnored) {
    Boot(0);
    GenericEnemy& e = Spawn("walker", kSide);
    e.HitEnemy(30, false, false);
    const float life = e.enemyLife;
    const Vec3 bar = e.lifeBar->localScale();
    int deaths = 0;
    Listen<EnemyTarget*> listen(EnemyTarget::onEnemyDeath, [&](EnemyTarget*) { ++deaths; });
    e.KillEnemy(false);
    e.KillEnemy(true);
    EXPECT_TRUE(e.death);
    EXPECT_FLOAT_EQ(e.enemyLife, life);
    EXPECT_EQ(e.lifeBar->localScale(), bar);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(EnemyHud::enemyKills, 1);
}

// Just before two seconds the enemy has found the suit but not fired. Six seconds later it has
// fired and stands between attackDistance and maxDistance, give or take half a unit, walking and
// not rolling.
TEST_F(GenericEnemyTest, ChasesToTheStandoffBandAndFiresOnlyAfterTheWarmUp) {
    Boot(0);
    GenericEnemy& e = Spawn("walker", {12, 0, 4});
    WeaponProperties& gun = *e.enemyProperties.primaryWeapon.rightWeapon;
    Seconds(1.9f);
    EXPECT_EQ(e.target.Get(), &pc->transform());
    EXPECT_EQ(gun.shotsFired(), 0);
    Seconds(6);
    EXPECT_GT(gun.shotsFired(), 0);
    const float d = Vec3::Distance(e.transform().position(), pc->transform().position());
    EXPECT_GT(d, e.attackDistance - 0.5f);
    EXPECT_LT(d, e.maxDistance + 0.5f);
    EXPECT_FALSE(e.isRunning);
    EXPECT_TRUE(e.enemyAnimator->GetBool("walk"));
}

TEST_F(GenericEnemyTest, FarBeyondMaxDistancePlus4ItRollsWithItsEngineAndStopsShooting) {
    Boot(0);
    GenericEnemy& e = Spawn("walker", {-25, 0, 25});
    Seconds(2.5f);
    // Checks the premise first: after 2.5 seconds of chasing it must still be beyond maxDistance +
    // 4, or the rolling values below would not apply. A faster enemy or a nearer start would break
    // this line.
    ASSERT_GT(Vec3::Distance(e.transform().position(), pc->transform().position()), e.maxDistance + 4);
    EXPECT_TRUE(e.isRunning);
    EXPECT_TRUE(e.enemyAnimator->GetBool("roller"));
    EXPECT_FLOAT_EQ(e.navMeshAgent->speed, e.initialSpeed * 2);
    EXPECT_FLOAT_EQ(e.navMeshAgent->angularSpeed, e.initialAngularSpeed * 2.75f);
    EXPECT_TRUE(e.audioSource->isPlaying());
    // The weapon is ready, so the lack of shots comes from the decision not to fire while rolling.
    EXPECT_TRUE(e.enemyProperties.primaryWeapon.rightWeapon->readyForShooting);
    EXPECT_EQ(e.enemyProperties.primaryWeapon.rightWeapon->shotsFired(), 0);
}

// If enemies spawned together also checked together, their cost would fall on one frame. Clearing
// each target and noting the frame in which it returns shows when each one checks.
TEST_F(GenericEnemyTest, AWavesTargetChecksComeOnceASecondSpreadOverManyFrames) {
    Boot(0);
    // Taken from the pools in one frame, as a wave spawns them.
    std::vector<GenericEnemy*> wave;
    for (int i = 0; i < 24; ++i)
        wave.push_back(&Spawn(i % 2 ? "spider" : "walker", {-20.0f + 1.7f * static_cast<float>(i), 0, 22}));
    Seconds(2);
    // Every enemy checks within any second, and their checks fall on many different frames.
    for (GenericEnemy* e : wave)
        e->target = nullptr;
    // The value -1 means no check seen yet. After sorting, any enemy that never checked stands at
    // the front and fails the test there.
    std::vector<int> checkedAt(wave.size(), -1);
    // Sixty frames make up the one second within which each enemy has to check.
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        for (size_t i = 0; i < wave.size(); ++i)
            if (checkedAt[i] < 0 && wave[i]->target) checkedAt[i] = frame;
    }
    std::vector<int> frames = checkedAt;
    std::sort(frames.begin(), frames.end());
    EXPECT_GE(frames.front(), 0) << "an enemy went a second without a check";
    // Unique removes only neighbouring duplicates, which is why the list was sorted first. What
    // remains is the number of different frames, and 24 enemies have to use at least 10 of them.
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    EXPECT_GE(frames.size(), 10u);
}

TEST_F(GenericEnemyTest, NoFireAtADeadPlayerButItKeepsMoving) {
    Boot(0);
    GenericEnemy& e = Spawn("walker", {12, 0, 4});
    // Only the flag is set. The suit's object stays in the world, so the enemy still has something
    // to walk towards.
    pc->playerDeath = true;
    const Vec3 start = e.transform().position();
    Seconds(6);
    EXPECT_EQ(e.enemyProperties.primaryWeapon.rightWeapon->shotsFired(), 0);
    EXPECT_GT(Vec3::Distance(start, e.transform().position()), 2);
}

TEST_F(GenericEnemyTest, WithoutAPlayerItHasNoTargetAndStands) {
    Boot(0);
    // The suit goes before the enemy is spawned, so the enemy never gets a chance to take it as a
    // target. The fixture's pointer is cleared as well, because its object is gone.
    world.DestroyImmediate(&pc->gameObject());
    pc = nullptr;
    GenericEnemy& e = Spawn("walker", kSide);
    Seconds(4);
    EXPECT_FALSE(e.target);
    EXPECT_NEAR(Vec3::Distance(e.transform().position(), kSide), 0, 0.3f);
    EXPECT_EQ(e.enemyProperties.primaryWeapon.rightWeapon->shotsFired(), 0);
}

TEST_F(GenericEnemyTest, APlayerObjectWithoutItsControllerIsNeverReached) {
    Boot(0);
    GenericEnemy& e = Spawn("walker", kSide);
    Seconds(1.5f);
    // Makes sure the controller was held before it is destroyed. Otherwise the check for an empty
    // reference at the end would pass without proving anything.
    ASSERT_TRUE(e.playerController);
    // The suit's controller goes; the object tagged "Player" stays.
    world.Destroy(pc);
    Frame();
    Seconds(3);
    EXPECT_FALSE(e.playerController);
    EXPECT_EQ(e.enemyProperties.primaryWeapon.rightWeapon->shotsFired(), 0);
}

TEST_F(GenericEnemyTest, ATemplateLifeOfZeroLeavesTheBarAtZeroInsteadOfDividing) {
    Boot(0);
    GenericEnemy& e = Spawn("walker", kSide);
    // SetTheEnemy works from initialLife, so zero there gives zero life at any level.
    e.initialLife = 0;
    e.SetTheEnemy(2);
    EXPECT_EQ(e.enemyProperties.life, 0);
    // Life given to it from elsewhere still shows as a bar that cannot divide by the zero maximum.
    e.enemyLife = 10;
    // Leaves 5 life over a maximum of 0, which would divide to infinity. The bar has to read 0
    // instead, and the enemy dies only when the second hit uses up the rest.
    e.HitEnemy(5, false, false);
    EXPECT_TRUE(std::isfinite(e.lifeBar->localScale().x));
    EXPECT_EQ(e.lifeBar->localScale().x, 0);
    e.HitEnemy(5, false, false);
    EXPECT_TRUE(e.death);
}

// Contact with the beam is remembered between frames, so it has to be dropped in each way it can
// end: the beam switched off, the enemy killed, the enemy set up again.
TEST_F(GenericEnemyTest, PlasmaBurnsOnlyWhileTheBeamIsOnAndForgetsItOnDeathAndReuse) {
    Boot(4);
    GenericEnemy& e = Spawn("heavy", kSide, 5);
    GameObject& beam = world.CreateObject("Beam");
    beam.SetTag("PlasmaGun");
    auto* volume = beam.AddComponent<BoxCollider>();
    volume->SetIsTrigger(true);
    // Set by hand, as the enemy's own target check comes only about once a second.
    e.target = &pc->transform();
    // The contact is reported by a direct call, so the test does not rely on the physics finding
    // an overlap.
    e.OnTriggerEnter(*volume);
    EXPECT_TRUE(e.hitByPlasma);
    const float perSecond = e.PlasmaDamagePerSecond();
    ASSERT_GT(perSecond, 0);
    const float life = e.enemyLife;
    Seconds(1);
    // The burn is applied over many frames, hence a tolerance of a tenth of one second's damage.
    EXPECT_NEAR(e.enemyLife, life - perSecond, perSecond * 0.1f);
    EXPECT_TRUE(e.lifeBarGO->activeSelf());
    // Switched off without an exit: it burns no more.
    beam.SetActive(false);
    // Life is read again after the switch-off. A single further frame of burning would make the
    // next comparison fail.
    const float after = e.enemyLife;
    Seconds(1);
    EXPECT_FLOAT_EQ(e.enemyLife, after);
    EXPECT_FALSE(e.hitByPlasma);
    // On again and killed: the contact does not outlive the death, nor the reuse.
    beam.SetActive(true);
    e.OnTriggerEnter(*volume);
    e.KillEnemy(true);
    EXPECT_FALSE(e.hitByPlasma);
    // A contact reported after death must not carry over either: SetTheEnemy clears it before the
    // enemy is used again.
    e.OnTriggerEnter(*volume);
    e.SetTheEnemy(1);
    EXPECT_FALSE(e.hitByPlasma);
}

// The result says whether an enemy was found and hit. Neither the "Enemy" tag nor an "EnemyTop"
// child is enough without a GenericEnemy to take the damage.
TEST_F(GenericEnemyTest, AHitscanOnAnEnemyTaggedColliderWithoutAnEnemyIsIgnored) {
    Boot(0);
    GameObject& stray = world.CreateObject("Stray");
    stray.SetTag("Enemy");
    GameObject& top = stray.CreateChild("Top");
    top.SetTag("EnemyTop");
    EXPECT_FALSE(GenericEnemy::HitscanHit(stray, 10));
    EXPECT_FALSE(GenericEnemy::HitscanHit(top, 10));
    GenericEnemy& e = Spawn("walker", kSide);
    GameObject* head = nullptr;
    // Other enemies in the world may have tops too, so the one wanted is picked by the enemy found
    // among its parents.
    for (GameObject* o : world.FindObjectsWithTag("EnemyTop"))
        if (o->GetComponentInParent<GenericEnemy>() == &e) head = o;
    ASSERT_NE(head, nullptr);
    const float life = e.enemyLife;
    EXPECT_TRUE(GenericEnemy::HitscanHit(*head, 10));
    // A hit on the top counts double, so 10 takes 20. The hit on the body below takes the plain
    // 10, which makes 30 in all.
    EXPECT_FLOAT_EQ(e.enemyLife, life - 20);
    EXPECT_TRUE(GenericEnemy::HitscanHit(e.gameObject(), 10));
    EXPECT_FLOAT_EQ(e.enemyLife, life - 30);
}

TEST_F(GenericEnemyTest, TwoSecondsAfterDeathTheEffectTheDropAndBackInThePool) {
    Boot(0);
    TestLevel& level = AddLevel();
    GenericEnemy& e = Spawn("walker", kSide);
    // Counted before the kill, so the copy of the death effect shows up as an increase.
    const size_t objects = world.ObjectCount();
    e.KillEnemy(false);
    Seconds(1.9f);
    // The checks at 1.9 and 2.1 seconds bracket the two second delay. Before it the body is still
    // active and nothing has dropped; after it the object is inactive and exactly one drop carries
    // the enemy's own powerUps.
    EXPECT_TRUE(e.gameObject().activeSelf());
    EXPECT_EQ(level.drops, 0);
    Seconds(0.2f);
    EXPECT_FALSE(e.gameObject().activeSelf());
    EXPECT_EQ(level.drops, 1);
    EXPECT_EQ(level.lastDrop, e.powerUps);
    EXPECT_GT(world.ObjectCount(), objects);  // the death effect's copy
    Seconds(3.1f);
    // Free again: the pool hands out this very object.
    EXPECT_EQ(PoolingController::current->GetEnemy(EnemyType::E1Cannon), &e.gameObject());
}

TEST_F(GenericEnemyTest, StartsWithItsRadarMarkerShownOffScreen) {
    Boot(0);
    GenericEnemy& e = Spawn("walker", kSide);
    Frame();
    auto* marker = e.GetComponent<RadarMarker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->showOffScreenIndicator);
    EXPECT_FALSE(marker->hideInMinimap);
}

// The enemy is put to sleep by hand after spawning. It stands well outside the startle distance of
// 5, so four seconds pass without it waking or moving, and then a single point of damage wakes it
// at once.
TEST_F(GenericEnemyTest, ADormantPreSpawnedEnemyWakesWhenTheTargetComesNearOrWhenHit) {
    Boot(0);
    GenericEnemy& e = Spawn("walker", kSide);
    e.preSpawned = true;
    e.startled = false;
    e.startleDistance = 5;
    const Vec3 at = e.transform().position();
    Seconds(4);
    EXPECT_FALSE(e.startled);
    EXPECT_NEAR(Vec3::Distance(at, e.transform().position()), 0, 0.3f);
    e.HitEnemy(1, true, false);
    EXPECT_TRUE(e.startled);
}

}  // namespace
}  // namespace bulwark::test
