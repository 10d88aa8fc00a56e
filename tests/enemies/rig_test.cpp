// The primitive rig poses the enemy from its animator: legs stride while it walks and stand at rest
// while it holds its band, the model falls when it dies, an arm reaches for its hand's goal and one
// without a goal hangs.

#include "EnemyScene.h"
#include "enemies/EnemyModularHumanoid.h"
#include "enemies/EnemyRig.h"

namespace bulwark::test {
namespace {

// Within the walker's and the humanoid's engagement bands of the suit: they hold there.
constexpr Vec3 kInBand{8, 0, -8};

using EnemyRigTest = EnemyScene;

float Off(const Quat& a, const Quat& b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) + std::fabs(a.w - b.w);
}

std::vector<Quat> LegPoses(const EnemyRig& rig) {
    std::vector<Quat> out;
    for (const Ref<Transform>& leg : rig.legs)
        out.push_back(leg->localRotation());
    return out;
}

float MostOff(const std::vector<Quat>& a, const std::vector<Quat>& b) {
    float most = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        most = std::max(most, Off(a[i], b[i]));
    return most;
}

TEST_F(EnemyRigTest, LegsStrideWhileWalkingStandAtRestWhileHoldingAndTheModelFallsOnDeath) {
    Boot(0);
    GenericEnemy& walker = Spawn("walker", kInBand);
    walker.target = &pc->transform();
    EnemyRig& rig = *walker.GetComponent<EnemyRig>();
    ASSERT_FALSE(rig.legs.empty());
    const std::vector<Quat> rest = LegPoses(rig);

    // Holding a band it is in: it comes to a stop and its legs stand as built, frame after frame.
    const auto standsAtRest = [&] {
        Seconds(3);
        EXPECT_EQ(walker.enemyAnimator->GetFloat("speed"), 0);
        EXPECT_LT(MostOff(LegPoses(rig), rest), 1e-5f);
        Seconds(0.5f);
        EXPECT_LT(MostOff(LegPoses(rig), rest), 1e-5f);
    };
    standsAtRest();

    // A band far from the suit: it walks off and its legs stride, a different pose each moment.
    walker.attackDistance = 29;
    walker.maxDistance = 30;
    Seconds(1);
    EXPECT_GT(walker.enemyAnimator->GetFloat("speed"), 0.5f);
    const std::vector<Quat> striding = LegPoses(rig);
    EXPECT_GT(MostOff(striding, rest), 1e-2f);
    Seconds(0.2f);
    EXPECT_GT(MostOff(LegPoses(rig), striding), 1e-3f);

    // Back in a band it is already in: it stops and stands at rest again.
    walker.attackDistance = 0;
    walker.maxDistance = 100;
    standsAtRest();

    // Death: the model topples.
    const Quat standing = rig.model->localRotation();
    walker.KillEnemy(false);
    Seconds(1);
    EXPECT_GT(rig.fallen(), 0.99f);
    EXPECT_GT(Off(rig.model->localRotation(), standing), 0.5f);
}

TEST_F(EnemyRigTest, AnArmReachesForItsHandleAndOneLeftAloneHangsAtRest) {
    Boot(0);
    // The modular humanoid's shield leaves its left hand without a goal.
    auto& m = static_cast<EnemyModularHumanoid&>(Spawn("modular", kInBand));
    m.target = &pc->transform();
    m.hasShield = true;
    EnemyRig& rig = *m.GetComponent<EnemyRig>();
    ASSERT_TRUE(rig.leftArm && rig.rightArm);
    // As built, before the rig has posed them.
    const Quat leftRest = rig.leftArm->localRotation();
    const Quat rightRest = rig.rightArm->localRotation();

    Seconds(1);
    EXPECT_GT(Off(rig.rightArm->localRotation(), rightRest), 1e-2f);
    EXPECT_LT(Off(rig.leftArm->localRotation(), leftRest), 1e-5f);
    Seconds(0.5f);
    EXPECT_LT(Off(rig.leftArm->localRotation(), leftRest), 1e-5f);
}

}  // namespace
}  // namespace bulwark::test
