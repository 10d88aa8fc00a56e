// The logical keys of PlayerInputController and the touch orbit of GameCamera.

#include "SuitScene.h"
#include "platform/core/Screen.h"
#include "player/GameCamera.h"
#include "player/KeepSameRotation.h"
#include "player/PlayerInputController.h"
#include "shell/AssetsController.h"
#include "shell/ButtonsController.h"

namespace bulwark::test {
namespace {

// Shared steps for the input tests: Make() supplies the component and Key() moves one key.
class InputTest : public SuitScene {
protected:
    // The component comes from the booted scene's "InGame" object, so it is in the state the boot
    // leaves it in. The checks are EXPECT because ASSERT returns without a value, which a function
    // returning a reference does not allow.
    PlayerInputController& Make() {
        Boot(0);
        GameObject* hud = world.Find("InGame");
        EXPECT_NE(hud, nullptr);
        auto* input = hud->GetComponent<PlayerInputController>();
        EXPECT_NE(input, nullptr);
        return *input;
    }
    // A frame runs after each change, so the component has had a tick to read the key before the
    // caller checks a flag.
    void Key(KeyCode key, bool down) {
        if (down)
            Input::InjectKeyDown(key);
        else
            Input::InjectKeyUp(key);
        Frame();
    }
};

TEST_F(InputTest, KeysSetFlagsOnlyWhileTheViewIsActiveAndAlwaysClearThem) {
    PlayerInputController& in = Make();
    // The interface-loaded event of the boot came before the suit's scene: the view waits for the next.
    if (in.playerInputViewIsActive) GTEST_SKIP() << "view already active";
    // Called directly, before any key goes down, so the release that follows also has to clear a
    // flag raised by another route than the keyboard.
    in.ButtonPressedActions(Keys::jump);
    Key(KeyCode::Space, true);
    Key(KeyCode::Space, false);
    EXPECT_FALSE(in.GetInput().jump);  // released while inactive: cleared
    Key(KeyCode::Space, true);
    EXPECT_FALSE(in.GetInput().jump);  // pressed while inactive: nothing
    Key(KeyCode::Space, false);

    AssetsController::TriggerInterfaceWasLoadedEvent(InterfacesName::InGameInterface);
    EXPECT_TRUE(in.playerInputViewIsActive);
    EXPECT_FALSE(in.waitingForInterface());
    // Pairs a key with a pointer to the UserInput field it drives, so one loop can read the right
    // flag through .* for each key.
    struct Case {
        KeyCode key;
        bool UserInput::*flag;
    };
    const Case cases[] = {
        {KeyCode::UpArrow, &UserInput::up},     {KeyCode::DownArrow, &UserInput::down},
        {KeyCode::LeftArrow, &UserInput::left}, {KeyCode::RightArrow, &UserInput::right},
        {KeyCode::Space, &UserInput::jump},     {KeyCode::LeftControl, &UserInput::special}};
    for (const Case& c : cases) {
        Key(c.key, true);
        EXPECT_TRUE(in.GetInput().*c.flag);
        Key(c.key, false);
        EXPECT_FALSE(in.GetInput().*c.flag);
    }
}

TEST_F(InputTest, TheHudButtonsByNameSetAndClearTheirFlags) {
    PlayerInputController& in = Make();
    AssetsController::TriggerInterfaceWasLoadedEvent(InterfacesName::InGameInterface);
    GameObject* jump = world.Find("JumpButton_InGameInterface");
    ASSERT_NE(jump, nullptr);
    ButtonsController::TriggerButtonPressed(jump);
    EXPECT_TRUE(in.GetInput().jump);
    ButtonsController::TriggerButtonUp(jump);
    EXPECT_FALSE(in.GetInput().jump);
    GameObject& other = world.CreateObject("FlyButton_Other");
    ButtonsController::TriggerButtonPressed(&other);
    const UserInput none{};
    // Compares the raw bytes of the struct with an empty one. This proves that the unknown button
    // name raised no flag at all, and a field added to UserInput later is covered too.
    EXPECT_EQ(std::memcmp(&in.input, &none, sizeof none), 0);
    in.ButtonPressedActions(static_cast<Keys>(42));  // no such key: nothing
}

TEST_F(InputTest, AListenerWaitingForTheInterfaceGoesWithTheDisable) {
    PlayerInputController& in = Make();
    ASSERT_TRUE(in.waitingForInterface());
    // Counted while the component is still waiting, so its own listener is included and the
    // disable must lower the count by exactly one.
    const size_t before = AssetsController::onInterfaceWasLoaded.Count();
    in.SetEnabled(false);
    EXPECT_FALSE(in.waitingForInterface());
    EXPECT_EQ(AssetsController::onInterfaceWasLoaded.Count(), before - 1);
    AssetsController::TriggerInterfaceWasLoadedEvent(InterfacesName::InGameInterface);
    EXPECT_FALSE(in.playerInputViewIsActive);  // a disabled component's view stays off

    in.SetEnabled(true);  // enabled again: it waits for the next interface
    EXPECT_TRUE(in.waitingForInterface());
    AssetsController::TriggerInterfaceWasLoadedEvent(InterfacesName::InGameInterface);
    EXPECT_TRUE(in.playerInputViewIsActive);

    world.Destroy(&in.gameObject());
    Frame();
    // The component has waited twice and been destroyed by now. The same count as after the first
    // disable shows that no listener was left behind or removed twice.
    EXPECT_EQ(AssetsController::onInterfaceWasLoaded.Count(), before - 1);
}

TEST_F(InputTest, AnInterfaceLoadedBeforeTheFirstFrameTickStillSwitchesTheViewOn) {
    Make();
    // A second component on a new object, with no Frame() between adding it and raising the event.
    // A subscription made in the first tick would come too late.
    GameObject& holder = world.CreateObject("LateInput");
    auto* in = holder.AddComponent<PlayerInputController>();
    // Enabled but not yet ticked: the event raised now must reach it.
    ASSERT_TRUE(in->waitingForInterface());
    AssetsController::TriggerInterfaceWasLoadedEvent(InterfacesName::InGameInterface);
    EXPECT_TRUE(in->playerInputViewIsActive);
    EXPECT_FALSE(in->waitingForInterface());
    Frame();
    EXPECT_TRUE(in->playerInputViewIsActive);
    EXPECT_EQ(in->buttonsController.Get(), GameController::current->GetButtonsController());
}

class GameCameraTest : public SuitScene {};

TEST_F(GameCameraTest, TouchesOnTheRightHalfTurnTwicePerFrameAndTheLeftHalfDoesNot) {
    PlayerControllerNew& suit = Boot(0);
    GameObject& holder = world.CreateObject("OrbitCamera");
    auto* cam = holder.AddComponent<GameCamera>();
    cam->pitchMinMax = {-10, 40};
    Frame();
    EXPECT_EQ(cam->target.Get(), &suit.transform());  // from the level's current player

    // The game runs at its own resolution; the halves are of that screen.
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Input::InjectTouchBegin(4, {0.2f * w, 0.5f * h});  // left half
    Frame();
    // The same 10 pixel drag as on the right half below, so the side of the screen is the
    // difference between the two results.
    Input::InjectTouchMove(4, {0.2f * w + 10, 0.5f * h});
    Frame();
    EXPECT_FLOAT_EQ(cam->yaw, 0);
    Input::InjectTouchEnd(4, {0.2f * w + 10, 0.5f * h});
    Frame();

    Input::InjectTouchBegin(5, {0.8f * w, 0.5f * h});
    Frame();
    Input::InjectTouchMove(5, {0.8f * w + 10, 0.5f * h});
    Frame();
    // 10 pixels x 10 x 1/60 s is 1.67 degrees for one turn; the final 2 is for the two turns per
    // frame.
    EXPECT_NEAR(cam->yaw, 10 * 10 / 60.0f * 2, 1e-3f);           // 3.33 degrees
    // At the yaw's rate 150 pixels would give 50 degrees, past the limit of 40 set above, so the
    // expected value comes from the clamp. The x stays put to leave the yaw alone.
    Input::InjectTouchMove(5, {0.8f * w + 10, 0.5f * h - 150});  // a long drag down: pitch to its limit
    Frame();
    EXPECT_FLOAT_EQ(cam->pitch, 40);
    // The finger is still down but no longer moves, so the yaw holds while the smoothed rotation
    // catches up.
    Seconds(1.0f);
    // Smoothed to the goal; behind the target; the suit turned to the yaw.
    EXPECT_NEAR(cam->currentRotation.y, cam->yaw, 0.05f);
    EXPECT_NEAR(Vec3::Distance(holder.transform().position(), suit.transform().position()),
                cam->dstFromTarget, 1e-3f);
    EXPECT_NEAR(suit.transform().eulerAngles().y, cam->yaw, 0.05f);
}

TEST_F(GameCameraTest, ALabelKeepsTurnedLikeTheMainCamera) {
    Boot(0);
    Camera& cam = FreezeCamera({0, 5, -10}, {20, 35, 0});
    GameObject& label = world.CreateObject("Label");
    label.AddComponent<KeepSameRotation>();
    Frame();
    EXPECT_NEAR(Quat::Angle(label.transform().rotation(), cam.transform().rotation()), 0, 1e-3f);
    // A second, quite different rotation shows that the label keeps following and did not copy the
    // camera once. The angle between quaternions is compared because Euler angles can name one
    // rotation in several ways, such as 200 and -160.
    cam.transform().SetEulerAngles({-10, 200, 0});
    Frame();
    EXPECT_NEAR(Quat::Angle(label.transform().rotation(), cam.transform().rotation()), 0, 1e-3f);
}

}  // namespace
}  // namespace bulwark::test
