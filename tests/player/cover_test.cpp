// Cover and vault through the real arena: the suit beside one of its covers takes cover with the stick
// at rest, leaves it when the stick moves, and vaults over it with the stick held forward, the cover's
// collider switched off for exactly one second.

#include "SuitScene.h"

namespace bulwark::test {
namespace {

class CoverTest : public SuitScene {
protected:
    // The cover at (0, 0.75, -8), 4 x 1.5 x 1: the suit stands behind its back face, facing it.
    PlayerControllerNew& BehindCover() {
        PlayerControllerNew& suit = Boot(0);
        suit.transform().SetPosition({0, 0.02f, -9.2f});
        Seconds(0.1f);
        for (GameObject* c : world.FindObjectsWithTag("Cover"))
            if (Vec3::Distance(c->transform().position(), {0, 0.75f, -8}) < 0.01f) cover = c;
        return suit;
    }
    RigidbodyCharacterController& Controller() { return *pc->rigidBodyCharacterController; }
    CameraController& Rig() { return *Camera::main()->GetComponent<CameraController>(); }
    GameObject* cover = nullptr;
};

TEST_F(CoverTest, TheStickAtRestTakesCoverAndTouchingItLeaves) {
    BehindCover();
    ASSERT_NE(cover, nullptr);
    EXPECT_FALSE(pc->isTargeting);
    EXPECT_TRUE(Controller().IsActive(PlayerControllerNew::kCoverAbility));
    Seconds(0.7f);
    // Half a second into cover the camera moves to the cover view.
    EXPECT_TRUE(Rig().IsStateActive("CoverLeftState"));
    EXPECT_FALSE(Rig().IsStateActive("Default"));
    EXPECT_FALSE(Rig().IsStateActive("SecondaryState"));

    Input::InjectKeyDown(KeyCode::D);
    Frame();
    EXPECT_FALSE(Controller().IsActive(PlayerControllerNew::kCoverAbility));
    Input::InjectKeyUp(KeyCode::D);
    Frame();
    // Back at rest beside the cover: in again.
    EXPECT_TRUE(Controller().IsActive(PlayerControllerNew::kCoverAbility));
}

TEST_F(CoverTest, AnEnemyUnderTheReticleEndsCover) {
    BehindCover();
    ASSERT_TRUE(Controller().IsActive(PlayerControllerNew::kCoverAbility));
    pc->isTargeting = true;  // as the targeting step sets it for an enemy under the reticle
    pc->Update();
    EXPECT_FALSE(Controller().IsActive(PlayerControllerNew::kCoverAbility));
}

TEST_F(CoverTest, HoldingTheStickForwardVaultsAndFreesTheCoverForOneSecond) {
    BehindCover();
    ASSERT_NE(cover, nullptr);
    Seconds(0.6f);  // fully in the cover pose
    ASSERT_TRUE(Controller().HasAnimatorControl(PlayerControllerNew::kCoverAbility));
    BoxCollider* solid = cover->GetComponent<BoxCollider>();
    ASSERT_FALSE(solid->isTrigger());

    Input::InjectKeyDown(KeyCode::W);
    float freed = -1;
    for (int i = 0; i < 30 && freed < 0; ++i) {
        Frame();
        if (!solid->enabled()) freed = GameTime();
    }
    ASSERT_GT(freed, 0);
    // The cover's trigger volume (its second box) stays: shots still stop there.
    EXPECT_TRUE(cover->GetComponents<BoxCollider>()[1]->enabled());
    while (GameTime() < freed + 0.95f) {
        Frame();
        EXPECT_FALSE(solid->enabled());
    }
    while (GameTime() < freed + 1.02f)
        Frame();
    EXPECT_TRUE(solid->enabled());
    Input::InjectKeyUp(KeyCode::W);
}

TEST_F(CoverTest, PullingTheStickBackLeavesCoverAndFreesItToo) {
    BehindCover();
    Seconds(0.6f);
    BoxCollider* solid = cover->GetComponent<BoxCollider>();
    Input::InjectKeyDown(KeyCode::S);
    Frame();
    EXPECT_FALSE(Controller().IsActive(PlayerControllerNew::kCoverAbility));
    EXPECT_FALSE(solid->enabled());
    Input::InjectKeyUp(KeyCode::S);
}

TEST_F(CoverTest, AwayFromCoverNothingStarts) {
    PlayerControllerNew& suit = Boot(0);
    Seconds(0.5f);
    EXPECT_FALSE(suit.rigidBodyCharacterController->IsActive(PlayerControllerNew::kCoverAbility));
    EXPECT_FLOAT_EQ(suit.vaultFromCoverCurrentTime, 0);
}

}  // namespace
}  // namespace bulwark::test
