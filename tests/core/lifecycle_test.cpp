// Pins the lifecycle order that World.h documents; later subsystems depend on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/storage/Resources.h"

using namespace bulwark;

namespace {

// Drives a World frame by frame and compares the order of component hooks, routines, delayed
// calls, scene loads and destruction with exact expected lists. Probe components append their
// label and the hook's name to one shared static trace, which the fixture empties before each of
// its tests and which tests clear again to isolate the step they look at. Small components
// declared inside the tests count calls, run coroutines or change other objects in the middle of a
// frame. The last two tests leave the trace aside and look at fixed-step accounting and transform
// poses.
std::vector<std::string>& Trace() {
    static std::vector<std::string> t;
    return t;
}

// Records each hook it receives as "label.Hook", so a single list comparison checks which object
// ran, what ran and in what order. Probes with the same label can't be told apart in the trace.
class Probe : public Component {
public:
    explicit Probe(std::string l = "p") : label(std::move(l)) {}
    std::string label;
    void Awake() override { Trace().push_back(label + ".Awake"); }
    void OnEnable() override { Trace().push_back(label + ".OnEnable"); }
    void Start() override { Trace().push_back(label + ".Start"); }
    void Update() override { Trace().push_back(label + ".Update"); }
    void FixedUpdate() override { Trace().push_back(label + ".FixedUpdate"); }
    void LateUpdate() override { Trace().push_back(label + ".LateUpdate"); }
    void OnDisable() override { Trace().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Trace().push_back(label + ".OnDestroy"); }

    void Ping() { Trace().push_back(label + ".Ping"); }
    void Count(int n) { Trace().push_back(label + ".Count" + std::to_string(n)); }
    // Copies the base class's table and adds Ping and Count, which lets Invoke and SendMessage
    // reach them by name. The table is built on the first call and shared by all probes; it holds
    // member pointers, not an instance.
    const NamedOps* GetNamedOps() const override {
        static const NamedOps ops =
            NamedOps(Component::GetNamedOps()).Add("Ping", &Probe::Ping).Add("Count", &Probe::Count);
        return &ops;
    }
};

// Drops entries that contain `hook` anywhere: "Update" also removes FixedUpdate and LateUpdate,
// and passing a label removes that object's entries.
std::vector<std::string> Without(const std::vector<std::string>& in, const std::string& hook) {
    std::vector<std::string> out;
    for (const auto& s : in)
        if (s.find(hook) == std::string::npos) out.push_back(s);
    return out;
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { Trace().clear(); }
};

}  // namespace

