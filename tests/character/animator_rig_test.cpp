// The animator's parameters, layers and cross-fades, and the rig that poses a primitive model from it.

#include "CharacterScene.h"
#include "platform/character/CharacterRig.h"

namespace bulwark::test {
namespace {

class AnimatorTest : public CharacterScene {};

TEST_F(AnimatorTest, ParametersTriggersAndLayers) {
    // A bare animator is enough here: parameters and layers need neither a character nor a rig.
    Animator& a = *world.CreateObject("A").AddComponent<Animator>();
    a.SetBool("walk", true);
    a.SetFloat("speed", 2.5f);
    a.SetInteger("phase", 3);
    EXPECT_TRUE(a.GetBool("walk"));
    EXPECT_FLOAT_EQ(a.GetFloat("speed"), 2.5f);
    EXPECT_EQ(a.GetInteger("phase"), 3);
    // A name that was never set reads as false and isn't an error.
    EXPECT_FALSE(a.GetBool("unknown"));

    a.SetTrigger("exit");
    a.SetTrigger("exit");
    // Both calls are counted, yet a single consume clears them all: the first returns true, the
    // second false.
    EXPECT_EQ(a.TriggerCount("exit"), 2);
    EXPECT_TRUE(a.ConsumeTrigger("exit"));
    EXPECT_FALSE(a.ConsumeTrigger("exit"));
    a.SetTrigger("exit");
    a.ResetTrigger("exit");
    EXPECT_FALSE(a.GetTrigger("exit"));

    const int upper = a.AddLayer("Upper", 2.0f);
    EXPECT_EQ(a.GetLayerIndex("Upper"), upper);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(upper), 1.0f);  // weights are 0..1
    a.SetLayerWeight(upper, 0.25f);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(upper), 0.25f);
    // An unknown layer gives -1, so an index must be checked before it is used.
    EXPECT_EQ(a.GetLayerIndex("None"), -1);

    // A damped float closes in on its target without overshooting.
    float last = 0;
    // One second is ten times the damping time of 0.1, enough to come within 0.01 of the target.
    // Each value is compared with the one before, so a step backwards fails as well.
    for (int i = 0; i < 60; ++i) {
        a.SetFloat("blend", 1.0f, 0.1f, 1.0f / 60);
        EXPECT_GE(a.GetFloat("blend"), last);
        last = a.GetFloat("blend");
    }
    EXPECT_NEAR(last, 1.0f, 0.01f);
}

TEST_F(AnimatorTest, CrossFadeSwitchesTheCurrentStateWhenItCompletes) {
    Animator& a = *world.CreateObject("A").AddComponent<Animator>();
    a.Play("Idle");
    a.CrossFade("Run", 0.5f);
    EXPECT_TRUE(a.IsInTransition());
    // The old state stays current for the whole fade; code that asks for the name sees "Run" only
    // once the fade is over.
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
    a.Advance(0.25f);
    // 0.25 of 0.5 seconds is half way.
    EXPECT_NEAR(a.TransitionProgress(), 0.5f, 1e-4f);
    // The total is now 0.55 seconds, past the fade's 0.5, so this also covers a step that runs
    // beyond the end.
    a.Advance(0.3f);
    EXPECT_EQ(a.GetCurrentStateName(), "Run");
    EXPECT_FALSE(a.IsInTransition());
    // Fading back to the current state during a transition cancels it.
    a.CrossFade("Idle", 0.5f);
    // "Run" is still current here because the fade to "Idle" has not advanced, so no new fade is
    // needed to return to it.
    a.CrossFade("Run", 0.5f);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.GetCurrentStateName(), "Run");
}

