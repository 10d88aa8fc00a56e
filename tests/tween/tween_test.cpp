// Tweens through a real World: timing on game and real time, single axes, calls by name, stopping,
// replacement, colours and fades, the typed library, and the ease curves at fixed points.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/tween/QuickTween.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

using namespace bulwark;

namespace {

// Receives calls by name from tweens.
class Receiver : public Component {
public:
    // Names are stored in call order, so comparing the whole vector checks the number and the
    // order of calls at once.
    std::vector<std::string> calls;
    std::vector<float> values;
    std::vector<Vec2> pairs;
    // Starts at -1, which no test passes, so the later 7 can only come from a DoneWith call.
    int lastArg = -1;
    GameObject* lastObject = nullptr;
    ui::CanvasGroup* lastGroup = nullptr;

    void Done() { calls.push_back("Done"); }
    void DoneWith(int n) {
        calls.push_back("DoneWith");
        lastArg = n;
    }
    void Started() { calls.push_back("Started"); }
    void TakeObject(GameObject* g) { lastObject = g; }
    void TakeGroup(ui::CanvasGroup* g) { lastGroup = g; }
    void UpdateScore(float v) { values.push_back(v); }
    void UpdatePair(Vec2 v) { pairs.push_back(v); }

    // Builds the table once, on the first call, from a copy of the base class's operations, so
    // names registered by Component stay reachable too. The strings here are the ones tests pass
    // under "oncomplete", "onstart" or "onupdate"; a method missing from the table can't be
    // reached by name.
    const NamedOps* GetNamedOps() const override {
        static const NamedOps ops = NamedOps(Component::GetNamedOps())
                                        .Add("Done", &Receiver::Done)
                                        .Add("DoneWith", &Receiver::DoneWith)
                                        .Add("Started", &Receiver::Started)
                                        .Add("TakeObject", &Receiver::TakeObject)
                                        .Add("TakeGroup", &Receiver::TakeGroup)
                                        .Add("UpdateScore", &Receiver::UpdateScore)
                                        .Add("UpdatePair", &Receiver::UpdatePair);
        return &ops;
    }
};

class TweenWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Log::ClearHistory();
        world = std::make_unique<World>();
    }
    // Frames of 1/60 s; returns how many until `done` held (or -1).
    template <class F>
    int FramesUntil(F done, int limit = 600) {
        // Steps before it asks, so the result counts the frame in which the condition came true,
        // and a condition that already holds still costs one frame and returns 1. The default
        // limit of 600 frames is 10 s of real time.
        for (int i = 1; i <= limit; ++i) {
            world->Step(kDt);
            if (done()) return i;
        }
        return -1;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(kDt);
    }
    static constexpr float kDt = 1.0f / 60.0f;
    std::unique_ptr<World> world;
};

}  // namespace

// At 1/60 s a frame, 0.5 s is 30 frames, split here into 15 to the halfway point and 15 more to
// the completion call.
TEST_F(TweenWorld, MoveTakesItsTimeOnGameTimeAndEndsExactly) {
    GameObject& g = world->CreateObject("Box");
    auto* r = g.AddComponent<Receiver>();
    Tween::MoveTo(g, TweenArgs::Hash("position", Vec3{60, 0, 0}, "time", 0.5f, "easetype", EaseType::linear,
                                     "oncomplete", "Done"));
    EXPECT_EQ(Tween::Count(g), 1);
    // 15 of 30 frames on a linear curve give 60 x 0.5 = 30.
    Frames(15);  // made between frames, it moves from the next frame on
    EXPECT_NEAR(g.transform().position().x, 30, 0.01f);
    int frames = FramesUntil([&] { return !r->calls.empty(); });
    EXPECT_EQ(frames, 15);
    // Compared exactly, without a tolerance: the last frame has to land on the target itself, not
    // on a value built from summed frame times.
    EXPECT_EQ(g.transform().position(), (Vec3{60, 0, 0}));
    EXPECT_EQ(r->calls, std::vector<std::string>{"Done"});
    EXPECT_EQ(Tween::Count(g), 0);

    // Half speed halves the progress; time scale 0 holds it.
    Tween::MoveTo(g, TweenArgs::Hash("x", 0.0f, "time", 1.0f, "easetype", "linear"));
    Time::SetTimeScale(0.5f);
    // 30 frames at half speed are 0.25 s of game time, a quarter of the tween, so x has gone from
    // 60 to 60 - 15 = 45.
    Frames(30);
    EXPECT_NEAR(g.transform().position().x, 45, 0.1f);
    Time::SetTimeScale(0);
    // The tween is still alive here with three quarters to go; 30 more frames add no game time, so
    // x has to stay at 45.
    Frames(30);
    EXPECT_NEAR(g.transform().position().x, 45, 0.1f);
}