TEST_F(LifecycleTest, AddComponentAwakesAndEnablesAtOnceThenStartsBeforeFirstUpdate) {
    World w;
    GameObject& o = w.CreateObject("o");
    o.AddComponent<Probe>();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    Trace().clear();
    // 0.02 s is exactly one fixed step, which is why FixedUpdate shows up once in this frame.
    w.Step(0.02f);
    // Start comes before the first fixed step and the first update.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, TemplateCopyBuildsWholeTreeBeforeAwakeAndNamesClone) {
    World w;
    Template t{"Crate", [](GameObject& root) {
                   // Outside a template AddComponent awakes the probe at once, with whatever label
                   // it has. While the copy is being built no hook has run yet, so the label
                   // assigned here is the one Awake records.
                   root.AddComponent<Probe>()->label = "root";
                   GameObject& child = root.CreateChild("Lid");
                   child.AddComponent<Probe>()->label = "lid";
                   // Designer fields are set before Awake sees them.
                   EXPECT_TRUE(Trace().empty());
               }};
    GameObject* copy = w.Instantiate(t);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Crate(Clone)");
    EXPECT_EQ(copy->transform().GetChild(0)->gameObject().name(), "Lid");
    // Each object gets its Awake and OnEnable as a pair, parent before child, rather than all the
    // Awakes first.
    EXPECT_EQ(Trace(),
              (std::vector<std::string>{"root.Awake", "root.OnEnable", "lid.Awake", "lid.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveTemplateAwakesOnFirstActivation) {
    World w;
    Template t{"Shot", [](GameObject& root) {
                   root.AddComponent<Probe>();
                   // Switching the root off inside the builder puts off Awake as well as OnEnable
                   // until the copy is first activated.
                   root.SetActive(false);
               }};
    GameObject* copy = w.Instantiate(t);
    EXPECT_TRUE(Trace().empty());
    EXPECT_FALSE(copy->activeInHierarchy());
    copy->SetActive(true);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    Trace().clear();
    copy->SetActive(false);
    copy->SetActive(true);
    // Awake runs once; enable/disable pair on every switch.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"p.OnDisable", "p.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateGetFirstUpdateNextFrame) {
    struct Spawner : Component {
        bool spawned = false;
        void Update() override {
            // Without the flag the second step would create another object and its entries would
            // spoil the expected trace.
            if (spawned) return;
            spawned = true;
            // The probe is added in the middle of the Update walk: it awakes and enables here, but
            // its Start, and with it its Update, waits for the next frame.
            world().CreateObject("late").AddComponent<Probe>("late");
        }
    };
    World w;
    w.CreateObject("s").AddComponent<Spawner>();
    w.Step(0.005f);  // too short for a fixed step
    EXPECT_EQ(Trace(), (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    Trace().clear();
    // 0.005 s and 0.015 s add up to one fixed step of 0.02 s, so this frame has a FixedUpdate and
    // it must still come after Start.
    w.Step(0.015f);
    EXPECT_EQ(Trace(),
              (std::vector<std::string>{"late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsHooksAndStartsWhenEnabled) {
    World w;
    GameObject& o = w.CreateObject("o");
    Probe* p = o.AddComponent<Probe>();
    // Disabled before its first frame, the probe is still owed its Start: the step gives it
    // nothing, and the first frame after enabling brings Start ahead of Update.
    p->SetEnabled(false);
    w.Step(0.005f);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.OnDisable"}));
    Trace().clear();
    p->SetEnabled(true);
    w.Step(0.005f);
    // The two steps make 0.01 s together, short of a fixed step, hence no FixedUpdate in the list.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, DeferredDestroyRunsHooksAtFrameEndChildrenFirstAndClearsRefs) {
    World w;
    GameObject& parent = w.CreateObject("parent");
    parent.AddComponent<Probe>()->label = "parent";
    GameObject& child = parent.CreateChild("child");
    child.AddComponent<Probe>()->label = "child";
    // A Ref turns false once its object is gone, so the test can ask about a destroyed object
    // without touching a dangling pointer.
    Ref<GameObject> parentRef(&parent), childRef(&child);
    w.Step(0.01f);
    Trace().clear();

    w.Destroy(&parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    w.Step(0.01f);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    // Update entries are filtered out so that only the teardown is compared: the child's OnDisable
    // and OnDestroy are both done before the parent's begin.
    EXPECT_EQ(Without(Trace(), "Update"), (std::vector<std::string>{"child.OnDisable", "child.OnDestroy",
                                                                    "parent.OnDisable", "parent.OnDestroy"}));
    EXPECT_EQ(w.Find("parent"), nullptr);
}

TEST_F(LifecycleTest, DestroyAfterDelayUsesGameTime) {
    World w;
    GameObject& o = w.CreateObject("o");
    Ref<GameObject> ref(&o);
    // The delay is one second of game time: 0.5 s count, the 2 s at scale zero do not, and the
    // last 0.6 s bring the total to 1.1 s.
    w.Destroy(&o, 1.0f);
    w.StepSeconds(0.5f);
    EXPECT_TRUE(ref);
    w.time().timeScale = 0;
    w.StepSeconds(2.0f);
    EXPECT_TRUE(ref) << "a paused game must not advance timed destruction";
    w.time().timeScale = 1;
    w.StepSeconds(0.6f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyImmediateRunsHooksAtOnce) {
    World w;
    GameObject& o = w.CreateObject("o");
    o.AddComponent<Probe>();
    Ref<GameObject> ref(&o);
    Trace().clear();
    // No step is needed here: the hooks have run and the Ref is empty by the time the call
    // returns.
    w.DestroyImmediate(&o);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
    // Walks the world once more after the removal. No expectation follows, so only a crash or a
    // sanitizer report would show up here.
    w.Step(0.01f);
}

// An object with thousands of children: children go first in sibling order (each one's own child before
// it), then the parent; a child that a sibling's hook moves elsewhere still goes with its old parent, and
// the new parent's list lets go of it.
TEST_F(LifecycleTest, DestroyingAWideHierarchyGoesChildrenFirstInSiblingOrder) {
    // Reparents another object from inside its own OnDestroy, which changes the child lists while
    // the hierarchy is being taken down.
    class Mover : public Component {
    public:
        Transform* moved = nullptr;
        Transform* to = nullptr;
        void OnDestroy() override { moved->SetParent(to); }
    };
    World w;
    GameObject& outside = w.CreateObject("outside");
    GameObject& root = w.CreateObject("root");
    root.AddComponent<Probe>("root");
    constexpr int kChildren = 5000;
    std::vector<Ref<GameObject>> refs;
    for (int i = 0; i < kChildren; ++i) {
        GameObject& child = root.CreateChild("child");
        child.AddComponent<Probe>("c" + std::to_string(i));
        refs.emplace_back(&child);
        // Children 0, 1000, 2000, 3000 and 4000 get one grandchild each, labelled with its
        // parent's number.
        if (i % 1000 == 0) child.CreateChild("grandchild").AddComponent<Probe>("g" + std::to_string(i));
    }
    // The mover sits on child 0 and moves child 1, the very next sibling, so the list changes just
    // ahead of the point the destruction has reached.
    auto* mover = refs[0]->AddComponent<Mover>();
    mover->moved = &refs[1]->transform();
    mover->to = &outside.transform();
    Ref<GameObject> rootRef(&root);
    w.Step(0.01f);
    const size_t before = w.ObjectCount();
    Trace().clear();

    w.Destroy(&root);
    w.Step(0.01f);

    std::vector<std::string> expected;
    // The expected list begins g0, c0, c1, c2: a grandchild comes right before its own parent, and
    // c1 keeps its place although it has been moved to another parent.
    for (int i = 0; i < kChildren; ++i) {
        if (i % 1000 == 0) expected.push_back("g" + std::to_string(i) + ".OnDestroy");
        expected.push_back("c" + std::to_string(i) + ".OnDestroy");
    }
    expected.push_back("root.OnDestroy");
    std::vector<std::string> destroys;
    for (const std::string& s : Trace())
        if (s.ends_with(".OnDestroy")) destroys.push_back(s);
    EXPECT_EQ(destroys, expected);
    EXPECT_FALSE(rootRef);
    EXPECT_TRUE(std::none_of(refs.begin(), refs.end(), [](const Ref<GameObject>& r) { return bool(r); }));
    EXPECT_EQ(outside.transform().childCount(), 0);
    // Gone are the root, the 5000 children and 5000 / 1000 = 5 grandchildren, 5006 objects in all;
    // `outside` stays.
    EXPECT_EQ(w.ObjectCount(), before - 1 - kChildren - kChildren / 1000);
    EXPECT_EQ(w.Find("child"), nullptr);
}

TEST_F(LifecycleTest, DeactivationStopsRoutinesButNotDelayedCalls) {
    struct Runner : Probe {
        int ticks = 0;
        // The first pass runs inside StartCoroutine and each later one takes a frame, so ticks is
        // one more than the number of frames stepped while the routine lives: 1 + 3 = 4 below.
        Routine Loop() {
            for (;;) {
                ++ticks;
                co_await Wait::NextFrame();
            }
        }
    };
    World w;
    GameObject& o = w.CreateObject("o");
    Runner* r = o.AddComponent<Runner>();
    r->StartCoroutine(r->Loop());
    // The call must still be pending when the object is switched off, so the three frames before
    // that have to stay shorter than 0.5 s together.
    r->Invoke("Ping", 0.5f);
    EXPECT_EQ(r->ticks, 1);  // runs at once up to its first wait
    w.StepFrames(3);
    EXPECT_EQ(r->ticks, 4);
    o.SetActive(false);
    EXPECT_EQ(w.RunningRoutineCount(), 0u);
    Trace().clear();
    w.StepSeconds(1.0f);
    EXPECT_EQ(r->ticks, 4);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"p.Ping"})) << "the delayed call survives deactivation";
    o.SetActive(true);
    w.StepFrames(3);
    EXPECT_EQ(r->ticks, 4) << "a stopped routine does not come back on reactivation";
}

TEST_F(LifecycleTest, DisablingAComponentKeepsItsRoutines) {
    struct Runner : Component {
        int ticks = 0;
        Routine Loop() {
            for (;;) {
                ++ticks;
                co_await Wait::NextFrame();
            }
        }
    };
    World w;
    Runner* r = w.CreateObject("o").AddComponent<Runner>();
    r->StartCoroutine(r->Loop());
    // Disabling the component, unlike deactivating its object, leaves the routine running: one
    // pass at the start and two frames give three ticks.
    r->SetEnabled(false);
    w.StepFrames(2);
    EXPECT_EQ(r->ticks, 3);
}

TEST_F(LifecycleTest, RoutineWaitsFollowTheirClocks) {
    struct Waiter : Component {
        std::vector<std::string> log;
        bool flag = false;
        // Goes through game seconds, real seconds, a condition and a nested routine in turn. Each
        // log entry marks that the wait before it is over, so the log's length tells where the
        // routine stands.
        Routine Seq() {
            co_await Wait::Seconds(0.5f);
            // Game time in hundredths of a second, rounded by adding a half before the cut: 0.5 s
            // gives 50.5 and so "50".
            log.push_back("seconds@" + std::to_string(static_cast<int>(Time::time() * 100 + 0.5)));
            co_await Wait::RealSeconds(0.25f);
            log.push_back("real");
            co_await Wait::Until([this] { return flag; });
            log.push_back("until");
            // Awaiting another routine holds this one until that one has finished, so
            // "after-child" can't come before "child".
            co_await Child();
            log.push_back("after-child");
        }
        Routine Child() {
            co_await Wait::NextFrame();
            log.push_back("child");
        }
    };
    World w;
    Waiter* c = w.CreateObject("o").AddComponent<Waiter>();
    c->StartCoroutine(c->Seq());
    const float dt = 1.0f / 64;  // exact in binary, so 32 frames are exactly 0.5 s
    // 31 frames make 31 / 64 = 0.484375 s, just short of the wait, so nothing may be logged until
    // the 32nd.
    w.StepFrames(31, dt);
    EXPECT_TRUE(c->log.empty());
    w.StepFrames(1, dt);
    ASSERT_EQ(c->log.size(), 1u);
    EXPECT_EQ(c->log[0], "seconds@50");
    // Real-time waits run while the game is paused.
    w.time().timeScale = 0;
    // 0.3 s of real time outlasts the 0.25 s wait. The condition after it is still false, so the
    // log stops at two entries, also through the three frames that follow.
    w.StepSeconds(0.3f, 0.01f);
    ASSERT_EQ(c->log.size(), 2u);
    w.time().timeScale = 1;
    w.StepFrames(3);
    EXPECT_EQ(c->log.size(), 2u);
    c->flag = true;
    // The flag was set between frames, and a single frame is enough for the condition to be seen
    // as true.
    w.StepFrames(1);
    EXPECT_EQ(c->log.back(), "until");
    w.StepFrames(3);
    EXPECT_EQ(c->log, (std::vector<std::string>{"seconds@50", "real", "until", "child", "after-child"}));
}

TEST_F(LifecycleTest, GameTimeWaitsFreezeWhileTimeScaleIsZero) {
    struct Waiter : Component {
        bool done = false;
        Routine Seq() {
            co_await Wait::Seconds(0.1f);
            done = true;
        }
    };
    World w;
    Waiter* c = w.CreateObject("o").AddComponent<Waiter>();
    c->StartCoroutine(c->Seq());
    w.time().timeScale = 0;
    // Fifty times the length of the wait goes by in real time, and none of it counts at scale
    // zero.
    w.StepSeconds(5.0f);
    EXPECT_FALSE(c->done);
    w.time().timeScale = 1;
    w.StepSeconds(0.12f);
    EXPECT_TRUE(c->done);
}

TEST_F(LifecycleTest, EndOfFrameResumesAfterLateUpdate) {
    struct Eof : Probe {
        Routine Seq() {
            co_await Wait::EndOfFrame();
            Trace().push_back("eof");
        }
    };
    World w;
    Eof* e = w.CreateObject("o").AddComponent<Eof>();
    // Uses up Start, so that the next frame's trace holds only the updates and the routine's own
    // entry.
    w.Step(0.005f);
    Trace().clear();
    e->StartCoroutine(e->Seq());
    w.Step(0.005f);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"p.Update", "p.LateUpdate", "eof"}));
}

TEST_F(LifecycleTest, StopCoroutineFromInsideFinishesAtNextWait) {
    struct Self : Component {
        int steps = 0;
        RoutineId id = 0;
        Routine Seq() {
            ++steps;
            co_await Wait::NextFrame();
            ++steps;
            StopCoroutine(id);
            ++steps;  // runs on to the next wait, like a stop from inside always does
            co_await Wait::NextFrame();
            ++steps;
        }
    };
    World w;
    Self* s = w.CreateObject("o").AddComponent<Self>();
    // The routine runs up to its first wait before StartCoroutine returns, so `id` is still 0
    // during that first pass. Seq may use it only after the first NextFrame.
    s->id = s->StartCoroutine(s->Seq());
    w.StepFrames(5);
    // One step comes from the start and two from the next frame, before and after the stop; the
    // fourth increment is never reached.
    EXPECT_EQ(s->steps, 3);
    EXPECT_EQ(w.RunningRoutineCount(), 0u);
}

TEST_F(LifecycleTest, InvokeRepeatingAndCancel) {
    World w;
    Probe* p = w.CreateObject("o").AddComponent<Probe>();
    // The first call is due after 1 s and then one each second, so 3.5 s hold the calls at 1, 2
    // and 3 s. The spare half second keeps the count clear of rounding at the edge.
    p->InvokeRepeating("Ping", 1.0f, 1.0f);
    EXPECT_TRUE(p->IsInvoking("Ping"));
    w.StepSeconds(3.5f, 0.02f);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "p.Ping"), 3);
    p->CancelInvoke("Ping");
    EXPECT_FALSE(p->IsInvoking("Ping"));
    // The trace has not been cleared, so an unchanged total of 3 means that no call came after the
    // cancel.
    w.StepSeconds(3.0f, 0.02f);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "p.Ping"), 3);
}

