// The tween service: real-time tweens with completion calls, and kinds outside their enumerations.
#include "ShellTestSupport.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/Image.h"
#include "shell/TweenController.h"

namespace bulwark::test {
namespace {

// Stands in for a component that tweens call by operation name. It records each call, so a test
// can check how often a completion arrived and which values were passed in what order.
struct Receiver : Component {
    int completions = 0;
    std::vector<float> values;
    void Done() { ++completions; }
    void OnValue(float v) { values.push_back(v); }
    const NamedOps* GetNamedOps() const override {
        // Built once and kept static, so the returned pointer stays valid after the call. It
        // starts from the base table, which keeps the operations that Component already offers.
        static const NamedOps ops = NamedOps(Component::GetNamedOps())
                                        .Add("Done", &Receiver::Done)
                                        .Add("OnValue", &Receiver::OnValue);
        return &ops;
    }
};

class TweenControllerTest : public ShellTest {};

TEST_F(TweenControllerTest, MoveTweenRunsToItsEndWhileTheTimeScaleIsZero) {
    World w;
    TweenRunner::Of(w);
    GameObject& o = w.CreateObject("Mover");
    Receiver* r = o.AddComponent<Receiver>();
    TweenController* tc = w.CreateObject("Tweens").AddComponent<TweenController>();
    // Stays at zero for the whole test, so both tweens below can finish only by running on real
    // time.
    Time::SetTimeScale(0);
    tc->MakeTween(MoveTween::MoveTo, &o, 10, 20, 30, 0.4f, EaseType::easeInOutCubic, true, "Done", &o, 0,
                  "slide");
    // 0.5 s outlasts the 0.4 s tween, so the position must equal the target exactly, and a
    // completion sent twice would show as a count of 2.
    w.StepSeconds(0.5f);
    EXPECT_EQ(o.transform().localPosition(), (Vec3{10, 20, 30}));
    EXPECT_EQ(r->completions, 1);

    // Without a completion target the call goes to the tween controller's object.
    tc->MakeTween(MoveTween::ScaleTo, &o, 2, 2, 2, 0.1f, EaseType::linear, false, "OnCompleteTween", nullptr,
                  0, "");
    w.StepSeconds(0.2f);
    EXPECT_EQ(o.transform().localScale(), (Vec3{2, 2, 2}));
    EXPECT_TRUE(Log::Contains("Tween Complete"));
}

TEST_F(TweenControllerTest, FadeAndColourRunDuringAPauseAndReportToTheController) {
    World w;
    TweenRunner& runner = TweenRunner::Of(w);
    GameObject& panel = w.CreateObject("Panel");
    ui::Image* image = panel.AddComponent<ui::Image>();
    GameObject& tweens = w.CreateObject("Tweens");
    TweenController* tc = tweens.AddComponent<TweenController>();
    // Sits on the controller's object, not on the panel: these overloads take no completion
    // target, so "Done" has to arrive here.
    Receiver* onController = tweens.AddComponent<Receiver>();
    Time::SetTimeScale(0);

    tc->MakeTween(FadeTween::FadeTo, &panel, 0.0f, 0.2f, "linear", "Done", 0, "fade");
    w.StepSeconds(0.3f);
    EXPECT_EQ(image->color().a, 0.0f);
    EXPECT_EQ(onController->completions, 1);

    // The colour tween waits 0.05 s before it starts.
    tc->MakeTween(Color{1, 0, 0, 1}, ColorTween::ColorTo, &panel, 0.2f, "linear", "Done", "tint");
    w.StepSeconds(0.02f);
    // Only 0.02 s of the 0.05 s wait has passed, so the image keeps the white with zero alpha that
    // the fade left, yet the runner already counts the waiting tween.
    EXPECT_EQ(image->color(), (Color{1, 1, 1, 0}));
    EXPECT_EQ(runner.CountOn(panel), 1);
    // Brings the total to 0.32 s, past the 0.25 s of wait and tween together.
    w.StepSeconds(0.3f);
    EXPECT_EQ(image->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(onController->completions, 2);
}

TEST_F(TweenControllerTest, KindsOutsideTheirEnumerations) {
    World w;
    TweenRunner& runner = TweenRunner::Of(w);
    GameObject& o = w.CreateObject("Target");
    TweenController* tc = w.CreateObject("Tweens").AddComponent<TweenController>();

    tc->MakeTween(static_cast<FadeTween>(7), &o, 0.0f, 0.2f, "linear", "", 0, "");
    // An unknown fade kind is logged and starts nothing, whereas the unknown move and colour kinds
    // below are logged and still start a tween.
    EXPECT_EQ(runner.CountOn(o), 0);
    EXPECT_TRUE(Log::Contains("tweenType 7 does not exist"));

    tc->MakeTween(static_cast<MoveTween>(9), &o, 5, 0, 0, 0.2f, EaseType::linear, false, "", nullptr, 0, "");
    EXPECT_EQ(runner.CountOn(o), 1);
    EXPECT_TRUE(Log::Contains("tweenType 9 does not exist"));
    w.StepSeconds(0.3f);
    EXPECT_EQ(o.transform().position().x, 5.0f);  // a move-to

    Log::ClearHistory();
    tc->MakeTween(Color{1, 0, 0, 1}, static_cast<ColorTween>(4), &o, 0.2f, "linear", "", "c");
    // The 0.2 s move ended within the 0.3 s stepped above, so the one tween counted here is the
    // colour tween.
    EXPECT_EQ(runner.CountOn(o), 1);
    EXPECT_TRUE(Log::Contains("tweenType 4 does not exist"));
}

TEST_F(TweenControllerTest, ValueTweenCallsTheUpdateOperationOnItsTarget) {
    World w;
    TweenRunner::Of(w);
    GameObject& o = w.CreateObject("Score");
    Receiver* r = o.AddComponent<Receiver>();
    TweenController* tc = w.CreateObject("Tweens").AddComponent<TweenController>();
    Time::SetTimeScale(0);
    tc->ValueTo(0.0f, 100.0f, 2.0f, "OnValue", &o);
    w.StepSeconds(2.2f);
    // Must stop the test when nothing was recorded, since back() on an empty vector is undefined.
    ASSERT_FALSE(r->values.empty());
    EXPECT_EQ(r->values.back(), 100.0f);
    // Compares each value with the one before it; repeats pass, and only a drop fails.
    for (size_t i = 1; i < r->values.size(); ++i)
        EXPECT_GE(r->values[i], r->values[i - 1]);
}

}  // namespace
}  // namespace bulwark::test