// The scale is 0 before the tween is made, so it has to start, run and complete on real time
// alone.
TEST_F(TweenWorld, IgnoreTimeScaleRunsWhileThePauseHoldsGameTime) {
    Time::SetTimeScale(0);
    GameObject& popup = world->CreateObject("Popup");
    GameObject& controller = world->CreateObject("Controller");
    auto* r = controller.AddComponent<Receiver>();
    popup.transform().SetLocalPosition({0, 720, 0});
    // The popup has no Receiver. The completion is sent to the controller through
    // "oncompletetarget", and the integer 7 has to arrive as DoneWith's int argument.
    Tween::MoveTo(popup,
                  TweenArgs::Hash("x", 0.0f, "y", 0.0f, "z", 0.0f, "time", 0.4f, "ignoretimescale", true,
                                  "easetype", EaseType::easeInOutCubic, "islocal", true, "oncomplete",
                                  "DoneWith", "oncompletetarget", &controller, "oncompleteparams", 7));
    int frames = FramesUntil([&] { return !r->calls.empty(); });
    // 0.4 s x 60 = 24 frames, the same count as with game time running.
    EXPECT_EQ(frames, 24);
    EXPECT_EQ(popup.transform().localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(r->lastArg, 7);
    // Shows that game time really stood still, so the 24 frames above can't have come from it.
    EXPECT_EQ(world->time().time, 0.0);
}

TEST_F(TweenWorld, SingleAxisTargetsLeaveTheOtherAxesAlone) {
    GameObject& parent = world->CreateObject("Parent");
    // The parent's offset of 100 makes world and local x differ, so a tween that mixed up the two
    // spaces would miss its target below.
    parent.transform().SetPosition({100, 0, 0});
    GameObject& g = world->CreateObject("Panel", &parent.transform());
    g.transform().SetLocalPosition({5, 6, 7});
    Tween::MoveTo(g,
                  TweenArgs::Hash("y", -125.0f, "time", 0.2f, "islocal", true, "easetype", EaseType::linear));
    // 3 of the tween's 12 frames, so the outside change of x and z falls in the middle of the run.
    Frames(3);
    // Something else moves x and z meanwhile; the tween keeps to y.
    g.transform().SetLocalPosition({50, g.transform().localPosition().y, 70});
    // 20 frames outlast the 9 that remain. Had the tween written whole vectors from its start, x
    // and z would be back at 5 and 7.
    Frames(20);
    EXPECT_EQ(g.transform().localPosition(), (Vec3{50, -125, 70}));

    // World coordinates: x = 2 in the world whatever the parent.
    Tween::MoveTo(g, TweenArgs::Hash("x", 2.0f, "time", 0.1f));
    Frames(10);
    EXPECT_NEAR(g.transform().position().x, 2, 1e-4f);
    // World x of 2 under a parent at 100 is local 2 - 100 = -98. The local y from the first tween
    // has to survive the conversion between the spaces, hence the tolerance.
    EXPECT_NEAR(g.transform().localPosition().x, -98, 1e-3f);
    EXPECT_NEAR(g.transform().localPosition().y, -125, 1e-3f);

    Tween::ScaleTo(g, TweenArgs::Hash("z", 3.0f, "time", 0.1f));
    Frames(10);
    EXPECT_EQ(g.transform().localScale(), (Vec3{1, 1, 3}));
}

// Follows the three call points of a tween, start, update and completion, with object pointers,
// numbers, pairs and plain functions as what is called or passed.
TEST_F(TweenWorld, DelayStartAndUpdateCallsByName) {
    GameObject& g = world->CreateObject("Box");
    auto* r = g.AddComponent<Receiver>();
    auto* group = g.AddComponent<ui::CanvasGroup>();
    GameObject& other = world->CreateObject("Other");
    Tween::MoveTo(
        g, TweenArgs::Hash("x", 10.0f, "time", 0.1f, "delay", 0.25f, "onstart", "TakeObject", "onstartparams",
                           &other, "oncomplete", "TakeGroup", "oncompleteparams", group));
    // The delay of 0.25 s is 15 frames, so after 14 neither the start call nor any movement may
    // have happened.
    Frames(14);  // within the delay
    EXPECT_EQ(r->lastObject, nullptr);
    EXPECT_EQ(g.transform().position().x, 0);
    // Frame 17 is past the delay, so the start call has been made and has handed over the pointer
    // given as its parameter.
    Frames(3);
    EXPECT_EQ(r->lastObject, &other);
    // 24 frames in all, beyond the 15 of delay and the 6 of movement.
    Frames(7);
    EXPECT_EQ(r->lastGroup, group);
    EXPECT_EQ(g.transform().position().x, 10);

    // A value tween calls its update receiver with the current value each frame.
    Tween::ValueTo(g, TweenArgs::Hash("from", 0.0f, "to", 500.0f, "time", 2.0f, "onupdate", "UpdateScore",
                                      "easetype", EaseType::linear, "ignoretimescale", true));
    // 2 s are 120 frames; the 10 extra let the tween finish. It runs on real time, which passes at
    // the same rate here.
    Frames(130);
    ASSERT_GE(r->values.size(), 120u);
    // Index 59 is the 60th call, at 60/120 of the way: 500 x 0.5 = 250. One frame is worth about
    // 4.17, so the tolerance of 0.5 would expose a call that came a frame early or late.
    EXPECT_NEAR(r->values[59], 250, 0.5f);
    EXPECT_FLOAT_EQ(r->values.back(), 500);
    // A linear curve from 0 to 500 may not step back at any call, including the final one that
    // sets the end value.
    for (size_t i = 1; i < r->values.size(); ++i)
        EXPECT_GE(r->values[i], r->values[i - 1]);

    // Pairs of floats; the receiver named by the start target when no update target is given.
    GameObject& holder = world->CreateObject("Holder");
    // The holder has no Receiver of its own, so a pair can arrive in r only if the update call is
    // redirected to g.
    Tween::ValueTo(holder, TweenArgs::Hash("from", Vec2{0, 10}, "to", Vec2{1, 20}, "time", 0.1f, "onupdate",
                                           "UpdatePair", "onstarttarget", &g));
    Frames(8);
    ASSERT_FALSE(r->pairs.empty());
    EXPECT_EQ(r->pairs.back(), (Vec2{1, 20}));

    // Functions serve as calls too.
    int called = 0;
    // The lambda captures a local by reference, so `called` has to outlive the tween. 0.05 s is 3
    // frames, and the 5 run here end it within this scope.
    Tween::ScaleTo(g,
                   TweenArgs::Hash("scale", Vec3{2, 2, 2}, "time", 0.05f, "oncomplete", [&] { ++called; }));
    Frames(5);
    EXPECT_EQ(called, 1);
}

// Three ways for a tween to end early: by its given name, by its kind on one object, and by the
// destruction of its object. In none of them may "oncomplete" be called.
TEST_F(TweenWorld, StoppingByNameOrObjectSkipsTheCompletion) {
    GameObject& a = world->CreateObject("A");
    GameObject& b = world->CreateObject("B");
    auto* ra = a.AddComponent<Receiver>();
    auto* rb = b.AddComponent<Receiver>();
    Tween::MoveTo(a, TweenArgs::Hash("x", 1.0f, "time", 1.0f, "name", "slide", "oncomplete", "Done"));
    Tween::ScaleTo(b, TweenArgs::Hash("x", 2.0f, "time", 1.0f, "oncomplete", "Done"));
    Tween::RotateTo(b, TweenArgs::Hash("y", 90.0f, "time", 1.0f, "oncomplete", "Done"));
    Frames(5);
    Tween::StopByName("slide");
    // Stops only the scaling of b. Its rotation is of another kind and goes on, which leaves a
    // count of 1.
    Tween::Stop(b, "scale");
    EXPECT_EQ(Tween::Count(a), 0);
    EXPECT_EQ(Tween::Count(b), 1);
    // 75 frames in all, more than the 60 each tween would need, so a stopped tween that was
    // secretly still running would have reported by now.
    Frames(70);
    EXPECT_TRUE(ra->calls.empty());
    // Both of b's tweens name "Done", so a single entry means that the rotation completed and the
    // stopped scaling did not.
    EXPECT_EQ(rb->calls, std::vector<std::string>{"Done"});

    // A destroyed object's tween ends quietly.
    Tween::MoveTo(b, TweenArgs::Hash("x", 3.0f, "time", 0.5f, "oncomplete", "Done"));
    Frames(2);
    // Destroyed after 2 of the tween's 30 frames. From here on b and rb must not be used, so the
    // check below asks for the count without an object.
    world->Destroy(&b);
    Frames(40);
    EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenWorld, ANewTweenOfTheSameKindReplacesTheRunningOne) {
    GameObject& g = world->CreateObject("Popup");
    auto* r = g.AddComponent<Receiver>();
    // "Started" is wired to the completion here, as a mark that tells this tween's end from the
    // "Done" of its replacement.
    Tween::MoveTo(g, TweenArgs::Hash("y", 100.0f, "time", 0.4f, "oncomplete", "Started"));
    Tween::ScaleTo(g, TweenArgs::Hash("x", 2.0f, "time", 0.4f));
    Frames(5);
    Tween::MoveTo(g, TweenArgs::Hash("y", -100.0f, "time", 0.2f, "oncomplete", "Done"));
    // 40 frames outlast both the 12 of the new move and the 19 the old one had left, so either
    // completion would show in the list.
    Frames(40);
    EXPECT_EQ(r->calls, std::vector<std::string>{"Done"});
    EXPECT_NEAR(g.transform().position().y, -100, 1e-4f);
    EXPECT_EQ(g.transform().localScale().x, 2);  // another kind goes on
}

TEST_F(TweenWorld, FromAndByVariants) {
    GameObject& g = world->CreateObject("Box");
    g.transform().SetPosition({1, 2, 3});
    // Runs backwards from the usual: the given value is the start and the object's present y of 2
    // is the end. After 2 of 30 frames y is 10 - 8 x 2/30 = 9.47, hence the check for more than 9.
    Tween::MoveFrom(g, TweenArgs::Hash("y", 10.0f, "time", 0.5f, "easetype", EaseType::linear));
    Frames(2);
    EXPECT_GT(g.transform().position().y, 9);
    Frames(40);
    EXPECT_EQ(g.transform().position(), (Vec3{1, 2, 3}));

    // The amount is added to the position at the start: y goes from 2 to 3, while x and z have an
    // amount of 0 and stay.
    Tween::MoveBy(g, TweenArgs::Hash("amount", Vec3{0, 1, 0}, "time", 0.2f));
    Frames(15);
    EXPECT_EQ(g.transform().position(), (Vec3{1, 3, 3}));

    g.transform().SetEulerAngles({0, 350, 0});
    Tween::RotateTo(g, TweenArgs::Hash("y", 10.0f, "time", 0.2f, "easetype", EaseType::linear));
    // 7 of 12 frames along the 20 degree arc is 350 + 11.7, which reads as 1.7 degrees. Turning
    // the long way through 340 degrees would be near 152 and fail.
    Frames(7);
    float mid = g.transform().eulerAngles().y;
    EXPECT_TRUE(mid > 355 || mid < 5) << mid;  // the short way across 0
    Frames(10);
    EXPECT_NEAR(g.transform().eulerAngles().y, 10, 1e-3f);

    // The amount counts whole turns, not degrees: 0.25 x 360 = 90.
    Tween::RotateBy(g, TweenArgs::Hash("z", 0.25f, "time", 0.2f, "islocal", true));
    Frames(15);
    EXPECT_NEAR(g.transform().localEulerAngles().z, 90, 1e-2f);
}

TEST_F(TweenWorld, ColourAndFadeDriveGraphicsAndGroups) {
    GameObject& canvas = world->CreateObject("Canvas");
    canvas.AddComponent<ui::Canvas>();
    GameObject& panel = world->CreateObject("Panel", &canvas.transform());
    auto* back = panel.AddComponent<ui::Image>();
    GameObject& icon = world->CreateObject("Icon", &panel.transform());
    auto* front = icon.AddComponent<ui::Image>();
    // Red with half alpha differs from the panel's own colour, so a fade that copied one colour
    // over the whole subtree would show.
    front->SetColor({1, 0, 0, 0.5f});

    Tween::FadeTo(panel, TweenArgs::Hash("alpha", 0.0f, "time", 0.2f, "ignoretimescale", true));
    Frames(15);
    EXPECT_FLOAT_EQ(back->color().a, 0);
    EXPECT_EQ(front->color(), (Color{1, 0, 0, 0}));  // children too, their colours kept

    // Delay and duration add up to 0.25 s, 15 frames, within the 20 run here.
    Tween::ColorTo(icon, TweenArgs::Hash("color", Color{0, 1, 0, 1}, "time", 0.2f, "delay", 0.05f));
    Frames(20);
    EXPECT_EQ(front->color(), (Color{0, 1, 0, 1}));
    // Only the red channel is given; the end is the colour the image has now. After 1 of 12 frames
    // red is 1 - 1/12 = 0.917, just above the limit of 0.9.
    Tween::ColorFrom(icon, TweenArgs::Hash("r", 1.0f, "time", 0.2f, "easetype", EaseType::linear));
    Frames(1);
    EXPECT_GT(front->color().r, 0.9f);
    Frames(15);
    EXPECT_EQ(front->color(), (Color{0, 1, 0, 1}));

    // A canvas group takes the fade for the whole panel.
    auto* group = panel.AddComponent<ui::CanvasGroup>();
    Tween::FadeFrom(panel, TweenArgs::Hash("alpha", 0.0f, "time", 0.1f));
    Frames(2);
    EXPECT_LT(group->alpha, 1);
    Frames(10);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    // The image's own alpha is still 0 from the first fade, which shows that the tween drove the
    // group and left the graphic alone.
    EXPECT_FLOAT_EQ(back->color().a, 0);
}

// With the time scale at 0, tweens marked to ignore it have to finish while the unmarked move
// waits for the scale to return to 1.
TEST_F(TweenWorld, TypedTweensWithCompletionAndRealTime) {
    GameObject& g = world->CreateObject("Icon");
    auto* image = g.AddComponent<ui::Image>();
    Time::SetTimeScale(0);
    int done = 0;
    QuickTweenHandle h =
        QuickTween::Scale(g, Vec3{1.1f, 1.1f, 1.1f}, 0.5f).SetIgnoreTimeScale(true).SetOnComplete([&] {
            ++done;
        });
    QuickTween::Color(g, Color::Yellow(), 0.5f).SetIgnoreTimeScale(true);
    QuickTween::MoveLocalX(g, -280, 0.5f);  // game time: held by the pause
    EXPECT_TRUE(h.running());
    // 0.5 s is 30 frames; the extra one keeps float error in the summed time from holding back the
    // end.
    Frames(31);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(g.transform().localScale(), (Vec3{1.1f, 1.1f, 1.1f}));
    EXPECT_EQ(image->color(), Color::Yellow());
    EXPECT_EQ(g.transform().localPosition().x, 0);
    // The move has used none of its time so far, so it needs its full 30 frames from here.
    Time::SetTimeScale(1);
    Frames(31);
    EXPECT_EQ(g.transform().localPosition().x, -280);

    // There and back twice, then still.
    QuickTween::MoveBy(g, Vec3{0, 1, 0}, 0.1f).SetLoopPingPong(2);
    // 3 frames lie inside the first leg of 6, so the object still counts as tweening.
    Frames(3);
    EXPECT_TRUE(QuickTween::IsTweening(g));
    // Two trips there and back are four legs of 6 frames, 24 in all; 33 have passed by the end of
    // this step. The last leg leads back, so y ends at 0.
    Frames(30);
    EXPECT_FALSE(QuickTween::IsTweening(g));
    EXPECT_NEAR(g.transform().localPosition().y, 0, 1e-4f);

    std::vector<float> seen;
    // On the first of 6 frames the quadratic curve gives 10 x (1/6)² = 0.28, where a linear one
    // would give 1.67, so the check for less than 1 shows that the ease was applied.
    QuickTween::Value(g, 0, 10, 0.1f, [&](float v) { seen.push_back(v); }).SetEase(EaseType::easeInQuad);
    Frames(8);
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back(), 10);
    EXPECT_LT(seen.front(), 1);
}