TEST_F(LifecycleTest, DelayedCallsEndWithTheirComponentAndMissingNamesAreLogged) {
    World w;
    GameObject& o = w.CreateObject("o");
    Probe* p = o.AddComponent<Probe>();
    p->Invoke("Ping", 0.2f);
    // An unknown name does not make Invoke fail. The log is checked at 0.15 s, after this call's
    // time of 0.1 s and before Ping's of 0.2 s.
    p->Invoke("NoSuchOperation", 0.1f);
    w.StepSeconds(0.15f);
    EXPECT_TRUE(Log::ContainsFragment("NoSuchOperation couldn't be called"));
    // The component goes while Ping is still 0.05 s away; the 0.5 s stepped next would have shown
    // the call had it survived.
    w.Destroy(&o);
    w.StepSeconds(0.5f);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "p.Ping"), 0);
}

TEST_F(LifecycleTest, SendMessageCallsNamedOperationsWithArgument) {
    World w;
    GameObject& o = w.CreateObject("o");
    o.AddComponent<Probe>();
    Trace().clear();
    EXPECT_TRUE(o.SendMessage("Count", 7));
    EXPECT_TRUE(o.SendMessage("Count", 2.9f));  // converted to the operation's int parameter
    // No component on the object offers this name, so the result is false and the trace gains
    // nothing.
    EXPECT_FALSE(o.SendMessage("Unknown"));
    EXPECT_EQ(Trace(), (std::vector<std::string>{"p.Count7", "p.Count2"}));
}

