// The transition cutscene through the mission scene: the suit walks into the cinematic volume, a
// flying stand-in carries it to the next war zone while the fight moves on, and hands it back there.

#include "MissionScene.h"
#include "mission/CutsceneCharacterController.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorGrading.h"
#include "platform/render/MeshRenderer.h"

namespace bulwark::test {
namespace {

class CutsceneTest : public MissionScene {};

TEST_F(CutsceneTest, TheStandInFliesToTheNextZoneWhileTheFightMovesOnAndHandsTheSuitBack) {
    Boot(2);
    // Boot counts missions from 1 and Replay from 0: both calls mean mission 2.
    Replay(1, {Make(ObjectiveType::Attack, 99, true)});
    Seconds(6);
    ASSERT_GE(LiveEnemies().size(), 1u);
    // Taken with enemies in play, so their unpaid deaths can be told by an unchanged sum.
    const float money = Money();
    const Vec3 arrival = world.Find("WarZone 2")->transform().GetChild(0)->position();

    WalkInto("CinematicTrigger 1");
    PlayerControllerNew& suit = Suit();
    EXPECT_TRUE(suit.inTransition) << "shots cost the suit nothing during the cutscene";
    ColorGrading* grading = Camera::main()->GetComponent<ColorGrading>();
    ASSERT_NE(grading, nullptr);
    EXPECT_FLOAT_EQ(grading->weight, 0.5f);
    for (MeshRenderer* r : suit.gameObject().GetComponentsInChildren<MeshRenderer>(true))
        EXPECT_FALSE(r->enabled());
    // Found while it flies and kept as a pointer, because a search by name does not return an
    // inactive object after the landing.
    GameObject* standIn = world.Find("CutsceneSuit(Clone)");
    ASSERT_NE(standIn, nullptr);

    Seconds(1.2f);
    EXPECT_TRUE(Log::Contains("Finish Transition"));
    EXPECT_EQ(LevelController::currentWarZone, 1);
    // Either no robot has arrived yet or the first one stands in the new zone; the order of the
    // test keeps front() off an empty list.
    EXPECT_TRUE(LiveEnemies().empty() || LiveEnemies().front()->transform().position().z > 90)
        << "the old zone's enemies are gone";
    EXPECT_EQ(Money(), money) << "and paid nothing";
    EXPECT_EQ(EnemyHud::enemyKills, 0);
    EXPECT_EQ(EnemyHud::enemiesOnCurrentWave, 50);

    Seconds(8);
    EXPECT_FALSE(standIn->activeSelf()) << "landed and handed back";
    EXPECT_FALSE(suit.inTransition);
    // The suit is handed back one unit beyond the arrival point, give or take a unit.
    EXPECT_LT(Vec3::Distance(suit.transform().position(), arrival + Vec3{0, 0, 1}), 1.0f);
    EXPECT_EQ(grading->weight, 0.0f);
    for (MeshRenderer* r : suit.gameObject().GetComponentsInChildren<MeshRenderer>(true))
        EXPECT_TRUE(r->enabled());
}

// From 9.7 a step of 4 would reach 13.7, so it ends on 10; from 9 a step of 1 lands exactly.
// Starting on the target leaves no direction to fly in, and a NaN from a zero-length division
// would fail the distance check.
TEST(CutsceneFlight, AStepLongerThanWhatIsLeftLandsOnThePoint) {
    const Vec3 to{0, 0, 10};
    struct Case {
        Vec3 from;
        float step;
        Vec3 expected;
    };
    for (const Case& c : {Case{{0, 0, 0}, 4, {0, 0, 4}}, Case{{0, 0, 9.7f}, 4, to}, Case{{0, 0, 9}, 1, to},
                          Case{to, 4, to}}) {
        const Vec3 next = CutsceneCharacterController::FlightStep(c.from, to, c.step);
        EXPECT_LT(Vec3::Distance(next, c.expected), 1e-4f) << c.from.z << " by " << c.step;
    }
}

}  // namespace
}  // namespace bulwark::test