// Keys are stored as "EaseType" and "Time" but read in lower case, so lookup has to ignore case.
// An ease may be given as a number, a name or the enum value, and the double 2.5 has to be
// readable as a float.
TEST_F(TweenWorld, TweenArgsReadEaseAndLoopInEveryForm) {
    TweenArgs a = TweenArgs::Hash("EaseType", 4, "b", "easeInBack", "c", EaseType::punch, "d", 99, "looptype",
                                  "pingPong", "Time", 2.5);
    // Numbers count from 0 in the order of the table in the Ease test below, where row 4 is
    // easeOutCubic.
    EXPECT_EQ(a.GetEase("easetype", EaseType::linear), EaseType::easeOutCubic);
    EXPECT_EQ(a.GetEase("b", EaseType::linear), EaseType::easeInBack);
    EXPECT_EQ(a.GetEase("c", EaseType::linear), EaseType::punch);
    // The result is the fallback passed to GetEase.
    EXPECT_EQ(a.GetEase("d", EaseType::linear), EaseType::linear);  // outside the numbering
    EXPECT_EQ(a.GetLoop("looptype"), LoopType::pingPong);
    EXPECT_FLOAT_EQ(a.GetFloat("time"), 2.5f);
    EXPECT_FALSE(a.Has("delay"));
}