TEST_F(LifecycleTest, SceneLoadKeepsKeptAliveObjectsAndRaisesLoaded) {
    World w;
    w.RegisterScene("A", [](World& world) {
        GameObject& keeper = world.CreateObject("Keeper");
        keeper.AddComponent<Probe>()->label = "keeper";
        // Only Keeper is marked to outlive the scene; Temp is created without the mark and goes
        // when B is loaded.
        world.KeepAlive(&keeper);
        world.CreateObject("Temp").AddComponent<Probe>()->label = "temp";
    });
    w.RegisterScene("B",
                    [](World& world) { world.CreateObject("Fresh").AddComponent<Probe>()->label = "fresh"; });
    std::vector<std::string> loaded;
    int token = 0;
    w.sceneLoaded.Add(&token, [&](const std::string& name) { loaded.push_back(name); });
    w.LoadSceneNow("A");
    w.Step(0.01f);
    w.LoadScene("B");
    EXPECT_NE(w.Find("Temp"), nullptr) << "a scene load happens at the end of the frame";
    Trace().clear();
    w.Step(0.01f);
    EXPECT_NE(w.Find("Keeper"), nullptr);
    EXPECT_EQ(w.Find("Temp"), nullptr);
    EXPECT_NE(w.Find("Fresh"), nullptr);
    EXPECT_EQ(w.activeSceneName(), "B");
    EXPECT_EQ(loaded, (std::vector<std::string>{"A", "B"}));
    // Update entries, the keeper's own and Start entries are taken out in turn. What remains shows
    // the old scene torn down completely before the first object of the new one awakes.
    EXPECT_EQ(
        Without(Without(Without(Trace(), "Update"), "keeper"), "Start"),
        (std::vector<std::string>{"temp.OnDisable", "temp.OnDestroy", "fresh.Awake", "fresh.OnEnable"}));
}

