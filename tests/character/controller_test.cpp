// The rigid-body character through the real physics world: walking relative to the camera, speed by
// root motion, turning by movement type, the ground check, jumping and falling, and the ability list.

#include "CharacterScene.h"
#include "platform/character/Ability.h"

namespace bulwark::test {
namespace {

Vec3 Planar(Vec3 v) {
    return {v.x, 0, v.z};
}

class ControllerTest : public CharacterScene {};

TEST_F(ControllerTest, WalksRelativeToTheCameraAtTheRootMotionSpeed) {
    struct Case {
        float cameraYaw;
        Vec2 stick;
        Vec3 expectedDirection;
    };
    const Case cases[] = {
        {0, {0, 1}, {0, 0, 1}},
        {90, {0, 1}, {1, 0, 0}},
        {90, {1, 0}, {0, 0, -1}},
        {180, {-1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cameraYaw);
        RigidbodyCharacterController& ch = MakeCharacter({0, 0.02f, 0});
        ch.moveSpeed = 4;
        ch.SetRootMotionSpeedMultiplier(1.5f);
        camera->SetEulerAngles({20, c.cameraYaw, 0});
        Seconds(0.3f);
        const Vec3 start = ch.transform().position();
        ch.SetInputVector(c.stick);
        Seconds(1.0f);
        ch.SetInputVector({});
        const Vec3 moved = Planar(ch.transform().position() - start);
        EXPECT_GT(Vec3::Dot(moved.Normalized(), c.expectedDirection), 0.99f);
        // Full speed 6 units/s after a ramp of 0.25 s (acceleration 24), which costs 0.75 units.
        EXPECT_GT(ch.velocity().Length(), 5.5f);
        EXPECT_NEAR(moved.Length(), 5.25f, 0.15f);
        world.DestroyImmediate(&ch.gameObject());
    }
}

TEST_F(ControllerTest, WithRootMotionOffTheMotorSpeedApplies) {
    RigidbodyCharacterController& ch = MakeCharacter();
    ch.moveSpeed = 4;
    ch.motorSpeed = 2;
    ch.SetRootMotionSpeedMultiplier(3);
    ch.SetUseRootMotion(false);
    EXPECT_FALSE(ch.animator()->applyRootMotion);
    ch.SetInputVector({0, 1});
    Seconds(1.0f);
    EXPECT_NEAR(Planar(ch.velocity()).Length(), 2.0f, 0.05f);
}

TEST_F(ControllerTest, CombatFacesTheCameraWhileMovingAdventureFacesTheWalk) {
    RigidbodyCharacterController& ch = MakeCharacter();
    camera->SetEulerAngles({10, 90, 0});
    ch.SetInputVector({0, -1});  // walking back towards the camera
    Seconds(1.0f);
    EXPECT_EQ(ch.movementType(), MovementType::Combat);
    EXPECT_GT(Vec3::Dot(ch.transform().forward(), {1, 0, 0}), 0.99f);  // strafes, faces the view

    ch.SetMovementType(MovementType::Adventure);
    Seconds(1.0f);
    EXPECT_GT(Vec3::Dot(ch.transform().forward(), {-1, 0, 0}), 0.99f);  // turns to the walk

    ch.SetInputVector({});
    ch.SetAim(true);  // aiming faces the view in any movement type
    Seconds(1.0f);
    EXPECT_GT(Vec3::Dot(ch.transform().forward(), {1, 0, 0}), 0.99f);
}

TEST_F(ControllerTest, JumpLeavesTheGroundAndEndsOnLanding) {
    RigidbodyCharacterController& ch = MakeCharacter();
    Seconds(0.3f);
    ASSERT_TRUE(ch.grounded());
    Ability* jump = ch.AbilityAt(0);
    Ability* fall = ch.AbilityAt(2);

    Input::InjectKeyDown(KeyCode::Space);
    world.Step(1.0f / 60);
    Input::InjectKeyUp(KeyCode::Space);
    EXPECT_TRUE(jump->IsActive());
    float highest = 0;
    bool fellWhileAirborne = false;
    for (int i = 0; i < 120; ++i) {
        world.Step(1.0f / 60);
        highest = std::max(highest, ch.transform().position().y);
        fellWhileAirborne |= fall->IsActive();
    }
    // v^2 / 2g with 6 units/s: about 1.8 units.
    EXPECT_NEAR(highest, 1.8f, 0.25f);
    EXPECT_TRUE(fellWhileAirborne);
    EXPECT_TRUE(ch.grounded());
    EXPECT_FALSE(jump->IsActive());
    EXPECT_FALSE(fall->IsActive());
    EXPECT_EQ(ch.animator()->GetCurrentStateName(0), "Movement");
}

// An ability that records its calls and wants its own state on the base layer.
class Recorder : public Ability {
public:
    std::vector<std::string>* log = nullptr;
    bool allowStop = true;
    std::string state = "Recorder.State";
    void StartAbility() override {
        Ability::StartAbility();
        log->push_back("start");
    }
    void AbilityStopped() override {
        Ability::AbilityStopped();
        log->push_back("stopped");
    }
    std::string GetDestinationState(int layer) const override { return layer == 0 ? state : ""; }
    bool CanStopAbility() const override { return allowStop; }
};

TEST_F(ControllerTest, AbilityListStartsAndStopsByTheRules) {
    RigidbodyCharacterController& ch = MakeCharacter();
    std::vector<std::string> log;
    auto* a = ch.gameObject().AddComponent<Recorder>();
    a->log = &log;
    ch.AddAbility(nullptr);  // an empty slot is allowed
    ch.AddAbility(a);
    EXPECT_EQ(a->Index(), 4);
    EXPECT_FALSE(ch.TryStartAbility(3));

    EXPECT_TRUE(ch.TryStartAbility(4));
    EXPECT_FALSE(ch.TryStartAbility(4));  // already active: no second start
    ch.StartAbility(a);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(ch.IsActive(4));

    a->allowStop = false;
    EXPECT_FALSE(ch.TryStopAbility(4));
    EXPECT_TRUE(ch.IsActive(4));
    ch.StopAbility(4);  // forced
    EXPECT_FALSE(ch.IsActive(4));
    EXPECT_EQ(log, (std::vector<std::string>{"start", "stopped"}));
}

// An ability keeps a weak handle to its controller: once the controller is gone, the ability neither
// reaches it nor calls it when it is destroyed itself while active.
TEST_F(ControllerTest, AnAbilityOutlivingItsControllerDoesNotReachIt) {
    RigidbodyCharacterController& ch = MakeCharacter();
    std::vector<std::string> log;
    auto* a = ch.gameObject().AddComponent<Recorder>();
    a->log = &log;
    ch.AddAbility(a);
    ASSERT_TRUE(ch.TryStartAbility(a));
    EXPECT_EQ(a->controller(), &ch);

    world.Destroy(&ch);
    world.Step(1.0f / 60);
    EXPECT_EQ(a->controller(), nullptr);
    EXPECT_NE(a->animator(), nullptr) << "falls back to the object's own animator";
    world.Destroy(a);
    world.Step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
}

TEST_F(ControllerTest, TimedStopRuleEndsTheAbilityAfterItsDuration) {
    RigidbodyCharacterController& ch = MakeCharacter();
    std::vector<std::string> log;
    auto* a = ch.gameObject().AddComponent<Recorder>();
    a->log = &log;
    a->stopType = AbilityStopType::Timed;
    a->stopDuration = 1.0f;
    ch.AddAbility(a);
    ch.StartAbility(a);
    Seconds(0.9f);
    EXPECT_TRUE(a->IsActive());
    Seconds(0.2f);
    EXPECT_FALSE(a->IsActive());
}

TEST_F(ControllerTest, AnimatorControlLastsUntilTheCrossFadeOutEnds) {
    RigidbodyCharacterController& ch = MakeCharacter();
    std::vector<std::string> log;
    auto* a = ch.gameObject().AddComponent<Recorder>();
    a->log = &log;
    a->transitionDuration = 0.4f;
    ch.AddAbility(a);
    world.Step(1.0f / 60);
    ch.StartAbility(a);
    EXPECT_FALSE(a->HasAnimatorControl());  // still fading in
    Seconds(0.45f);
    EXPECT_TRUE(a->HasAnimatorControl());
    EXPECT_EQ(ch.animator()->GetCurrentStateName(0), "Recorder.State");

    ch.StopAbility(a);
    EXPECT_TRUE(a->HasAnimatorControl());  // the pose is still on while it fades out
    Seconds(0.3f);
    EXPECT_TRUE(a->HasAnimatorControl());
    Seconds(0.15f);
    EXPECT_FALSE(a->HasAnimatorControl());
    EXPECT_EQ(ch.animator()->GetCurrentStateName(0), "Movement");
}

TEST_F(ControllerTest, CoverStartsOnlyBesideACoverObstacleAndFacesIt) {
    RigidbodyCharacterController& ch = MakeCharacter({0, 0.02f, 0});
    Ability* cover = ch.AbilityAt(1);
    Seconds(0.2f);
    EXPECT_FALSE(ch.TryStartAbility(1));  // nothing on the cover layer nearby

    AddBox({1.2f, 0.75f, 0}, {1, 1.5f, 4}, "Cover", "Cover");
    Seconds(0.1f);
    EXPECT_TRUE(ch.TryStartAbility(1));
    ch.SetInputVector({0, 1});
    Seconds(1.0f);
    // In cover the character stays put and turns to the obstacle.
    EXPECT_LT(Planar(ch.transform().position()).Length(), 0.05f);
    EXPECT_GT(Vec3::Dot(ch.transform().forward(), {1, 0, 0}), 0.99f);
    EXPECT_TRUE(cover->HasAnimatorControl());
    EXPECT_EQ(ch.animator()->GetCurrentStateName(1), "Cover.Idle");
}

}  // namespace
}  // namespace bulwark::test