TEST(Ease, CurvesAtFixedPoints) {
    // One curve's values from 0 to 1 at three points of its time. For easeInQuad they are 0.25² =
    // 0.0625, 0.5² = 0.25 and 0.75² = 0.5625. Back, elastic, spring and punch curves may leave the
    // range 0 to 1 on the way.
    struct Row {
        EaseType type;
        float quarter, half, threeQuarters;
    };
    // Penner's equations evaluated independently.
    const Row rows[] = {
        {EaseType::easeInQuad, 0.062500f, 0.250000f, 0.562500f},
        {EaseType::easeOutQuad, 0.437500f, 0.750000f, 0.937500f},
        {EaseType::easeInOutQuad, 0.125000f, 0.500000f, 0.875000f},
        {EaseType::easeInCubic, 0.015625f, 0.125000f, 0.421875f},
        {EaseType::easeOutCubic, 0.578125f, 0.875000f, 0.984375f},
        {EaseType::easeInOutCubic, 0.062500f, 0.500000f, 0.937500f},
        {EaseType::easeInQuart, 0.003906f, 0.062500f, 0.316406f},
        {EaseType::easeOutQuart, 0.683594f, 0.937500f, 0.996094f},
        {EaseType::easeInOutQuart, 0.031250f, 0.500000f, 0.968750f},
        {EaseType::easeInQuint, 0.000977f, 0.031250f, 0.237305f},
        {EaseType::easeOutQuint, 0.762695f, 0.968750f, 0.999023f},
        {EaseType::easeInOutQuint, 0.015625f, 0.500000f, 0.984375f},
        {EaseType::easeInSine, 0.076120f, 0.292893f, 0.617317f},
        {EaseType::easeOutSine, 0.382683f, 0.707107f, 0.923880f},
        {EaseType::easeInOutSine, 0.146447f, 0.500000f, 0.853553f},
        {EaseType::easeInExpo, 0.005524f, 0.031250f, 0.176777f},
        {EaseType::easeOutExpo, 0.823223f, 0.968750f, 0.994476f},
        {EaseType::easeInOutExpo, 0.015625f, 0.500000f, 0.984375f},
        {EaseType::easeInCirc, 0.031754f, 0.133975f, 0.338562f},
        {EaseType::easeOutCirc, 0.661438f, 0.866025f, 0.968246f},
        {EaseType::easeInOutCirc, 0.066987f, 0.500000f, 0.933013f},
        {EaseType::linear, 0.250000f, 0.500000f, 0.750000f},
        {EaseType::spring, 0.663337f, 1.051016f, 0.986345f},
        {EaseType::easeInBounce, 0.027344f, 0.234375f, 0.527344f},
        {EaseType::easeOutBounce, 0.472656f, 0.765625f, 0.972656f},
        {EaseType::easeInOutBounce, 0.117188f, 0.500000f, 0.882812f},
        {EaseType::easeInBack, -0.064137f, -0.087698f, 0.182590f},
        {EaseType::easeOutBack, 0.817410f, 1.087697f, 1.064137f},
        {EaseType::easeInOutBack, -0.099682f, 0.500000f, 1.099682f},
        {EaseType::easeInElastic, -0.005524f, -0.015625f, 0.088388f},
        {EaseType::easeOutElastic, 0.911612f, 1.015625f, 1.005524f},
        {EaseType::easeInOutElastic, 0.011969f, 0.500000f, 0.988031f},
        {EaseType::punch, -0.153093f, -0.027063f, 0.000000f},
    };
    // Stops the test when an ease type is added without a row here, so no curve can go unchecked.
    ASSERT_EQ(std::size(rows), static_cast<size_t>(kEaseTypeCount));
    for (const Row& r : rows) {
        // Adds the curve's name to any failure inside the loop, which would otherwise show only
        // numbers.
        SCOPED_TRACE(std::string(EaseTypeName(r.type)));
        EXPECT_NEAR(Ease01(r.type, 0.25f), r.quarter, 2e-5f);
        EXPECT_NEAR(Ease01(r.type, 0.5f), r.half, 2e-5f);
        EXPECT_NEAR(Ease01(r.type, 0.75f), r.threeQuarters, 2e-5f);
        // The tolerance is tight on purpose for the ends: the plain exponential formula gives
        // 2^-10, about 0.001, at time 0, and would fail, so the ends have to be exact.
        EXPECT_NEAR(Ease01(r.type, 0), 0, 1e-6f);
        // Punch swings out and comes back to its start, so it ends at 0 where the other curves end
        // at 1.
        EXPECT_FLOAT_EQ(Ease01(r.type, 1), r.type == EaseType::punch ? 0.0f : 1.0f);
        // Between other ends, scaled and offset.
        EXPECT_NEAR(Ease(r.type, 10, 30, 0.5f), 10 + 20 * r.half, 5e-4f);
        // Round trip through the text form, which also fails if two types share a name.
        EXPECT_EQ(EaseTypeFromName(EaseTypeName(r.type)), r.type);
    }
    EXPECT_EQ(EaseTypeFromNumber(6), EaseType::easeInQuart);
    // 33 types are numbered 0 to 32, so 33 is the first number outside and has to give no value.
    EXPECT_EQ(EaseTypeFromNumber(33), std::nullopt);
    EXPECT_EQ(EaseTypeFromName("EASEOUTCUBIC"), EaseType::easeOutCubic);
    EXPECT_EQ(EaseTypeFromName("bogus"), std::nullopt);
}
