// The campaign through the real mission scene, one case per mission: each layout loads against its
// mission, its allied squads stand, and its objectives and secondary objectives can all be completed
// (checkpoints walked into, kill targets reached by the suit's kills) to a win, meeting the bosses the
// mission calls for; each
// cutscene walks its stand-in to its take-off volume with the camera brain framing it, flies to the
// next zone and hands the suit back; and `bulwark --mission N --headless` reports the mission.

#include <set>

#include "../app/RunSupport.h"
#include "MissionScene.h"
#include "content/EnemyContent.h"
#include "content/LevelLayout.h"
#include "enemies/NPCGroupController.h"
#include "platform/character/CameraBrain.h"
#include "platform/character/CameraController.h"
#include "platform/render/Camera.h"
#include "player/CheckpointController.h"
#include "shell/ContentFolder.h"

namespace bulwark::test {
namespace {

struct CampaignCase {
    int mission = 0;                  // from 1
    std::vector<std::string> bosses;  // enemy templates the mission's fight brings in
};

std::ostream& operator<<(std::ostream& out, const CampaignCase& c) {
    return out << "mission " << c.mission;
}

const CampaignCase kMissions[] = {
    {1, {}},
    {2, {}},
    {3, {}},
    {4, {"shieldspider"}},
    {5, {}},
    {6, {}},
    {7, {"boss6", "boss4"}},
    {8, {"boss8"}},
    {9, {"boss8"}},
    {10, {"boss4", "boss6"}},
};

bool HasLayout(int mission) {
    return std::filesystem::exists(
        ContentFolder::File("levels/GameLevel " + std::to_string(mission) + ".json"));
}

LevelLayoutDef LayoutOf(int mission) {
    if (EnemyContent().enemies.empty()) RegisterEnemyContent();
    const GameConfigData config = GameConfigData::FromFile(GameConfigData::DefaultPath());
    const std::string name = "GameLevel " + std::to_string(mission);
    return LoadLevelLayout(ContentFolder::File("levels/" + name + ".json"), name,
                           config.MissionAt(mission - 1));
}

class CampaignTest : public MissionScene, public ::testing::WithParamInterface<CampaignCase> {
protected:
    // While an objective runs, kills the first enemy in play as the suit would and steps a little;
    // otherwise waits a moment. Returns the seconds stepped.
    float KillOneOrWait(const std::vector<GenericEnemy*>& live, bool fighting) {
        if (fighting && !live.empty() && live.front()->gameObject().activeInHierarchy()) {
            live.front()->KillEnemy(true);
            Seconds(0.1f);
            return 0.1f;
        }
        Seconds(0.25f);
        return 0.25f;
    }
    // The template name of an enemy in play.
    static std::string NameOf(const GenericEnemy& e) {
        for (const EnemyDefinition& d : EnemyContent().enemies)
            if (d.enemyType == e.enemyProperties.enemyType) return d.name;
        return "?";
    }
};

TEST_P(CampaignTest, EveryObjectiveCompletesToAWinWithTheMissionsBossesAndAllies) {
    const CampaignCase& c = GetParam();
    if (!HasLayout(c.mission)) GTEST_SKIP() << "no layout for mission " << c.mission << " yet";
    const LevelLayoutDef layout = LayoutOf(c.mission);
    Boot(c.mission);
    LevelController& level = Level();
    ASSERT_EQ(level.missionIndex, c.mission - 1);
    const GameConfigData::Mission* mission = level.CurrentMission();
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(world.FindObjectsOfType<NPCGroupController>().size(), layout.allies.size());

    std::set<std::string> met;
    const int count = static_cast<int>(mission->objectives.size());
    float played = 0;
    constexpr float kLongest = 900;
    while (level.outcome() == LevelController::Outcome::None && played < kLongest) {
        const int index = Saves().currentObjective;
        if (index < count &&
            mission->objectives[static_cast<size_t>(index)].objectiveType == ObjectiveType::GoTo) {
            ASSERT_GE(level.goToCheckpointIndex, 1);
            Transform* checkpoint =
                level.goToCheckpoints[static_cast<size_t>(level.goToCheckpointIndex - 1)].Get();
            ASSERT_NE(checkpoint, nullptr);
            ASSERT_TRUE(checkpoint->gameObject().activeInHierarchy()) << "objective " << index;
            WalkInto(checkpoint->gameObject().name());
            EXPECT_GT(Saves().currentObjective, index) << "the checkpoint of objective " << index;
            continue;
        }
        // The go-to secondary objectives of the objective in play: their checkpoints, walked into.
        if (index < count)
            for (const Secondary& side :
                 mission->objectives[static_cast<size_t>(index)].secondaryObjectives) {
                if (side.objectiveType != ObjectiveType::GoTo || side.completed) continue;
                for (int k = 1; GameObject* spot = world.Find("SecondaryCheckpoint " + std::to_string(k));
                     ++k)
                    if (auto* flags = spot->GetComponent<CheckpointController>();
                        flags && flags->secondaryObjectiveIndex == side.typeIndex) {
                        WalkInto(spot->name());
                        break;
                    }
                EXPECT_TRUE(side.completed) << side.name;
            }
        std::vector<GenericEnemy*> live = LiveEnemies();
        for (GenericEnemy* e : live)
            if (e->gameObject().activeInHierarchy()) met.insert(NameOf(*e));
        played += KillOneOrWait(live, index < count);
    }
    EXPECT_EQ(level.outcome(), LevelController::Outcome::Won)
        << "after " << played << " s at objective " << Saves().currentObjective << " of " << count;
    for (int k = 0; k < count; ++k)
        EXPECT_TRUE(mission->objectives[static_cast<size_t>(k)].completed) << "objective " << k;
    for (const Objective& o : mission->objectives)
        for (const Secondary& side : o.secondaryObjectives)
            EXPECT_TRUE(side.completed) << "secondary objective " << side.name;
    for (const std::string& boss : c.bosses)
        EXPECT_TRUE(met.count(boss)) << boss << " never came";
    if (c.mission < 10) {
        EXPECT_EQ(Saves().currentMission, c.mission) << "the next mission is the one to play";
        EXPECT_EQ(Saves().missionsLocked[static_cast<size_t>(c.mission)], 0);
    } else {
        EXPECT_EQ(Saves().currentMission, 9) << "the last mission won keeps the campaign on it";
    }
}

TEST_P(CampaignTest, EachCutsceneWalksItsStandInFramedByTheBrainThenFliesToTheNextZone) {
    const CampaignCase& c = GetParam();
    if (!HasLayout(c.mission)) GTEST_SKIP() << "no layout for mission " << c.mission << " yet";
    const LevelLayoutDef layout = LayoutOf(c.mission);
    ASSERT_FALSE(layout.cutscenes.empty());
    ASSERT_TRUE(layout.cameraBrain.placed);
    Boot(c.mission);
    // Played from the last objective a cutscene waits for, so every one of them starts.
    int from = 0;
    for (const CutsceneDef& cut : layout.cutscenes)
        from = std::max(from, static_cast<int>(cut.fromObjective));
    Replay(c.mission - 1, {}, from);
    for (size_t k = 0; k < layout.cutscenes.size(); ++k) {
        SCOPED_TRACE("cutscene " + std::to_string(k + 1));
        const CutsceneDef& cut = layout.cutscenes[k];
        const int zone = LevelController::currentWarZone;
        const Vec3 arrival = layout.warZones[static_cast<size_t>(zone + 1)].arrival;
        Log::ClearHistory();
        WalkInto("CinematicTrigger " + std::to_string(k + 1));
        GameObject* standIn = world.Find("CutsceneSuit(Clone)");
        ASSERT_NE(standIn, nullptr);
        GameObject* brain = world.Find("CameraRigBrain");
        ASSERT_NE(brain, nullptr) << "the cutscene switches the brain on";
        CameraController* rig = Camera::main()->GetComponent<CameraController>();
        ASSERT_NE(rig, nullptr);
        EXPECT_FALSE(rig->enabled()) << "the brain holds the camera, not the rig";

        // The walk: on foot toward its destination, framed by the brain, until it meets the EnterSubway
        // volume there (never by the walk's time limit here); then it takes off and the fight moves on.
        const auto flat = [](Vec3 v) {
            v.y = 0;
            return v.Length();
        };
        const Vec3 start = standIn->transform().position();
        Vec3 takeoff = start;
        for (float t = 0; t < cut.walkSeconds + 2 && !Log::Contains("Finish Transition"); t += 0.1f) {
            takeoff = standIn->transform().position();
            Seconds(0.1f);
            EXPECT_LT(Vec3::Distance(Camera::main()->transform().position(), standIn->transform().position()),
                      layout.cameraBrain.offset.Length() + 0.5f)
                << "the camera frames the stand-in at " << t << " s";
        }
        ASSERT_TRUE(Log::Contains("Finish Transition"));
        EXPECT_FALSE(Log::Contains(
            "CutsceneCharacterController: the walk to \"Player Destination\" took too long; taking off"));
        if (cut.walks) {
            EXPECT_LT(flat(takeoff - cut.walkTo), flat(start - cut.walkTo) - 0.5f) << "it walked there first";
            EXPECT_LT(flat(standIn->transform().position() - cut.walkTo), cut.takeoffSize.x)
                << "and took off at its destination";
        }
        EXPECT_EQ(LevelController::currentWarZone, zone + 1);
        // The flight: the camera follows the stand-in, away from where the hidden suit waits.
        Seconds(0.5f);
        if (standIn->activeSelf()) {
            EXPECT_LT(Vec3::Distance(Camera::main()->transform().position(), standIn->transform().position()),
                      layout.cameraBrain.offset.Length() + 0.5f);
        }
        for (float t = 0; t < 30 && standIn->activeSelf(); t += 0.25f)
            Seconds(0.25f);
        EXPECT_FALSE(standIn->activeSelf()) << "landed";
        EXPECT_FALSE(brain->activeSelf()) << "the landing hands the camera back to its rig";
        EXPECT_TRUE(rig->enabled());
        EXPECT_LT(Vec3::Distance(Suit().transform().position(), arrival + Vec3{0, 0, 1}), 1.0f);
        EXPECT_FALSE(Suit().inTransition);
        // The stand-in is a copy per cutscene.
        standIn->SetName("CutsceneSuit (landed)");
    }
}

// A player may take a flight as soon as its volume opens, before the zone's fight is over: the flight
// clears the zone and skips the rest of its wave, and the waves that follow must still bring every kill
// the objective in play needs.
TEST_P(CampaignTest, AFlightTakenAsSoonAsItOpensStillLeavesEveryObjectiveWinnable) {
    const CampaignCase& c = GetParam();
    if (!HasLayout(c.mission)) GTEST_SKIP() << "no layout for mission " << c.mission << " yet";
    const LevelLayoutDef layout = LayoutOf(c.mission);
    Boot(c.mission);
    LevelController& level = Level();
    const GameConfigData::Mission* mission = level.CurrentMission();
    ASSERT_NE(mission, nullptr);
    const int count = static_cast<int>(mission->objectives.size());
    size_t flown = 0;
    float played = 0;
    constexpr float kLongest = 900;
    while (level.outcome() == LevelController::Outcome::None && played < kLongest) {
        const int index = Saves().currentObjective;
        // The next flight, the moment its window opens in its own zone.
        if (flown < layout.cutscenes.size() && LevelController::currentWarZone == static_cast<int>(flown) &&
            index >= layout.cutscenes[flown].fromObjective &&
            (layout.cutscenes[flown].untilObjective < 0 || index <= layout.cutscenes[flown].untilObjective)) {
            SCOPED_TRACE("flight " + std::to_string(flown + 1) + " at objective " + std::to_string(index));
            WalkInto("CinematicTrigger " + std::to_string(flown + 1));
            GameObject* standIn = world.Find("CutsceneSuit(Clone)");
            ASSERT_NE(standIn, nullptr);
            for (float t = 0; t < 40 && standIn->activeSelf(); t += 0.25f)
                Seconds(0.25f);
            ASSERT_FALSE(standIn->activeSelf()) << "landed";
            standIn->SetName("CutsceneSuit (landed)");
            ++flown;
            continue;
        }
        if (index < count &&
            mission->objectives[static_cast<size_t>(index)].objectiveType == ObjectiveType::GoTo) {
            Transform* checkpoint =
                level.goToCheckpoints[static_cast<size_t>(level.goToCheckpointIndex - 1)].Get();
            ASSERT_NE(checkpoint, nullptr);
            WalkInto(checkpoint->gameObject().name());
            continue;
        }
        played += KillOneOrWait(LiveEnemies(), index < count);
    }
    EXPECT_EQ(flown, layout.cutscenes.size());
    EXPECT_EQ(level.outcome(), LevelController::Outcome::Won)
        << "after " << played << " s at objective " << Saves().currentObjective << " of " << count
        << ", kills " << EnemyHud::enemyKills << " of " << level.defendMaxEnemyKills;
}

TEST_P(CampaignTest, HeadlessRunReportsTheMission) {
    const CampaignCase& c = GetParam();
    if (!HasLayout(c.mission)) GTEST_SKIP() << "no layout for mission " << c.mission << " yet";
    const std::filesystem::path out = FreshTempFolder("bulwark-campaign-");
    const Outcome r = RunBulwark({"--headless", "--mission", std::to_string(c.mission), "--seconds", "2",
                                  "--data-dir", (out / "data").string()},
                                 out);
    std::filesystem::remove_all(out);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Mission " + std::to_string(c.mission) + " \""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("still being played; objectives reached 0 of"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Campaign, CampaignTest, ::testing::ValuesIn(kMissions));

class CampaignGates : public MissionScene {};

TEST_F(CampaignGates, ACutsceneWaitingForALaterObjectiveLetsTheSuitPassUntilThen) {
    // Mission 4's flight into the nest waits for the nest's fight (its second objective).
    if (!HasLayout(4)) GTEST_SKIP() << "no layout for mission 4 yet";
    ASSERT_EQ(LayoutOf(4).cutscenes.front().fromObjective, 1);
    ASSERT_EQ(LayoutOf(4).cutscenes.front().untilObjective, 1);
    Boot(4);
    ASSERT_EQ(Saves().currentObjective, 0);
    WalkInto("CinematicTrigger 1");
    Seconds(2);
    EXPECT_EQ(world.Find("CutsceneSuit(Clone)"), nullptr);
    EXPECT_EQ(LevelController::currentWarZone, 0);
    EXPECT_NE(world.Find("CinematicTrigger 1"), nullptr) << "it stays for later";
    // Once the guardian has come into play the flight would clear it without a fight: the volume lets
    // the suit walk into the nest instead.
    Replay(3, {}, 2);
    WalkInto("CinematicTrigger 1");
    Seconds(2);
    EXPECT_EQ(world.Find("CutsceneSuit(Clone)"), nullptr);
    EXPECT_EQ(LevelController::currentWarZone, 0);
    // Played from the nest's fight, the same volume starts the flight.
    Replay(3, {}, 1);
    WalkInto("CinematicTrigger 1");
    EXPECT_NE(world.Find("CutsceneSuit(Clone)"), nullptr);
}

}  // namespace
}  // namespace bulwark::test