TEST_F(LifecycleTest, FindsAreStableAndSkipInactive) {
    World w;
    GameObject& a = w.CreateObject("Enemy");
    a.SetTag("Enemy");
    GameObject& b = w.CreateObject("Enemy");
    b.SetTag("Enemy");
    GameObject& c = w.CreateObject("Hidden");
    c.SetTag("Enemy");
    // The hidden object shares the tag and carries the only Probe, so the tag and type searches
    // must pass over it for being inactive, not for lack of a match.
    c.AddComponent<Probe>();
    c.SetActive(false);
    // Two active objects share the name, and the one created first is the answer.
    EXPECT_EQ(w.Find("Enemy"), &a);
    EXPECT_EQ(w.Find("Hidden"), nullptr);
    EXPECT_EQ(w.FindObjectsWithTag("Enemy"), (std::vector<GameObject*>{&a, &b}));
    EXPECT_EQ(w.FindObjectOfType<Probe>(), nullptr);
    // Passing true lets the search return inactive objects too.
    EXPECT_NE(w.FindObjectOfType<Probe>(true), nullptr);
    EXPECT_EQ(a.transform().Find("x"), nullptr);
}

namespace {
// The Update entries of the trace, in order.
std::vector<std::string> Updates() {
    std::vector<std::string> out;
    // Compares the last seven characters. The dot keeps the other update hooks out:
    // "late.LateUpdate" ends in "eUpdate" and "late.FixedUpdate" in "dUpdate". A bare ".Update"
    // with no label is left out as well.
    for (const auto& s : Trace())
        if (s.size() > 7 && s.compare(s.size() - 7, 7, ".Update") == 0) out.push_back(s);
    return out;
}
}  // namespace

