// The wave spawner through the real mission scene: the live limit, the spawn points' waves and rest,
// the retry on the next frame, the opening texts and the faults it guards against.

#include <algorithm>
#include <set>

#include "MissionScene.h"
#include "mission/SpawnPoint.h"
#include "projectiles/PoolingController.h"

namespace bulwark::test {
namespace {

class WavesTest : public MissionScene {
protected:
    // Mission 1 with an Attack objective that starts the spawner, then `after`, and these waves in
    // place of the layout's (set during the opening, before the first wave starts).
    void Play(std::vector<Wave> waves, int kills = 999,
              std::vector<Objective> after = {Make(ObjectiveType::Attack, 999, true)}) {
        Boot(1);
        after.insert(after.begin(), Make(ObjectiveType::Attack, kills, true));
        Replay(0, std::move(after));
        Waves().waves = std::move(waves);
    }
    static Wave Walkers(int count, int live, float pauseMin = 0.1f, float pauseMax = 0.2f, int level = 1) {
        Wave w;
        w.numberOfActiveEnemyPerWave = live;
        w.secondsBetweenEnemiesMin = pauseMin;
        w.secondsBetweenEnemiesMax = pauseMax;
        for (int i = 0; i < count; ++i)
            w.enemyOnWaves.push_back({EnemyType::E1Cannon, level});
        return w;
    }
    // The spawn points of war zone 1, each given the waves it takes part in.
    std::vector<SpawnPointController*> Points(std::vector<std::vector<int>> waves) {
        std::vector<SpawnPointController*> points = Waves().CurrentSpawnPoints();
        for (size_t i = 0; i < points.size(); ++i)
            points[i]->wavesActive = i < waves.size() ? waves[i] : std::vector<int>{};
        return points;
    }
};

TEST_F(WavesTest, AWaveKeepsItsLiveLimitAndReleasesOneMoreAfterEachDeath) {
    Play({Walkers(10, 3)});
    Seconds(8);
    EXPECT_EQ(LiveEnemies().size(), 3u);
    EXPECT_EQ(Waves().numberOfEnemyInScene, 3);
    for (int k = 0; k < 7; ++k) {
        ASSERT_TRUE(KillOne());
        Seconds(2);
        EXPECT_LE(LiveEnemies().size(), 3u);
    }
    EXPECT_EQ(Waves().enemyspawned, 10);
    EXPECT_TRUE(Waves().waveDone);
}

TEST_F(WavesTest, ASpawnPointTakesPartOnlyInItsWavesAndRestsAfterEachUse) {
    Play({Walkers(2, 5, 0, 0)});
    std::vector<SpawnPointController*> points = Points({{2}, {1}, {2}});
    ASSERT_GE(points.size(), 2u);
    const Vec3 only = points[1]->transform().position();
    // Both enemies draw points at random; the ones without wave 1 make them try again frame by frame.
    Seconds(4);
    std::vector<GenericEnemy*> live = LiveEnemies();
    ASSERT_EQ(live.size(), 1u) << "the second enemy waits for the point's rest to end";
    EXPECT_LT(Vec3::Distance(live[0]->transform().position(), only), 1.5f);
    EXPECT_FALSE(points[1]->available);
    EXPECT_EQ(Waves().pendingSpawns(), 1u);
    Seconds(3);
    EXPECT_EQ(LiveEnemies().size(), 1u) << "8 s of rest";
    float waited = 0;
    while (LiveEnemies().size() < 2 && waited < 8) {
        Frame();
        waited += 1.0f / 60;
    }
    ASSERT_EQ(LiveEnemies().size(), 2u);
    for (GenericEnemy* e : LiveEnemies())
        if (e != live[0]) {
            EXPECT_LT(Vec3::Distance(e->transform().position(), only), 1.5f);
        }
}

TEST_F(WavesTest, OneWaveSequenceAtATimeAndTheIndexStaysInTheList) {
    // The objective wants the four kills the waves hold, so none comes again after them.
    Play({Walkers(2, 5), Walkers(2, 5)}, 4, {Make(ObjectiveType::GoTo)});
    Seconds(5);
    ASSERT_TRUE(Waves().waveDone);
    // Every death after a finished wave would start the next one again on a literal reading.
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(KillOne(10));
        Frame();
    }
    Seconds(5);
    for (GenericEnemy* e : LiveEnemies())
        e->KillEnemy(true);
    Seconds(3);
    EXPECT_EQ(Waves().numberOfWave, 1);
    EXPECT_EQ(Waves().enemyspawned, 4) << "each wave released once";
    // After a stop, deaths start nothing.
    Waves().StopGeneratingWaves();
    EXPECT_TRUE(Log::Contains("WAVES CONTROLLER STOP"));
    EXPECT_FALSE(Waves().sequenceRunning());
}

TEST_F(WavesTest, AnEnemyTakenForASpawnIsNotHandedOutAgain) {
    Play({Walkers(3, 5, 0, 0)});
    Seconds(2.05f);
    // All three are taken at once and wait for their arrival: three different enemies.
    EXPECT_EQ(Waves().pendingSpawns(), 3u);
    Seconds(3);
    std::set<GenericEnemy*> distinct;
    for (GenericEnemy* e : LiveEnemies())
        distinct.insert(e);
    EXPECT_EQ(distinct.size(), 3u);
}

TEST_F(WavesTest, AnObjectiveThatStartsTheSpawnerDuringASequenceDoesNotReleaseTheWaveTwice) {
    // The two objectives want the six kills the wave holds between them.
    Play({Walkers(6, 2)}, 1, {Make(ObjectiveType::Attack, 5, true), Make(ObjectiveType::GoTo)});
    Seconds(4);
    ASSERT_TRUE(Waves().sequenceRunning());
    ASSERT_TRUE(KillOne());
    ASSERT_EQ(Saves().currentObjective, 1) << "the second Attack starts the spawner again";
    for (int k = 0; k < 5; ++k)
        ASSERT_TRUE(KillOne());
    Seconds(10);
    EXPECT_EQ(Waves().enemyspawned, 6) << "the wave was released once";
}

TEST_F(WavesTest, AWarZoneWithoutSpawnPointsReleasesNothingAndSaysSo) {
    Play({Walkers(3, 3)});
    LevelController::currentWarZone = 7;
    Seconds(5);
    EXPECT_TRUE(LiveEnemies().empty());
    EXPECT_TRUE(Log::ContainsFragment("has no spawn points"));
    EXPECT_EQ(Waves().numberOfEnemyInScene, 0);
    EXPECT_FALSE(Waves().sequenceRunning()) << "the wave that could not release has ended";
}

TEST_F(WavesTest, StoppingReturnsTheEnemiesWaitingForTheirSpawnToThePool) {
    Play({Walkers(3, 5, 0, 0)});
    Seconds(2.05f);
    ASSERT_EQ(Waves().pendingSpawns(), 3u);
    Waves().StopGeneratingWaves();
    EXPECT_EQ(Waves().pendingSpawns(), 0u);
    EXPECT_EQ(Waves().numberOfEnemyInScene, 0);
    Seconds(3);
    EXPECT_TRUE(LiveEnemies().empty());
    // The pool hands them out again (the points they had drawn rest first).
    Waves().ContinueToGenerateWaves();
    Seconds(12);
    EXPECT_EQ(LiveEnemies().size(), 3u);
}

// A zone move moves the spawner on one wave. Past the last one, a last wave the old zone saw in full is
// not released again, unless the objective in play still wants kills of the waves (it asks for them
// again, or the mission could not be won); one the move cut short runs again at the new zone's points.
TEST_F(WavesTest, AZoneMovePastTheLastWaveReleasesItAgainOnlyIfItWasCutShortOrIsStillNeeded) {
    struct Case {
        const char* name;
        Wave wave;
        std::vector<Objective> objectives;
        bool fought;
        bool comesAgain;
    };
    Boot(1);
    for (const Case& c :
         {Case{"fought in full",
               Walkers(2, 5, 0, 0),
               {Make(ObjectiveType::Attack, 2, true), Make(ObjectiveType::GoTo)},
               true,
               false},
          Case{"fought in full, kills still wanted",
               Walkers(2, 5, 0, 0),
               {Make(ObjectiveType::Attack, 99, true)},
               true,
               true},
          Case{"cut short", Walkers(6, 1, 0, 0), {Make(ObjectiveType::Attack, 99, true)}, false, true}}) {
        SCOPED_TRACE(c.name);
        Replay(0, c.objectives);
        Waves().waves = {c.wave};
        Seconds(5);
        ASSERT_EQ(Waves().waveDone, c.fought);
        ASSERT_FALSE(LiveEnemies().empty());
        if (c.fought)
            for (GenericEnemy* e : LiveEnemies())
                e->KillEnemy(true);
        const int released = Waves().enemyspawned;
        WalkInto("CoverArrow 1");
        Seconds(0.4f);
        ASSERT_EQ(LevelController::currentWarZone, 1);
        EXPECT_EQ(Waves().numberOfWave, 0) << "the index stays in the list";
        Seconds(6);
        if (c.comesAgain) {
            ASSERT_FALSE(LiveEnemies().empty());
            for (GenericEnemy* e : LiveEnemies())
                EXPECT_GT(e->transform().position().z, 60.0f) << "at the new zone's points";
        } else {
            EXPECT_TRUE(LiveEnemies().empty());
            EXPECT_EQ(Waves().enemyspawned, released) << "no wave restarts";
            EXPECT_TRUE(Log::ContainsFragment("every wave has been released"));
        }
    }
}

// The clean-up of a zone move can finish the objective, and the next one asks for waves while the move
// starts the next wave itself: the opening then joins that wave instead of releasing it a second time.
TEST_F(WavesTest, AnObjectiveFinishedByAZoneMoveDoesNotReleaseTheNextWaveTwice) {
    Play({Walkers(3, 3, 0.1f, 0.2f), Walkers(4, 4, 0.1f, 0.2f)}, 2);
    Seconds(6);
    ASSERT_EQ(LiveEnemies().size(), 3u);
    WalkInto("CoverArrow 1");
    Seconds(0.4f);
    ASSERT_EQ(Saves().currentObjective, 1) << "the enemies left behind finish the first Attack";
    ASSERT_EQ(Waves().numberOfWave, 1);
    Seconds(10);
    EXPECT_EQ(Waves().enemyspawned, 3 + 4) << "each wave released once";
    EXPECT_TRUE(LevelController::gameStarted);
}

// Waves fought down before the objective that needs them (THE SPIRE's summit, played in another order):
// once every wave is out and its robots are gone, the last wave comes again, with its opening, while
// the objective in play still wants kills, so no order of play leaves it unwinnable.
TEST_F(WavesTest, TheLastWaveComesAgainWhileTheObjectiveStillWantsKills) {
    struct Case {
        const char* name;
        ObjectiveType type;
        float lastPause;
    };
    Boot(1);
    for (const Case& c :
         {Case{"Attack", ObjectiveType::Attack, 0.2f}, Case{"Defend", ObjectiveType::Defend, 0.2f},
          Case{"the last robot dies in the last wave's closing pause", ObjectiveType::Attack, 3}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> texts;
        ScopedListener<const std::string&, bool> listen(
            EnemyWaves::onInfoTextWave, [&](const std::string& t, bool) { texts.push_back(t); });
        Replay(0, {Make(c.type, 7, true, false, 600), Make(ObjectiveType::GoTo)}, 0,
               [](GameSaves& s, GameConfigData&) { s.tutorialSeen = true; });
        Waves().waves = {Walkers(2, 5), Walkers(2, 5, c.lastPause, c.lastPause)};
        int kills = 0;
        while (kills < 7 && KillOne(20))
            kills += 1;
        EXPECT_EQ(kills, 7) << "the waves hold 4 robots; the objective wants 7";
        EXPECT_EQ(Saves().currentObjective, 1);
        EXPECT_GE(std::count(texts.begin(), texts.end(), "PREPARE"), 2) << "the opening comes again";
        EXPECT_GE(std::count(texts.begin(), texts.end(), "KILL 2 ENEMIES "), 2);
        // The objective met, the GoTo after it wants no robots: once the wave in progress is out, nothing
        // more comes.
        for (float t = 0; t < 10 && (Waves().sequenceRunning() || Waves().pendingSpawns() > 0);
             t += 1.0f / 60)
            Frame();
        for (GenericEnemy* e : LiveEnemies())
            e->KillEnemy(false);
        const int released = Waves().enemyspawned;
        Seconds(6);
        EXPECT_EQ(Waves().enemyspawned, released);
        EXPECT_TRUE(LiveEnemies().empty());
    }
}

TEST_F(WavesTest, TheOpeningShowsItsTextsOnlyOnceTheTutorialIsSeen) {
    Boot(1);
    for (bool seen : {true, false}) {
        SCOPED_TRACE(seen ? "tutorial seen" : "tutorial not seen");
        std::vector<std::string> texts;
        ScopedListener<const std::string&, bool> listen(
            EnemyWaves::onInfoTextWave, [&](const std::string& t, bool) { texts.push_back(t); });
        Replay(0, {Make(ObjectiveType::Attack, 99, true)}, 0,
               [seen](GameSaves& s, GameConfigData&) { s.tutorialSeen = seen; });
        Waves().waves = {Walkers(12, 3)};
        Seconds(3.2f);
        if (seen)
            EXPECT_EQ(texts, (std::vector<std::string>{"PREPARE", "KILL 12 ENEMIES "}));
        else
            EXPECT_TRUE(texts.empty());
        EXPECT_TRUE(LevelController::gameStarted);
        EXPECT_EQ(WavesController::totalEnemyOnWave, 12);
    }
}

}  // namespace
}  // namespace bulwark::test
