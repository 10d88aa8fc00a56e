// The on-screen joystick and touch pad: keyboard and touches, areas, switches and the finger claims.

#include "CharacterScene.h"
#include "platform/input/Joystick.h"
#include "platform/input/TouchPad.h"

namespace bulwark::test {
namespace {

class ControlsTest : public CharacterScene {
protected:
    void SetUp() override {
        CharacterScene::SetUp();
        stick = world.CreateObject("New Joystick").AddComponent<Joystick>();
        pad = world.CreateObject("New TouchPad").AddComponent<TouchPad>();
        Frame();
    }
    void Frame() { world.Step(1.0f / 60); }
    Joystick* stick = nullptr;
    TouchPad* pad = nullptr;
};

TEST_F(ControlsTest, KeyboardDrivesTheStickWithSpeedValues) {
    stick->axisY.speed = 2;
    Input::InjectKeyDown(KeyCode::W);
    Input::InjectKeyDown(KeyCode::D);
    Frame();
    const float diagonal = std::sqrt(0.5f);
    EXPECT_NEAR(stick->axisX.axisValue, diagonal, 1e-4f);
    EXPECT_NEAR(stick->axisY.axisValue, diagonal, 1e-4f);
    EXPECT_NEAR(stick->axisY.axisSpeedValue, 2 * diagonal, 1e-4f);
    Input::InjectKeyUp(KeyCode::D);
    Input::InjectKeyDown(KeyCode::DownArrow);
    Frame();
    EXPECT_FLOAT_EQ(stick->axisY.axisValue, 0.0f);  // up and down cancel out
    EXPECT_FLOAT_EQ(stick->axisX.axisValue, 0.0f);

    stick->axisY.enable = false;
    Input::InjectKeyUp(KeyCode::DownArrow);
    Frame();
    EXPECT_FLOAT_EQ(stick->axisY.axisValue, 0.0f);  // the axis is switched off
    stick->axisY.enable = true;
    stick->SetActivated(false);
    Frame();
    EXPECT_FLOAT_EQ(stick->axisY.axisValue, 0.0f);  // the stick is switched off
}

TEST_F(ControlsTest, ATouchInTheStickAreaTakesTheStickAndTheDeadZoneHolds) {
    Input::InjectTouchBegin(4, {200, 200});
    Frame();
    EXPECT_TRUE(stick->isTouched());
    Input::InjectTouchMove(4, {200 + stick->radius * 0.05f, 200 + stick->radius * 0.5f});
    Frame();
    EXPECT_FLOAT_EQ(stick->axisX.axisValue, 0.0f);  // inside the dead zone
    EXPECT_NEAR(stick->axisY.axisValue, 0.5f, 1e-3f);
    Input::InjectTouchMove(4, {200, 200 + stick->radius * 3});
    Frame();
    EXPECT_NEAR(stick->axisY.axisValue, 1.0f, 1e-4f);  // held to the rim
    EXPECT_FLOAT_EQ(pad->axisY.axisValue, 0.0f);       // the pad does not see the stick's finger
    Input::InjectTouchEnd(4, {200, 500});
    Frame();
    EXPECT_FALSE(stick->isTouched());
    EXPECT_FLOAT_EQ(stick->axisY.axisValue, 0.0f);
}

TEST_F(ControlsTest, ThePadTurnsOnlyForDragsThatBeginOnTheRightSide) {
    pad->axisX.speed = 0.5f;
    Input::InjectTouchBegin(5, {300, 600});  // left, above the stick's area
    Frame();
    Input::InjectTouchMove(5, {340, 600});
    Frame();
    EXPECT_FLOAT_EQ(pad->axisX.axisValue, 0.0f);
    Input::InjectTouchEnd(5, {340, 600});

    Input::InjectTouchBegin(6, {1000, 300});
    Frame();
    EXPECT_FLOAT_EQ(pad->axisX.axisValue, 0.0f);  // the frame it began moves nothing
    Input::InjectTouchMove(6, {1030, 290});
    Frame();
    EXPECT_FLOAT_EQ(pad->axisX.axisValue, 30.0f);
    EXPECT_FLOAT_EQ(pad->axisX.axisSpeedValue, 15.0f);
    EXPECT_FLOAT_EQ(pad->axisY.axisValue, -10.0f);
    Frame();
    EXPECT_FLOAT_EQ(pad->axisX.axisValue, 0.0f);  // no movement this frame
    pad->SetActivated(false);
    Input::InjectTouchMove(6, {1100, 290});
    Frame();
    EXPECT_FLOAT_EQ(pad->axisX.axisValue, 0.0f);
}

TEST_F(ControlsTest, AFingerBelongsToOneControl) {
    EXPECT_TRUE(Joystick::ClaimFinger(7, stick));
    EXPECT_TRUE(Joystick::ClaimFinger(7, stick));
    EXPECT_FALSE(Joystick::ClaimFinger(7, pad));
    Joystick::ReleaseFinger(7, pad);  // not the owner: nothing happens
    EXPECT_TRUE(Joystick::IsFingerClaimed(7));
    Joystick::ReleaseAllFingers(stick);
    EXPECT_FALSE(Joystick::IsFingerClaimed(7));
}

}  // namespace
}  // namespace bulwark::test