// A switch made by one component's Update takes effect in the same walk only where the walk has not yet
// been: objects go in creation order, also across empty and inactive stretches of the object list.
TEST_F(LifecycleTest, SwitchesDuringUpdateTakeEffectWhereTheWalkHasNotBeen) {
    // Earlier and Later are meant relative to the switch object, which is created between the
    // early and the late probe.
    enum class Act {
        DisableLater,
        DisableEarlier,
        EnableLater,
        EnableEarlier,
        ActivateLater,
        DeactivateLater,
        AddToLater
    };
    struct Case {
        Act act;
        int gap;  // objects without hooks between the switch and the later probe
        // The Update entries expected in the frame of the switch and in the one after. They differ
        // where the walk had already passed the target, or where an added probe still waits for
        // its Start.
        std::vector<std::string> sameFrame, nextFrame;
    };
    // In DisableEarlier, for example, the early probe has had its Update by the time the switch
    // acts, so it still appears in that frame and is missing only from the next.
    const std::vector<Case> cases = {
        {Act::DisableLater, 0, {"early.Update"}, {"early.Update"}},
        {Act::DisableLater, 200, {"early.Update"}, {"early.Update"}},
        {Act::DisableEarlier, 0, {"early.Update", "late.Update"}, {"late.Update"}},
        {Act::EnableLater, 0, {"early.Update", "late.Update"}, {"early.Update", "late.Update"}},
        {Act::EnableLater, 200, {"early.Update", "late.Update"}, {"early.Update", "late.Update"}},
        {Act::EnableEarlier, 0, {"late.Update"}, {"early.Update", "late.Update"}},
        {Act::ActivateLater, 0, {"early.Update", "late.Update"}, {"early.Update", "late.Update"}},
        {Act::ActivateLater, 200, {"early.Update", "late.Update"}, {"early.Update", "late.Update"}},
        {Act::DeactivateLater, 70, {"early.Update"}, {"early.Update"}},
        // A component that has not started waits for its Start at the next frame.
        {Act::AddToLater,
         0,
         {"early.Update", "late.Update"},
         {"early.Update", "late.Update", "added.Update"}},
        {Act::AddToLater,
         200,
         {"early.Update", "late.Update"},
         {"early.Update", "late.Update", "added.Update"}},
    };
    struct Switch : Component {
        std::function<void()> act;
        void Update() override {
            // The exchange empties `act` before the call, so the action happens once and the
            // following frame shows only its lasting effect.
            if (act) std::exchange(act, nullptr)();
        }
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "case " << static_cast<int>(k.act) << " gap " << k.gap);
        Trace().clear();
        World w;
        Probe* early = w.CreateObject("early").AddComponent<Probe>("early");
        Switch* sw = w.CreateObject("switch").AddComponent<Switch>();
        // Even fillers stay active and odd ones are switched off, so the gap mixes objects without
        // hooks with inactive ones.
        for (int i = 0; i < k.gap; ++i)
            w.CreateObject("filler").SetActive(i % 2 == 0);
        GameObject& lateObject = w.CreateObject("late");
        Probe* late = lateObject.AddComponent<Probe>("late");
        // Starts both probes, which leaves the one added by AddToLater as the only component
        // without its Start later on.
        w.Step(0.005f);
        // The state before the switching frame.
        if (k.act == Act::EnableLater) late->SetEnabled(false);
        if (k.act == Act::EnableEarlier) early->SetEnabled(false);
        if (k.act == Act::ActivateLater) lateObject.SetActive(false);
        // Runs a whole frame with the prepared state, so the switch acts on a settled world and
        // not on a change made just before.
        w.Step(0.005f);
        // The actions capture locals by reference. They run inside the next Step, while those
        // locals are still alive.
        switch (k.act) {
            case Act::DisableLater:
                sw->act = [&] { late->SetEnabled(false); };
                break;
            case Act::DisableEarlier:
                sw->act = [&] { early->SetEnabled(false); };
                break;
            case Act::EnableLater:
                sw->act = [&] { late->SetEnabled(true); };
                break;
            case Act::EnableEarlier:
                sw->act = [&] { early->SetEnabled(true); };
                break;
            case Act::ActivateLater:
                sw->act = [&] { lateObject.SetActive(true); };
                break;
            case Act::DeactivateLater:
                sw->act = [&] { lateObject.SetActive(false); };
                break;
            case Act::AddToLater:
                sw->act = [&] { lateObject.AddComponent<Probe>("added"); };
                break;
        }
        Trace().clear();
        w.Step(0.005f);
        EXPECT_EQ(Updates(), k.sameFrame);
        Trace().clear();
        w.Step(0.005f);
        EXPECT_EQ(Updates(), k.nextFrame);
    }
}