// Poses a real character in three stages, standing, walking and aiming, so the rig is driven by
// what the controller tells the animator and not by parameters set by hand.
TEST_F(AnimatorTest, RigSwingsTheLimbsWhileWalkingAndPointsTheArmAtTheGoal) {
    RigidbodyCharacterController& ch = MakeCharacter();
    GameObject& model = ch.gameObject().CreateChild("Body");
    GameObject& hips = model.CreateChild("Hips");
    hips.transform().SetLocalPosition({0, 1, 0});
    GameObject& leftLeg = hips.CreateChild("LeftLeg");
    GameObject& rightLeg = hips.CreateChild("RightLeg");
    GameObject& rightArm = hips.CreateChild("RightArm");
    rightArm.transform().SetLocalPosition({0.4f, 0.5f, 0});
    auto* rig = model.AddComponent<CharacterRig>();
    rig->hips = &hips.transform();
    rig->leftLeg = &leftLeg.transform();
    rig->rightLeg = &rightLeg.transform();
    rig->rightArm = &rightArm.transform();
    // The rig reads its rest pose when it wakes; the bones were placed after, so wake it again.
    rig->Awake();

    Seconds(0.2f);
    EXPECT_LT(Quat::Angle(leftLeg.transform().localRotation(), Quat::Identity()), 1.0f);  // standing

    ch.SetInputVector({0, 1});
    // The swing passes through the middle, where the legs are together, so one sample could miss
    // it; the widest angle over a second is kept instead.
    float widest = 0;
    for (int i = 0; i < 60; ++i) {
        world.Step(1.0f / 60);
        widest = std::max(
            widest, Quat::Angle(leftLeg.transform().localRotation(), rightLeg.transform().localRotation()));
    }
    EXPECT_GT(widest, 40.0f);  // the legs swing opposite each other

    ch.SetInputVector({});
    ch.SetAim(true);
    // Taken from where the character stands after the walk, ahead and to the right, so the arm has
    // to turn to reach it.
    const Vec3 goal = ch.transform().position() + Vec3{5, 1.5f, 10};
    for (int i = 0; i < 60; ++i) {
        // The aim point is given again before every step, for a full second, to let the pose
        // settle.
        ch.SetAimPoint(goal);
        world.Step(1.0f / 60);
    }
    // The arm hangs along its own down axis, so turning that axis by the arm's rotation gives the
    // direction it points in. A dot product above 0.99 means within about 8 degrees of the goal.
    const Vec3 hang = rightArm.transform().rotation() * Vec3::Down();
    const Vec3 toGoal = (goal - rightArm.transform().position()).Normalized();
    EXPECT_GT(Vec3::Dot(hang, toGoal), 0.99f);
}

// Only the states the game names as flight pose the body as flying (legs trailing back).
TEST_F(AnimatorTest, RigFliesInTheStatesItIsToldMeanFlight) {
    struct Case {
        std::vector<std::string> flightStates;
        bool flies;
    };
    // The state played is "Glide.Loop", so the listed "Glide" has to match without the suffix, and
    // from any place in the list. With an empty list, or only "Hover", the same state must leave
    // the leg at rest.
    const Case cases[] = {{{"Glide"}, true}, {{"Hover", "Glide"}, true}, {{}, false}, {{"Hover"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flightStates.empty() ? std::string("none") : c.flightStates.front());
        GameObject& root = world.CreateObject("Flyer");
        Animator* animator = root.AddComponent<Animator>();
        GameObject& model = root.CreateChild("Body");
        GameObject& leg = model.CreateChild("LeftLeg");
        auto* rig = model.AddComponent<CharacterRig>();
        // Only this bone is set; the rig has to cope with the others being absent.
        rig->leftLeg = &leg.transform();
        rig->flightStates = c.flightStates;
        // Wakes the rig again now that its leg is assigned, so that the leg's rest pose is read.
        rig->Awake();
        animator->Play("Glide.Loop");
        Seconds(1.0f);
        // The leg was never rotated by the test, so its angle from identity is the bend added by
        // the rig.
        const float bend = Quat::Angle(leg.transform().localRotation(), Quat::Identity());
        if (c.flies)
            EXPECT_GT(bend, 15.0f);
        else
            EXPECT_LT(bend, 1.0f);
        // The flyer is removed and a frame stepped before the next case, so that each one starts
        // without the last one's objects.
        world.Destroy(&root);
        world.StepFrames(1);
    }
}

}  // namespace
}  // namespace bulwark::test
