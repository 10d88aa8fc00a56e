// The humanoids' hands: they hold the weapon through IK goals, let go while reloading or running
// (the weapon goes down with the right hand) and take hold again; a shield holds them fully.

#include "EnemyScene.h"
#include "enemies/EnemyHumanoid.h"
#include "enemies/EnemyModularHumanoid.h"
#include "enemies/EnemyRig.h"

namespace bulwark::test {
namespace {

// Within its engagement band of the suit, so it neither rolls nor closes in.
constexpr Vec3 kAt{8, 0, -8};

class HumanoidTest : public EnemyScene {
protected:
    EnemyHumanoid& Ready() {
        Boot(0);
        auto& h = static_cast<EnemyHumanoid&>(Spawn("humanoid", kAt));
        h.target = &pc->transform();
        // It never decides to fire by itself here: the test runs the reloads.
        h.enemyProperties.primaryWeapon.weaponRangeRight = 0;
        Seconds(1);
        return h;
    }
    static float RightWeight(const GenericEnemy& e) {
        return e.enemyAnimator->GetIKPositionWeight(AvatarIKGoal::RightHand);
    }
};

TEST_F(HumanoidTest, HandsHoldTheWeaponLetGoWhileReloadingAndTakeHoldAgain) {
    EnemyHumanoid& h = Ready();
    EXPECT_GT(h.lookAtHeight, 0.9f);
    EXPECT_GT(RightWeight(h), 0.9f);
    EXPECT_EQ(h.enemyAnimator->GetLayerWeight(1), 1);
    const Vec3 goal = h.enemyAnimator->GetIKPosition(AvatarIKGoal::LeftHand);
    EXPECT_LT(Vec3::Distance(goal, h.leftHandPos->position()), 0.2f);

    // A reload: the hands come down over about a third of a second, the weapon with the right hand.
    WeaponProperties& gun = *h.enemyProperties.primaryWeapon.rightWeapon;
    gun.StopShooting();
    gun.ammo = 0;
    gun.reloadingTime = 1.5f;
    gun.FireWeapon();
    EXPECT_TRUE(h.isReloading);
    EXPECT_FALSE(h.leftHandAttached);
    EXPECT_FALSE(h.rightHandAttached);
    Seconds(0.34f);
    EXPECT_LT(h.lookAtHeight, 0.45f);
    EXPECT_GT(h.lookAtHeight, 0.25f);
    Seconds(0.6f);
    EXPECT_LT(h.lookAtHeight, 0.1f);
    EXPECT_TRUE(h.weaponPosUpdated);
    EXPECT_EQ(h.enemyTopBody->parent(), h.rightHandTransform.Get());
    EXPECT_LT(RightWeight(h), 0.1f);

    // Reloaded: the hands take hold again and the weapon goes back to its place.
    Seconds(1.0f);
    EXPECT_FALSE(h.isReloading);
    EXPECT_TRUE(h.rightHandAttached);
    EXPECT_FALSE(h.weaponPosUpdated);
    EXPECT_EQ(h.enemyTopBody->parent(), &h.transform());
    Seconds(1.0f);
    EXPECT_GT(h.lookAtHeight, 0.9f);
    EXPECT_LT(Vec3::Distance(h.enemyTopBody->localPosition(), h.defaultWeaponPos), 0.05f);
}

TEST_F(HumanoidTest, AShieldKeepsTheHandsFullyAttached) {
    EnemyHumanoid& h = Ready();
    h.hasShield = true;
    h.isReloading = true;
    Seconds(1);
    EXPECT_LT(h.lookAtHeight, 0.1f);
    EXPECT_FLOAT_EQ(RightWeight(h), 1);
    EXPECT_FLOAT_EQ(h.enemyAnimator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1);
}

TEST_F(HumanoidTest, RunningLetsGoAsReloadingDoes) {
    EnemyHumanoid& h = Ready();
    h.isRunning = true;
    Seconds(1);
    EXPECT_LT(h.lookAtHeight, 0.1f);
}

TEST_F(HumanoidTest, DeathDropsTheArmLayersAndTheHandGoalsAndTheBodyFalls) {
    EnemyHumanoid& h = Ready();
    h.KillEnemy(true);
    EXPECT_EQ(h.enemyAnimator->GetLayerWeight(1), 0);
    EXPECT_EQ(h.enemyAnimator->GetLayerWeight(2), 0);
    // The IK pass runs on, but the weights were dropped at death and the arms hang.
    EXPECT_EQ(h.enemyAnimator->GetIKRotationWeight(AvatarIKGoal::LeftHand), 0);
    Seconds(1);
    EXPECT_GT(h.GetComponent<EnemyRig>()->fallen(), 0.99f);
}

TEST_F(HumanoidTest, TheModularHumanoidsShieldLeavesItsLeftHandAlone) {
    Boot(0);
    auto& m = static_cast<EnemyModularHumanoid&>(Spawn("modular", kAt));
    m.target = &pc->transform();
    m.hasShield = true;
    Seconds(1);
    EXPECT_EQ(m.enemyAnimator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0);
    EXPECT_GT(m.enemyAnimator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.9f);
    // The right hand follows the blend between its bone and the grip.
    EXPECT_LT(Vec3::Distance(m.rightHandTransform->position(), m.rightHandPos->position()), 0.3f);
}

}  // namespace
}  // namespace bulwark::test