// The walks keep creation order after objects in front were destroyed and others switched off and on
// again, and a class with only a late hook gets it every frame.
TEST_F(LifecycleTest, FrameWalksKeepCreationOrderThroughDestructionAndPooling) {
    struct LateOnly : Component {
        int calls = 0;
        void LateUpdate() override { ++calls; }
    };
    World w;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 150; ++i) {
        objects.push_back(&w.CreateObject("o" + std::to_string(i)));
        objects.back()->AddComponent<Probe>(std::to_string(i));
    }
    LateOnly* lateOnly = w.CreateObject("late only").AddComponent<LateOnly>();
    w.Step(0.005f);
    // Pool-like: most switched off; the first ten destroyed, so every slot moves.
    for (int i = 0; i < 150; ++i)
        if (i % 7 != 0) objects[static_cast<size_t>(i)]->SetActive(false);
    // Of these ten, 0 and 7 are still active and the others already switched off, so both kinds
    // are destroyed.
    for (int i = 0; i < 10; ++i)
        w.Destroy(objects[static_cast<size_t>(i)]);
    // The destroyed objects go at the end of this frame. The first ten pointers in `objects` must
    // not be used after it, and the loop below starts at 10.
    w.Step(0.005f);
    // Number 100 is switched on before number 20, so a walk in order of activation would give
    // itself away.
    objects[100]->SetActive(true);
    objects[20]->SetActive(true);
    Trace().clear();
    w.Step(0.005f);
    std::vector<std::string> expected;
    // The expected list begins 14, 20, 21, 28: the multiples of 7 that were never switched off,
    // with 20 and 100 in their places by creation.
    for (int i = 10; i < 150; ++i)
        if (i % 7 == 0 || i == 20 || i == 100) expected.push_back(std::to_string(i) + ".Update");
    EXPECT_EQ(Updates(), expected);
    // Three steps so far, one call each. The frame spent disabled adds none and the one after it
    // makes four.
    EXPECT_EQ(lateOnly->calls, 3);
    lateOnly->SetEnabled(false);
    w.Step(0.005f);
    lateOnly->SetEnabled(true);
    w.Step(0.005f);
    EXPECT_EQ(lateOnly->calls, 4);
}

