// The level controller through the real mission scene: the objectives of each kind, secondary
// objectives, the win, the loss, revive, pause and the faults the loop guards against.

#include <algorithm>
#include <fstream>
#include <sstream>

#include "MissionScene.h"
#include "enemies/Enemy7.h"
#include "mission/StageController.h"
#include "platform/character/CameraController.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/services/Analytics.h"
#include "platform/services/PlatformServices.h"
#include "platform/storage/Resources.h"
#include "player/CheckpointController.h"
#include "projectiles/PoolingController.h"

namespace bulwark::test {
namespace {

class LevelControllerTest : public MissionScene {};

// A file that cannot be opened gives an empty string, so the searches in it fail with a readable
// message instead of an exception.
std::string ReadAllText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST_F(LevelControllerTest, GoToObjectivesTurnOnTheirCheckpointsInOrderAndCompleteWhenTheSuitWalksIn) {
    Boot(1);
    // The closing Attack asks for 99 kills so that the mission is still running after the second
    // checkpoint and no win gets in the way.
    Replay(0, {Make(ObjectiveType::GoTo), Make(ObjectiveType::GoTo), Make(ObjectiveType::Attack, 99, true)});
    GameObject* first = world.Find("Checkpoint 1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(world.Find("Checkpoint 2"), nullptr) << "the second checkpoint waits for its objective";
    // Counted before the walk, since starting the mission may already have drawn the panel.
    const int updates = hud->updates;

    WalkInto("Checkpoint 1");
    EXPECT_EQ(Saves().currentObjective, 1);
    EXPECT_FALSE(first->activeSelf()) << "a used checkpoint goes";
    EXPECT_NE(world.Find("Checkpoint 2"), nullptr);
    EXPECT_GT(hud->updates, updates) << "the objective panel is redrawn";

    WalkInto("Checkpoint 2");
    EXPECT_EQ(Saves().currentObjective, 2);
    EXPECT_EQ(Level().CurrentObjective()->objectiveType, ObjectiveType::Attack);
}

// The squad leader's death ends its boss wave and restarts the kill counter; the objective in play still
// wants only the kills it had left (with a bare reset it would want the earlier kills over again).
TEST_F(LevelControllerTest, TheSquadLeadersDeathRestartsTheCounterWithoutRaisingTheObjectivesTarget) {
    Boot(1);
    // Eight kills are wanted. Three robots and the leader make four, the counter goes back to 0,
    // and the target has to shrink to the four still owed: kills five to seven leave the objective
    // open and the eighth completes it.
    Replay(0, {Make(ObjectiveType::Attack, 8, true), Make(ObjectiveType::Attack, 99, true)});
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(KillOne()) << "kill " << k;
    ASSERT_EQ(Saves().currentObjective, 0);
    // Taken straight from the pool, without waiting for a boss wave. It is placed before it is
    // activated, so it starts its life in front of the suit.
    GameObject* boss = PoolingController::current->GetEnemy(EnemyType::M9BigBoss);
    ASSERT_NE(boss, nullptr);
    auto* leader = boss->GetComponent<Enemy7>();
    ASSERT_NE(leader, nullptr);
    boss->transform().SetPosition(Suit().transform().position() + Vec3{0, 0, 15});
    boss->SetActive(true);
    // Gives the leader a frame to start before it is killed.
    Frame();
    // The flag is raised by hand because no wave brought this boss; its death has to lower it.
    EnemyLevel::isBossWave = true;
    leader->KillEnemy(true);  // the fourth kill
    EXPECT_FALSE(EnemyLevel::isBossWave);
    EXPECT_EQ(EnemyHud::enemyKills, 0);
    EXPECT_EQ(Saves().currentObjective, 0);
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(KillOne()) << "kill " << k + 5;
    EXPECT_EQ(Saves().currentObjective, 0);
    ASSERT_TRUE(KillOne());
    EXPECT_EQ(Saves().currentObjective, 1) << "eight kills in all complete it";
}

TEST_F(LevelControllerTest, AttackCountsKillsFromItsStartWhoeverMakesThem) {
    Boot(1);
    // A leftover count from earlier play, to show that it cannot finish the new objective ahead of
    // time.
    EnemyHud::enemyKills = 12;
    Replay(0, {Make(ObjectiveType::Attack, 5, true), Make(ObjectiveType::Attack, 99, true)});
    // The mission HUD zeroes the counter when it is created, before the first objective starts.
    const int start = EnemyHud::enemyKills;
    // The target is relative to the counter at the objective's start: from 0 it is 5, so four
    // kills leave the objective open and the fifth closes it.
    EXPECT_EQ(Level().DefendMaxEnemyKills(), start + 5);
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(KillOne()) << "kill " << k;
    EXPECT_EQ(Saves().currentObjective, 0);
    ASSERT_TRUE(KillOne());
    EXPECT_EQ(EnemyHud::enemyKills, start + 5);
    EXPECT_EQ(Saves().currentObjective, 1);
}

TEST_F(LevelControllerTest, DefendCountsDownAndKillsTheRestWithoutPayingThePlayer) {
    Boot(1);
    // Two kills or five seconds: no robot is killed by the player here, so the timer decides.
    Replay(0, {Make(ObjectiveType::Defend, 2, true, false, 5), Make(ObjectiveType::Attack, 99, true)});
    ASSERT_TRUE(hud->holder->activeSelf());
    // The opening takes two seconds and each arrival one more: enemies are in play before the end.
    Seconds(4.5f);
    ASSERT_GE(LiveEnemies().size(), 1u);
    // Read half a second before the end, so the sum covers whatever came before the clean-up.
    const float money = Money();
    // 4.5 + 0.6 = 5.1 seconds, just past the end of the timer.
    Seconds(0.6f);
    // One tick a second ("5" came before the test's HUD joined the scene).
    EXPECT_EQ(hud->timerTexts, (std::vector<std::string>{"4", "3", "2", "1"}));
    EXPECT_TRUE(LiveEnemies().empty()) << "the timer's end kills the remaining enemies";
    EXPECT_EQ(Money(), money) << "no money for kills the player did not make";
    // The robots killed by the timer count as kills though they pay nothing. How many are in play
    // by then depends on their arrival, so this part applies once the counter has reached the
    // target.
    if (EnemyHud::enemyKills >= 2) {
        EXPECT_EQ(Saves().currentObjective, 1);
        EXPECT_FALSE(hud->holder->activeSelf()) << "the next objective hides the timer";
    }
}

// The timer is the other way to end a Defend: with no robot left to kill at its end the objective is
// still done (cleaning up alone left it open, a mission the player could no longer finish).
TEST_F(LevelControllerTest, DefendHeldToTheEndOfItsTimerIsDoneWithoutTheKills) {
    Boot(1);
    // With 99 kills out of reach and no robot about, the three-second timer is the one way to
    // finish: still open after 2 seconds, done after 4.
    Replay(0, {Make(ObjectiveType::Defend, 99, false, false, 3), Make(ObjectiveType::Attack, 99, true)});
    Seconds(2);
    EXPECT_EQ(Saves().currentObjective, 0);
    ASSERT_TRUE(LiveEnemies().empty());
    Seconds(2);
    EXPECT_EQ(Saves().currentObjective, 1);
    EXPECT_EQ(Level().CurrentObjective()->objectiveType, ObjectiveType::Attack);
}

TEST_F(LevelControllerTest, DefendFinishedByKillsStopsItsTimer) {
    Boot(1);
    // Thirty seconds leaves the timer far from its end when the second kill completes the
    // objective.
    Replay(0, {Make(ObjectiveType::Defend, 2, true, false, 30), Make(ObjectiveType::GoTo)});
    ASSERT_TRUE(KillOne());
    ASSERT_TRUE(KillOne());
    EXPECT_EQ(Saves().currentObjective, 1);
    EXPECT_FALSE(hud->holder->activeSelf());
    const size_t ticks = hud->timerTexts.size();
    // A timer still running would add about three texts in this time.
    Seconds(3);
    EXPECT_EQ(hud->timerTexts.size(), ticks) << "the timer routine was stopped";
}

TEST_F(LevelControllerTest, SecondaryObjectivesOfBothKindsAreMet) {
    Boot(1);
    Objective attack = Make(ObjectiveType::Attack, 99, true);
    Secondary reach;
    reach.objectiveType = ObjectiveType::GoTo;
    // The checkpoint below carries the same number, 4, although this secondary stands first in the
    // list: the two are matched by typeIndex, not by position.
    reach.typeIndex = 4;
    Secondary hold;
    hold.objectiveType = ObjectiveType::Defend;
    hold.enemyNumber = 2;
    // A deadline far beyond the test, so that the two kills alone can meet this one.
    hold.time = 1000;
    hold.typeIndex = 7;
    attack.secondaryObjectives = {reach, hold};
    Replay(0, {attack});
    // A checkpoint for the secondary objective, touched by the suit through the physics.
    GameObject& spot = world.CreateObject("Side Checkpoint");
    spot.SetTag("CheckPoint");
    spot.SetLayer(LayerMask::NameToLayer("Trigger"));
    spot.transform().SetPosition(Suit().transform().position() + Vec3{10, 1, 0});
    auto* box = spot.AddComponent<BoxCollider>();
    box->SetSize({3, 3, 3});
    box->SetIsTrigger(true);
    auto* flags = spot.AddComponent<CheckpointController>();
    // Not a checkpoint of the main objective, so touching it must complete the secondary and leave
    // the objective index alone.
    flags->objective = false;
    flags->secondaryObjective = true;
    flags->secondaryObjectiveIndex = 4;
    WalkInto("Side Checkpoint");
    // Read from the controller, since the local copies made above do not receive the completed
    // flags.
    const auto& live = Level().CurrentObjective()->secondaryObjectives;
    EXPECT_TRUE(live[0].completed);
    EXPECT_FALSE(spot.activeSelf());
    EXPECT_EQ(Saves().currentObjective, 0) << "a secondary checkpoint leaves the objective in play";

    EXPECT_FALSE(live[1].completed);
    ASSERT_TRUE(KillOne());
    EXPECT_FALSE(live[1].completed);
    ASSERT_TRUE(KillOne());
    EXPECT_TRUE(live[1].completed) << "two kills from the objective's start";
}

// The kill that ends the objective may also meet a Defend secondary of it, by its kills or its deadline;
// the objective moving on must not swallow it.
TEST_F(LevelControllerTest, ADefendSecondaryMetByTheObjectivesLastKillCounts) {
    Boot(1);
    struct Case {
        const char* name;
        int enemyNumber;
        float time;
    };
    // In the first case the secondary wants the same two kills as the objective. In the second 99
    // kills are out of reach, but its 5 seconds have run out when the last kill comes: about 3 for
    // the first robot and 3 more of waiting.
    for (const Case& c : {Case{"by its kills", 2, 1000}, Case{"by its deadline", 99, 5}}) {
        SCOPED_TRACE(c.name);
        Objective attack = Make(ObjectiveType::Attack, 2, true);
        Secondary hold;
        hold.objectiveType = ObjectiveType::Defend;
        hold.enemyNumber = c.enemyNumber;
        hold.time = c.time;
        hold.typeIndex = 3;
        attack.secondaryObjectives = {hold};
        Replay(0, {attack, Make(ObjectiveType::GoTo)});
        // The flags are read through the config because the controller's current objective has
        // moved on by the time they are checked.
        const GameConfigData::Mission& m = GameController::current->GetGameConfig()->missions[0];
        ASSERT_TRUE(KillOne());
        // One kill must not be enough in either case, or the final kill would prove nothing.
        ASSERT_FALSE(m.objectives[0].secondaryObjectives[0].completed);
        // The first robot arrives about three seconds in; the deadline passes before the second kill.
        Seconds(3);
        // Two redraws are expected from the last kill, so the count is taken right before it.
        const int updates = hud->updates;
        ASSERT_TRUE(KillOne());
        ASSERT_EQ(Saves().currentObjective, 1);
        EXPECT_TRUE(m.objectives[0].secondaryObjectives[0].completed);
        EXPECT_GE(hud->updates, updates + 2) << "the panel shows the secondary and then the next objective";
    }
}

// A Defend secondary whose time has passed is met when its objective ends without a kill after the
// deadline: a hold timer that runs out with no robot left, a checkpoint reached late.
TEST_F(LevelControllerTest, ADefendSecondaryWhoseTimeHasPassedIsMetWhenItsObjectiveEndsWithoutAKill) {
    Boot(1);
    struct Case {
        const char* name;
        Objective objective;
        float deadline;
    };
    // The hold case ends by its own five-second timer, which passes within the 3 + 3 seconds
    // stepped below. The checkpoint case has a deadline of 2 and is walked into after 3, so the
    // deadline is already behind it.
    for (const Case& c :
         {Case{"a hold timer with no robot left", Make(ObjectiveType::Defend, 99, true, false, 5), 5},
          Case{"a checkpoint reached late", Make(ObjectiveType::GoTo), 2}}) {
        SCOPED_TRACE(c.name);
        Objective objective = c.objective;
        Secondary hold;
        hold.objectiveType = ObjectiveType::Defend;
        hold.enemyNumber = 99;
        hold.time = c.deadline;
        hold.typeIndex = 5;
        objective.secondaryObjectives = {hold};
        Replay(0, {objective, Make(ObjectiveType::GoTo)});
        // No robot comes: the objective ends without a kill.
        Waves().waves.clear();
        const GameConfigData::Mission& m = GameController::current->GetGameConfig()->missions[0];
        Seconds(3);
        // The objective must still be open at this point in both cases; otherwise it ended for a
        // reason the case does not mean to test.
        ASSERT_EQ(Saves().currentObjective, 0);
        if (c.objective.objectiveType == ObjectiveType::GoTo) WalkInto("Checkpoint 1");
        Seconds(3);
        ASSERT_EQ(Saves().currentObjective, 1);
        // A counter at 0 rules out that a kill met the secondary.
        EXPECT_EQ(EnemyHud::enemyKills, 0);
        EXPECT_TRUE(m.objectives[0].secondaryObjectives[0].completed);
    }
}

// The win is not immediate: at 2.8 seconds after the checkpoint there is no outcome yet, and at
// 2.8 + 0.3 = 3.1 there is.
TEST_F(LevelControllerTest, TheWinComesThreeSecondsAfterTheLastObjectiveAndIsSaved) {
    Boot(1);
    const int parts = GameController::current->currentParts;
    Replay(0, {Make(ObjectiveType::GoTo)});
    WalkInto("Checkpoint 1");
    EXPECT_EQ(Level().outcome(), LevelController::Outcome::None);
    Seconds(2.8f);
    EXPECT_EQ(Level().outcome(), LevelController::Outcome::None);
    Seconds(0.3f);
    ASSERT_EQ(Level().outcome(), LevelController::Outcome::Won);
    EXPECT_TRUE(MissionLevel::gameWon);
    EXPECT_TRUE(Suit().invincible);
    EXPECT_EQ(hud->deactivations, 1);
    EXPECT_EQ(GameController::current->currentParts, parts + 5);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Read back from the file and not from memory, so the checks below show that the win was
    // written: the next mission is current, unlocked and at its first objective.
    const GameSaves disk = SavedOnDisk();
    EXPECT_EQ(disk.currentMission, 1);
    EXPECT_EQ(disk.currentObjective, 0);
    EXPECT_EQ(disk.missionsLocked[1], 0);
    EXPECT_TRUE(disk.tutorialSeen);
}

TEST_F(LevelControllerTest, AnEmptyMissionWinsThreeSecondsAfterItStarts) {
    Boot(1);
    // An empty list given to Replay leaves the mission its own objectives, so they are removed
    // through the callback.
    Replay(0, {}, 0, [](GameSaves&, GameConfigData& c) { c.missions[0].objectives.clear(); });
    Seconds(3.2f);
    EXPECT_EQ(Level().outcome(), LevelController::Outcome::Won);
}

// The outcome is decided once. After a loss, a win event changes neither the outcome nor the parts
// nor the mission number.
TEST_F(LevelControllerTest, TheLossFreezesTimeKeepsTheObjectiveAndTheFirstOutcomeStands) {
    Boot(1);
    Replay(0, {Make(ObjectiveType::GoTo), Make(ObjectiveType::Attack, 99, true)});
    WalkInto("Checkpoint 1");
    // Far more damage than a suit has life, so one hit is enough.
    Suit().TakeDamage(1e6f);
    Seconds(2.5f);
    ASSERT_EQ(Level().outcome(), LevelController::Outcome::Lost);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(MissionLevel::gameWon);
    // The saved objective is the one that was in play, so a retry goes on from there and not from
    // the start.
    EXPECT_EQ(SavedOnDisk().currentObjective, 1);
    // A win raised behind the result popup changes nothing.
    const int parts = GameController::current->currentParts;
    PlayerControllerNew::TriggerPlayerWinEvent();
    EXPECT_EQ(Level().outcome(), LevelController::Outcome::Lost);
    EXPECT_FALSE(MissionLevel::gameWon);
    EXPECT_EQ(GameController::current->currentParts, parts);
    EXPECT_EQ(Saves().currentMission, 0);
}

// The counterpart of the loss: a death raised after the win neither takes it back nor stops time.
TEST_F(LevelControllerTest, AWonMissionCannotBeLost) {
    Boot(1);
    Replay(0, {Make(ObjectiveType::GoTo)});
    WalkInto("Checkpoint 1");
    Seconds(3.2f);
    ASSERT_EQ(Level().outcome(), LevelController::Outcome::Won);
    PlayerControllerNew::TriggerPlayerDeathEvent();
    EXPECT_EQ(Level().outcome(), LevelController::Outcome::Won);
    EXPECT_TRUE(MissionLevel::gameWon);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(LevelControllerTest, ReviveBringsANewSuitAndCameraAndKeepsTheFight) {
    Boot(1);
    Replay(0, {Make(ObjectiveType::GoTo), Make(ObjectiveType::Attack, 99, true)});
    WalkInto("Checkpoint 1");
    Seconds(4);
    Suit().TakeDamage(1e6f);
    Seconds(2.5f);
    ASSERT_EQ(Level().outcome(), LevelController::Outcome::Lost);
    // Counted while time is frozen, for comparison with the fight after the revive.
    const size_t enemies = LiveEnemies().size();
    GameObject* old = world.FindWithTag("Player");
    EXPECT_EQ(old, nullptr) << "the exploded suit is inactive";

    // The loss left the time scale at 0; time is let go first and the new suit comes after.
    Level().ResumeGame();
    Level().Revive();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Fetched again, because the suit used above is the exploded one.
    PlayerControllerNew& suit = Suit();
    EXPECT_FALSE(suit.playerDeath);
    EXPECT_LT(Vec3::Distance(suit.transform().position(),
                             world.Find("InitialPlayerPosition")->transform().position()),
              0.01f);
    // The HUD has to be handed the new suit, or it would go on showing the old one.
    EXPECT_EQ(hud->player, &suit);
    EXPECT_EQ(hud->activations, 1);
    GameObject* cam = world.Find("MainCamera");
    ASSERT_NE(cam, nullptr) << "the new camera answers to its name";
    // The rendering must use the new camera too, not just find an object by that name.
    EXPECT_EQ(Camera::main(), cam->GetComponent<Camera>());
    EXPECT_EQ(Saves().currentObjective, 1);
    EXPECT_EQ(LiveEnemies().size(), enemies);
    // The revived suit can lose again.
    Seconds(1);
    suit.TakeDamage(1e6f);
    Seconds(2.5f);
    EXPECT_EQ(Level().outcome(), LevelController::Outcome::Lost);
}

TEST_F(LevelControllerTest, PauseFreezesTheDefendTimerAndResumeRunsIt) {
    Boot(1);
    Replay(0, {Make(ObjectiveType::Defend, 99, true, false, 5)});
    Seconds(1.2f);
    Level().PauseGame();
    // A copy, not a reference, so that later ticks cannot change what they are compared with.
    const std::vector<std::string> before = hud->timerTexts;
    // As long as the whole timer: a countdown that ignored the pause would have finished here.
    Seconds(5);
    EXPECT_EQ(hud->timerTexts, before);
    Level().ResumeGame();
    Seconds(1);
    EXPECT_GT(hud->timerTexts.size(), before.size());
}

TEST_F(LevelControllerTest, KillsAfterTheLastObjectiveLeaveTheObjectiveIndexAtTheEnd) {
    Boot(1);
    // One objective of one kill, so after it the index is 1, one past the last.
    Replay(0, {Make(ObjectiveType::Attack, 1, true)});
    ASSERT_TRUE(KillOne());
    EXPECT_EQ(Saves().currentObjective, 1);
    // The level-complete wait: more enemies die while the last target is still met.
    Level().ObjectiveComplete();
    // Each of these deaths still finds the kill target met, and none may push the index on to 2.
    for (GenericEnemy* e : LiveEnemies())
        e->KillEnemy(true);
    EXPECT_EQ(Saves().currentObjective, 1);
    EXPECT_EQ(Level().CurrentObjective(), nullptr);
}

// The save names objective 7 of a mission that has two. It is brought back to 2, which means all
// done, so the usual win follows after three seconds.
TEST_F(LevelControllerTest, ASavedObjectivePastTheEndIsClampedOnLoad) {
    Boot(1);
    Replay(0, {Make(ObjectiveType::GoTo), Make(ObjectiveType::GoTo)}, 7);
    EXPECT_EQ(Saves().currentObjective, 2);
    Seconds(3.2f);
    EXPECT_EQ(Level().outcome(), LevelController::Outcome::Won);
}

TEST_F(LevelControllerTest, AResumedMissionSkipsTheCheckpointsAndGroupsOfObjectivesDone) {
    Boot(3);
    // Mission 3: cross the bridge (checkpoint 1), break the line (group 1), clear the yard (group 2).
    Replay(2, {}, 2);
    GameObject* group1 = world.Find("Group 1");
    GameObject* group2 = world.Find("Group 2");
    EXPECT_EQ(group1, nullptr) << "the first group's objective is done";
    ASSERT_NE(group2, nullptr) << "the objective in play turns on its own group";
    // Both counters point at the next item to hand out: two groups have been used, the second by
    // the objective in play, and one checkpoint has been passed.
    EXPECT_EQ(Level().deployedEnemiesWaveIndex, 2);
    EXPECT_EQ(Level().goToCheckpointIndex, 1);
    EXPECT_EQ(world.Find("Checkpoint 1"), nullptr);
}

TEST_F(LevelControllerTest, WinningTheLastMissionKeepsTheCampaignOnIt) {
    Boot(1);
    // The last mission laid out (the campaign's last, once every mission has its layout).
    int last = 0;
    // Stops at the last index that has no layout after it: with layouts at 0, 1 and 2 it ends at
    // 2.
    while (Resources::HasTemplate(StageController::LayoutPath(last + 1)))
        ++last;
    Replay(last, {Make(ObjectiveType::GoTo)});
    WalkInto("Checkpoint 1");
    Seconds(3.2f);
    ASSERT_EQ(Level().outcome(), LevelController::Outcome::Won);
    // There is no mission to move on to, so the index must stay where it is, in memory and on
    // disk.
    EXPECT_EQ(Saves().currentMission, last);
    EXPECT_EQ(SavedOnDisk().currentMission, last);
}

TEST_F(LevelControllerTest, KillRemainingEnemiesSkipsEnemiesAlreadyDying) {
    Boot(1);
    Replay(0, {Make(ObjectiveType::Attack, 99, true)});
    Seconds(6);
    std::vector<GenericEnemy*> all = LiveEnemies();
    ASSERT_GE(all.size(), 2u);
    // The first robot in the list is made the dying one, so a clean-up that stopped at it instead
    // of skipping it would leave the others alive.
    all.front()->KillEnemy(true);
    Level().KillRemainingEnemies();
    EXPECT_TRUE(LiveEnemies().empty()) << "the enemies after a dying one die too";
}

TEST_F(LevelControllerTest, ANewMissionClearsTheRunTimeFlagsOfItsObjectivesAndTheBosses) {
    Boot(1);
    Objective attack = Make(ObjectiveType::Attack, 1, true);
    Secondary hold;
    hold.objectiveType = ObjectiveType::Defend;
    hold.enemyNumber = 1;
    hold.time = 1000;
    attack.secondaryObjectives = {hold};
    Replay(0, {attack, Make(ObjectiveType::GoTo)});
    ASSERT_TRUE(KillOne());
    // The completed flags live in the config, which outlasts a single play of the mission; that is
    // why a new start has to clear them.
    const GameConfigData::Mission& m = GameController::current->GetGameConfig()->missions[0];
    // Makes sure there is a flag to clear before the mission is started again.
    ASSERT_TRUE(m.objectives[0].completed);
    EnemyLevel::firstBoss = EnemyLevel::secondBoss = true;
    // Called without objectives of its own, so the ones set up above are played again.
    Replay(0);
    EXPECT_FALSE(m.objectives[0].completed);
    EXPECT_FALSE(m.objectives[0].secondaryObjectives[0].completed);
    EXPECT_FALSE(EnemyLevel::firstBoss);
    EXPECT_FALSE(EnemyLevel::secondBoss);
}

TEST_F(LevelControllerTest, ACheckpointAfterTheLastObjectiveChangesNothing) {
    Boot(1);
    Replay(0, {Make(ObjectiveType::GoTo)});
    WalkInto("Checkpoint 1");
    ASSERT_EQ(Saves().currentObjective, 1);
    // The same checkpoint turned on again and touched while the win is pending.
    GameObject* c = world.FindWithTag("CheckPoint");
    // A used checkpoint is inactive and the search by tag may miss it, so the fallback goes
    // through all objects, inactive ones included.
    if (!c)
        for (GameObject* o : world.AllObjects(true))
            if (o->name() == "Checkpoint 1") c = o;
    ASSERT_NE(c, nullptr);
    // The suit still stands in the checkpoint. It is moved away first, so that walking in is a new
    // contact and not the old overlap.
    Suit().transform().SetPosition(c->transform().position() + Vec3{0, 0, 10});
    world.StepFrames(3);
    c->SetActive(true);
    WalkInto("Checkpoint 1");
    EXPECT_EQ(Saves().currentObjective, 1);
    Seconds(3.2f);
    EXPECT_EQ(Level().outcome(), LevelController::Outcome::Won);
}

TEST_F(LevelControllerTest, AMissionStartIsReportedToTheAnalytics) {
    Boot(2);
    // The desktop analytics keep what comes before they start and write it when they do.
    PlatformServices::Of(world).analytics().Initialize();
    const std::string path = FileAnalytics::FilePath();
    const std::string text = ReadAllText(path);
    // The level is reported by its index from 0, so mission 2 appears as "1".
    EXPECT_NE(text.find("\"ParameterLevelName\":\"1\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"progression\":\"1\""), std::string::npos) << text;
}

}  // namespace
}  // namespace bulwark::test

namespace bulwark::test {
namespace {

TEST_F(LevelControllerTest, PowerUpDropsFollowTheIntervalAFifthOfASecondApartAndSkipNone) {
    Boot(1);
    Replay(0, {Make(ObjectiveType::GoTo)});
    GameObject& at = world.CreateObject("Dying enemy");
    at.transform().SetPosition({3, 0, 4});
    struct Case {
        Vec2 interval;
        std::vector<PowerUps> kinds;
        int raises;
    };
    // Both ends of the interval count: {1, 3} gives 3 - 1 + 1 = 3 drops and {0, 0} gives one. {2,
    // 1} is reversed and gives none, and {1, 2} has no kinds to choose from, so it gives none
    // either.
    for (const Case& c : {Case{{1, 3}, {PowerUps::Health}, 3}, Case{{0, 0}, {PowerUps::Parts}, 1},
                          Case{{2, 1}, {PowerUps::Health}, 0}, Case{{1, 2}, {}, 0}}) {
        SCOPED_TRACE(c.raises);
        std::vector<float> times;
        // Listens for the length of one case, so the raises of one are never counted in the next.
        ScopedListener<Transform&, PowerUps> heard(LevelController::onGeneratePowerUp,
                                                   [&](Transform& t, PowerUps) {
                                                       // The event has to carry the transform passed in,
                                                       // since that is where the drop belongs.
                                                       EXPECT_EQ(&t, &at.transform());
                                                       times.push_back(static_cast<float>(world.time().time));
                                                   });
        Level().SpawnPowerups(c.interval, c.kinds, at.transform());
        Seconds(1.5f);
        ASSERT_EQ(static_cast<int>(times.size()), c.raises);
        // Compares neighbours, starting from the second raise; cases with one raise or none have
        // no pair to check.
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_NEAR(times[i] - times[i - 1], 0.3f, 0.02f);
    }
}

}  // namespace
}  // namespace bulwark::test
