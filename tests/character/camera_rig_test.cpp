// The camera rig on the main camera: the anchor, the state stack, the touch pad's turn, the shake and
// the immediate jump.

#include "CharacterScene.h"
#include "platform/character/CameraController.h"
#include "platform/input/TouchPad.h"

namespace bulwark::test {
namespace {

// Compares the camera's position, after single frames, with sums worked out by hand from a fixed
// anchor and three camera states. SetUp turns off smoothing, blending and obstruction checks, so
// one step brings the camera exactly to anchor plus offset. The order in which the states are
// added matters, because the last active one in the list wins. Tests that need a pad, a shake or
// slow following set it up themselves.
class CameraRigTest : public CharacterScene {
protected:
    void SetUp() override {
        CharacterScene::SetUp();
        anchor = &world.CreateObject("Anchor");
        anchor->transform().SetPosition({2, 1.5f, 3});
        rig = camera->gameObject().AddComponent<CameraController>();
        // This offset differs from those of the three states, so a camera at z = 3 - 4 = -1 shows
        // that none of them is active.
        rig->lookOffset = {0, 0, -4};
        rig->positionSmoothing = 0;
        rig->stateBlendTime = 0;
        rig->avoidObstructions = false;
        rig->AddState({"Default", true, Vec3{0.5f, 0, -3}, 60.0f, {}, {}, {}});
        rig->AddState({"CoverLeftState", false, Vec3{-1, 0, -3}, {}, {}, {}, {}});
        rig->AddState({"Zoom", false, Vec3{0.5f, 0, -2}, 45.0f, {}, {}, 0.5f});
        rig->SetAnchor(&anchor->transform());
        rig->SetYawPitch(0, 0);
    }
    GameObject* anchor = nullptr;
    CameraController* rig = nullptr;
};

TEST_F(CameraRigTest, LaterActiveStatesWinAndSwitchingOffFallsBack) {
    world.Step(1.0f / 60);
    EXPECT_NEAR(Vec3::Distance(camera->position(), Vec3{2.5f, 1.5f, 0}), 0, 1e-3f);

    ASSERT_TRUE(rig->ChangeState("Zoom", true));
    world.Step(1.0f / 60);
    EXPECT_NEAR(Vec3::Distance(camera->position(), Vec3{2.5f, 1.5f, 1}), 0, 1e-3f);
    EXPECT_FLOAT_EQ(camera->gameObject().GetComponent<Camera>()->fieldOfView, 45.0f);

    rig->ChangeState("CoverLeftState", true);  // earlier in the list than Zoom: Zoom still wins
    world.Step(1.0f / 60);
    EXPECT_NEAR(camera->position().z, 1.0f, 1e-3f);
    rig->ChangeState("Zoom", false);
    world.Step(1.0f / 60);
    EXPECT_NEAR(Vec3::Distance(camera->position(), Vec3{1, 1.5f, 0}), 0, 1e-3f);
    // CoverLeftState gives no field of view, so that value falls through to Default while the
    // offset stays CoverLeftState's.
    EXPECT_FLOAT_EQ(camera->gameObject().GetComponent<Camera>()->fieldOfView, 60.0f);  // Default's

    rig->ChangeState("Default", false);
    rig->ChangeState("CoverLeftState", false);
    world.Step(1.0f / 60);
    EXPECT_NEAR(Vec3::Distance(camera->position(), Vec3{2, 1.5f, -1}), 0, 1e-3f);  // the rig's own
    EXPECT_FALSE(rig->ChangeState("NoSuchState", true));
}

TEST_F(CameraRigTest, TouchPadTurnsTheRigWithinThePitchLimits) {
    GameObject& padObject = world.CreateObject("New TouchPad");
    auto* pad = padObject.AddComponent<TouchPad>();
    rig->lookInput = pad;
    rig->degreesPerUnit = 0.5f;
    world.Step(1.0f / 60);
    Input::InjectTouchBegin(3, {1000, 300});
    // The touch needs a frame of its own before it moves, since the pad turns by the movement
    // between frames. The 40 units that follow, at 0.5 degrees each, give a yaw of 20.
    world.Step(1.0f / 60);
    Input::InjectTouchMove(3, {1040, 300});
    world.Step(1.0f / 60);
    EXPECT_NEAR(rig->yaw(), 20.0f, 1e-3f);
    // A long drag down pitches up to the limit only.
    Input::InjectTouchMove(3, {1040, -2000});
    world.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(rig->pitch(), rig->maxPitch);
    EXPECT_NEAR(camera->eulerAngles().y, 20.0f, 1e-2f);
}

TEST_F(CameraRigTest, ShakeDisplacesWithinItsMagnitudeForItsTime) {
    world.Step(1.0f / 60);
    const Vec3 rest = camera->position();
    rig->shakeTime = 0.05f;
    rig->shakeMagnitude = 0.5f;
    float largest = 0;
    int shaken = 0;
    for (int i = 0; i < 10; ++i) {
        // The time left runs 0.05, 0.033, 0.017 and then out, so the last seven steps must find
        // the camera at rest.
        world.Step(1.0f / 60);
        const float d = Vec3::Distance(camera->position(), rest);
        largest = std::max(largest, d);
        if (d > 1e-4f) ++shaken;
    }
    EXPECT_LE(largest, 0.5f + 1e-4f);
    EXPECT_GT(largest, 0.0f);
    EXPECT_EQ(shaken, 3);  // 0.05 s at 1/60: three moves
    EXPECT_LE(rig->shakeTime, 0.0f);
    EXPECT_NEAR(Vec3::Distance(camera->position(), rest), 0, 1e-4f);
}

TEST_F(CameraRigTest, ImmediatePositionJumpsBehindTheCharacter) {
    rig->positionSmoothing = 1.0f;  // slow follow
    world.Step(1.0f / 60);
    anchor->transform().SetPosition({20, 1.5f, 3});
    // No step follows, so the call itself has to place the camera; the slow follow set above would
    // lag behind the anchor's jump.
    rig->ImmediatePosition(Quat::Euler(0, 90, 0));
    EXPECT_NEAR(rig->yaw(), 90.0f, 1e-3f);
    // Default offset (0.5, 0, -3) turned by 90 degrees: (-3, 0, -0.5) from the anchor.
    EXPECT_NEAR(Vec3::Distance(camera->position(), Vec3{17, 1.5f, 2.5f}), 0, 1e-3f);
}

}  // namespace
}  // namespace bulwark::test