// Routine frames come from recycled blocks: hundreds alive at once, of two sizes, each keep their own
// locals across waits, and frames freed by finished routines serve new ones.
TEST_F(LifecycleTest, ManyConcurrentRoutinesKeepTheirOwnState) {
    struct Runner : Component {
        std::vector<int> results;
        // `mine` is computed before the wait and read after it, so a frame shared with another
        // routine would show up as a wrong result.
        Routine Small(int id, float wait) {
            const int mine = id * 3;
            co_await Wait::Seconds(wait);
            results.push_back(mine);
        }
        Routine Large(int id) {
            // The array is needed after the waits and so has to live in the routine's frame, which
            // makes that frame far larger than Small's. The sum is 100 * id only if the elements
            // came through intact.
            std::array<int, 100> mine{};
            mine.fill(id);
            co_await Wait::NextFrame();
            co_await Wait::Seconds(0.05f);
            int sum = 0;
            for (int v : mine)
                sum += v;
            results.push_back(sum);
        }
    };
    World w;
    Runner* r = w.CreateObject("runner").AddComponent<Runner>();
    std::vector<int> expected;
    // The rounds start 100, 200 and 300 routines of each size, so later ones can draw on blocks
    // freed earlier but also need more than the round before.
    for (int round = 0; round < 3; ++round) {
        r->results.clear();
        expected.clear();
        const int count = 100 * (round + 1);
        for (int i = 0; i < count; ++i) {
            // Waits of 0, 0.01, 0.02 and 0.03 s spread out the times at which the small routines
            // finish.
            r->StartCoroutine(r->Small(i, 0.01f * static_cast<float>(i % 4)));
            r->StartCoroutine(r->Large(i));
        }
        // Long enough for the slowest routine, which waits one frame and then 0.05 s.
        w.StepSeconds(0.2f);
        for (int i = 0; i < count; ++i)
            expected.push_back(i * 3);
        for (int i = 0; i < count; ++i)
            expected.push_back(i * 100);
        // The order of finishing is not part of the test, so both lists are sorted first.
        // Duplicates still count: 0 has to appear twice, from Small(0) and from Large(0).
        std::vector<int> got = r->results;
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << "round " << round;
        EXPECT_EQ(w.RunningRoutineCount(), 0u);
    }
}

TEST(TimeTest, FixedStepAccumulatesAndCapsCatchUp) {
    struct Counter : Component {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    World w;
    Counter* c = w.CreateObject("o").AddComponent<Counter>();
    w.StepFrames(10, 0.01f);
    EXPECT_EQ(c->fixed, 5);  // 0.1 s of 0.02 s steps
    c->fixed = 0;
    // 0.3 s would hold fifteen steps of 0.02 s, so the check relies on the limit being no higher
    // than that.
    w.Step(0.3f);  // a long hitch: capped at maxFixedStepsPerFrame
    EXPECT_EQ(c->fixed, w.time().maxFixedStepsPerFrame);
    c->fixed = 0;
    w.time().timeScale = 0;
    // At scale zero no fixed step comes due, and nothing left over from the long hitch is made up
    // here either. The unscaled delta still reports the real frame length.
    w.StepFrames(10, 0.02f);
    EXPECT_EQ(c->fixed, 0);
    EXPECT_FLOAT_EQ(w.time().deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(w.time().unscaledDeltaTime, 0.02f);
}

TEST(TransformTest, HierarchyKeepsWorldPoseAndRotates) {
    World w;
    GameObject& parent = w.CreateObject("p");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(Quat::Euler(0, 90, 0));
    GameObject& child = w.CreateObject("c");
    child.transform().SetPosition({10, 0, 5});
    // Keeping the world pose means working out a new local one. Taken as local under the turned
    // parent, (10, 0, 5) would put the child at (15, 0, -10) instead.
    child.transform().SetParent(&parent.transform(), true);
    Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    // Forward of a 90-degree yaw is +x.
    Vec3 f = parent.transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
    // The pitch of 30 degrees is well away from 90, where yaw and roll could no longer be told
    // apart, so the same three angles have to come back.
    Vec3 e = Quat::Euler(30, 45, 10).EulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 10, 1e-3);
    // Deactivating a parent deactivates the child in the hierarchy only.
    parent.SetActive(false);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
}
