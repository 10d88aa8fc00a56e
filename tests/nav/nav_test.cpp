// Navigation through a real World: baking from level boxes, agents walking the crowd, obstacles.
#include <gtest/gtest.h>

#include <DetourCrowd.h>

#include <cmath>
#include <vector>

#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavTypes.h"
#include "platform/nav/NavigationSystem.h"

using namespace bulwark;

namespace {

// Every step in these tests uses this length, so simulated time is a count of frames: one second
// is about 60 of them, and an agent at 3.5 units per second moves about 0.06 units in one.
constexpr float kFrame = 1.0f / 60.0f;

// The size goes in as the object's scale and the source keeps its default shape, so a box reaches
// half its size to either side of `center`. The object is returned so that a test can switch it
// off before the bake.
GameObject& AddBox(World& w, const char* name, Vec3 center, Vec3 size) {
    GameObject& o = w.CreateObject(name);
    o.transform().SetPosition(center);
    o.transform().SetLocalScale(size);
    o.AddComponent<NavMeshSource>();
    return o;
}

// A 40 x 40 floor with its top at y = 0.
void AddFloor(World& w, float side = 40) {
    // Centred on the origin, the default side covers x and z from -20 to 20. Starts and goals have
    // to stay inside that, less a margin at the edge.
    AddBox(w, "Floor", {0, -0.5f, 0}, {side, 1, side});
}

// A wall across the floor at z = 0 from x = -12 to 12: the way from z < 0 to z > 0 goes round its ends.
void AddCrossWall(World& w) {
    // Stands on the floor from y = 0 to 3 and fills z from -0.5 to 0.5. The crossing checks below
    // use the same half extents, so change them together.
    AddBox(w, "Wall", {0, 1.5f, 0}, {24, 3, 1});
}

// The position is set before the component is added, because with a baked mesh the agent joins the
// crowd right there, where its object stands.
NavMeshAgent& AddAgent(World& w, Vec3 at, const char* name = "Agent") {
    GameObject& o = w.CreateObject(name);
    o.transform().SetPosition(at);
    return *o.AddComponent<NavMeshAgent>();
}

// The shape and size are written after the component exists. Carving stays off here; a test that
// wants a hole turns it on with SetCarving afterwards.
NavMeshObstacle& AddCylinderObstacle(World& w, const char* name, Vec3 at, float diameter) {
    GameObject& o = w.CreateObject(name);
    o.transform().SetPosition(at);
    auto* obstacle = o.AddComponent<NavMeshObstacle>();
    obstacle->shape = NavMeshObstacle::Shape::Cylinder;
    obstacle->size = {diameter, 2, diameter};
    return *obstacle;
}

// Counts the leg from `from` to the first corner too. When the path already begins at `from` that
// leg is zero, so both kinds of corner list give the same length; an empty list gives 0.
float PathLength(const Vec3& from, const std::vector<Vec3>& corners) {
    float total = 0;
    Vec3 prev = from;
    for (const Vec3& c : corners) {
        total += Vec3::Distance(prev, c);
        prev = c;
    }
    return total;
}

// Distance on the ground plane. Height is left out because the baked surface may lie a little off
// the real floor, which the tests allow for with 0.25.
float Flat(const Vec3& a, const Vec3& b) {
    return Vec3::Distance({a.x, 0, a.z}, {b.x, 0, b.z});
}

// Steps until `done` holds or `seconds` pass; returns whether it held.
template <class F>
bool StepUntil(World& w, float seconds, F done) {
    // `done` runs after each step, so callers also use it to record things along the way; one that
    // returns false runs the whole time. It is called once more at the end on the same frame, so
    // it must bear being asked twice.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
        w.Step(kFrame);
        if (done()) return true;
    }
    return done();
}

// A world whose navigation mesh is baked from a floor (and, when asked, the cross wall).
class NavWorld : public ::testing::Test {
protected:
    // Returns void because ASSERT_TRUE needs that. Tests that lay out their own floors call
    // nav.Bake() directly, since this would add the full floor as well.
    void Bake(bool withWall = false) {
        AddFloor(w);
        if (withWall) AddCrossWall(w);
        ASSERT_TRUE(nav.Bake());
    }
    // Must stay declared before `nav`: members are initialised in order, and `nav` is looked up
    // from this world.
    World w;
    NavigationSystem& nav = NavigationSystem::Of(w);
};
using NavAgent = NavWorld;
using NavObstacle = NavWorld;

}  // namespace

TEST(NavBake, BoxesBakeIntoTilesAndTallBoxesAreNotWalkable) {
    World w;
    AddFloor(w);
    AddCrossWall(w);
    NavigationSystem& nav = NavigationSystem::Of(w);
    ASSERT_TRUE(nav.Bake());
    EXPECT_TRUE(nav.HasNavMesh());
    EXPECT_GT(nav.tileCount(), 1);
    EXPECT_GT(nav.polygonCount(), 0);

    // Asked from 0.3 above the floor, so the answer has to be snapped down to the mesh instead of
    // echoing the point.
    NavMeshHit onFloor = nav.SamplePosition({5, 0.3f, 8}, 1.0f);
    ASSERT_TRUE(onFloor.hit);
    EXPECT_NEAR(onFloor.position.y, 0.0f, 0.25f);
    // Inside the wall and on top of it (3 high, 1 thick: too narrow to stand on after erosion) nothing.
    EXPECT_FALSE(nav.SamplePosition({0, 0.1f, 0}, 0.5f).hit);
    EXPECT_FALSE(nav.SamplePosition({0, 3.0f, 0}, 0.5f).hit);

    std::vector<Vec3> corners;
    EXPECT_EQ(nav.CalculatePath({0, 0, -8}, {0, 0, 8}, corners), NavMeshPathStatus::PathComplete);
    ASSERT_GE(corners.size(), 3u);  // start, round an end of the wall, goal
    // Each half of the way runs from 8 in front of the wall to its end 12 to the side: sqrt(144 +
    // 64) = 14.4, twice that is 28.8, and 1 is taken off as slack. A path through the wall would
    // be 16.
    EXPECT_GT(PathLength({0, 0, -8}, corners), 2 * std::sqrt(12.0f * 12.0f + 8.0f * 8.0f) - 1.0f);
}

// With no sources the bake reports failure, and queries must still answer with a miss when there
// is no mesh behind them.
TEST(NavBake, NothingToBakeFailsWithoutAMesh) {
    World w;
    NavigationSystem& nav = NavigationSystem::Of(w);
    EXPECT_FALSE(nav.Bake());
    EXPECT_FALSE(nav.HasNavMesh());
    EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, 10).hit);
}

TEST(NavBake, InactiveSourcesAreLeftOut) {
    World w;
    AddFloor(w);
    // The same box as the cross wall. Were it collected, the sample at its middle below would find
    // nothing.
    AddBox(w, "Hidden", {0, 1.5f, 0}, {24, 3, 1}).SetActive(false);
    NavigationSystem& nav = NavigationSystem::Of(w);
    ASSERT_TRUE(nav.Bake());
    EXPECT_TRUE(nav.SamplePosition({0, 0.1f, 0}, 0.3f).hit);
}

TEST_F(NavAgent, ReachesADestinationAroundAWall) {
    Bake(true);
    NavMeshAgent& agent = AddAgent(w, {0, 0, -8});
    const Vec3 goal{0, 0, 8};
    ASSERT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.SetDestination(goal));
    // Planning may take until a later crowd update, so right after the request either state is
    // correct.
    EXPECT_TRUE(agent.pathPending() || agent.hasPath());

    bool crossedWall = false;
    bool arrived = StepUntil(w, 20, [&] {
        const Vec3 p = agent.transform().position();
        // The wall's own footprint, tested on each frame: arriving alone would not show that the
        // agent went round.
        if (std::fabs(p.z) < 0.5f && std::fabs(p.x) < 12.0f) crossedWall = true;
        return Flat(p, goal) < 0.3f;
    });
    EXPECT_TRUE(arrived) << "ended at " << agent.transform().position().x << ", "
                         << agent.transform().position().z;
    EXPECT_FALSE(crossedWall);
    // Arriving does not clear the path; the agent keeps it and its destination until told
    // otherwise.
    EXPECT_TRUE(agent.hasPath());
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(agent.destination().z, 8.0f, 0.1f);
}

TEST_F(NavAgent, SpeedAccelerationAndTurnRateShapeTheWalk) {
    Bake();
    NavMeshAgent& agent = AddAgent(w, {-15, 0, 0});
    agent.SetSpeed(2.0f);
    agent.SetAcceleration(4.0f);
    agent.angularSpeed = 90.0f;
    // Yaw 270 looks along -x while the goal lies along +x, yaw 90, so the agent has the full half
    // turn to make.
    agent.transform().SetEulerAngles({0, 270, 0});  // facing away from the goal
    ASSERT_TRUE(agent.SetDestination({15, 0, 0}));
    w.StepSeconds(0.25f, kFrame);
    // Still accelerating: about 4 x 0.25 = 1 unit per second so far.
    EXPECT_LT(agent.velocity().Length(), 1.3f);
    // Now 1.75 s in. At 4 units/s^2 the top speed of 2 is reached after 0.5 s, so the speed has
    // been level for a while.
    w.StepSeconds(1.5f, kFrame);
    EXPECT_NEAR(agent.velocity().Length(), 2.0f, 0.15f);
    EXPECT_NEAR(agent.desiredVelocity().Length(), 2.0f, 0.15f);
    // 90 degrees per second: after 1.75 s it has turned at most 157.5 of the 180 degrees.
    const float behind = std::fabs(math::DeltaAngle(agent.transform().eulerAngles().y, 90.0f));
    // 180 - 157.5 leaves 22.5 degrees; the upper bound gives room for a turn that begins a little
    // late.
    EXPECT_GT(behind, 20.0f);
    EXPECT_LT(behind, 35.0f);
    // After 3.75 s the turn would have covered 337 degrees, so it is finished, while at most 7.5
    // of the 30 units are walked and the agent still has a direction to face.
    w.StepSeconds(2.0f, kFrame);
    EXPECT_LT(std::fabs(math::DeltaAngle(agent.transform().eulerAngles().y, 90.0f)), 2.0f);
}

TEST_F(NavAgent, StopsAtTheStoppingDistance) {
    Bake();
    NavMeshAgent& agent = AddAgent(w, {-15, 0, 0});
    agent.stoppingDistance = 4.0f;
    const Vec3 goal{10, 0, 0};
    ASSERT_TRUE(agent.SetDestination(goal));
    // 21 units to the stopping point at 3.5 units/s take about 6 s, so by now the agent has long
    // come to rest.
    w.StepSeconds(12, kFrame);
    const float left = Flat(agent.transform().position(), goal);
    EXPECT_LE(left, 4.0f);
    EXPECT_GT(left, 2.5f);  // braking from 3.5 units/s at 8 units/s^2 takes under a unit
    EXPECT_LT(agent.velocity().Length(), 0.05f);
    // Stopping short keeps the path, so the remaining distance still reports the gap to the goal
    // and does not drop to zero.
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.remainingDistance(), left, 0.2f);
}

TEST_F(NavAgent, RemainingDistanceFollowsThePath) {
    Bake(true);
    NavMeshAgent& agent = AddAgent(w, {0, 0, -8});
    // Without a path the distance is infinite, so a check such as "less than 0.5 left" cannot pass
    // for an agent that was sent nowhere.
    EXPECT_TRUE(std::isinf(agent.remainingDistance()));
    const Vec3 goal{0, 0, 8};
    ASSERT_TRUE(agent.SetDestination(goal));
    ASSERT_TRUE(StepUntil(w, 2, [&] { return agent.hasPath(); }));
    std::vector<Vec3> corners;
    // Planned again from where the agent stands now, as it may have moved while its own path was
    // being made.
    nav.CalculatePath(agent.transform().position(), goal, corners);
    const float expected = PathLength(agent.transform().position(), corners);
    EXPECT_NEAR(agent.remainingDistance(), expected, 1.0f);
    EXPECT_GT(agent.remainingDistance(), 20.0f);  // round the wall, not the straight 16

    float previous = agent.remainingDistance();
    // Five half seconds at 3.5 units/s cover under 9 of the more than 20 units, so the agent is
    // still walking at each reading and the distance has to fall every time.
    for (int i = 0; i < 5; ++i) {
        w.StepSeconds(0.5f, kFrame);
        const float now = agent.remainingDistance();
        EXPECT_LT(now, previous);
        previous = now;
    }
    ASSERT_TRUE(StepUntil(w, 20, [&] { return agent.remainingDistance() < 0.05f; }));
    agent.ResetPath();
    EXPECT_FALSE(agent.hasPath());
    EXPECT_TRUE(std::isinf(agent.remainingDistance()));
}

TEST_F(NavAgent, WarpMovesAtOnceAndDropsThePath) {
    Bake(true);
    NavMeshAgent& agent = AddAgent(w, {0, 0, -8});
    // Gives the warp a path to drop: after ten frames the agent is still on its way along -z.
    ASSERT_TRUE(agent.SetDestination({0, 0, -15}));
    w.StepFrames(10, kFrame);

    // The target is 0.4 above the floor and across the wall. The warp snaps it down to the mesh
    // and takes no account of whether a way leads there.
    ASSERT_TRUE(agent.Warp({5, 0.4f, 8}));
    EXPECT_LT(Flat(agent.transform().position(), {5, 0, 8}), 0.01f);
    EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.25f);
    EXPECT_FALSE(agent.hasPath());
    // Half a second with no path: an agent still drawn to its old goal would drift off the spot.
    w.StepFrames(30, kFrame);
    EXPECT_LT(Flat(agent.transform().position(), {5, 0, 8}), 0.2f);
    // The far side of the wall is reachable from there only round the wall.
    ASSERT_TRUE(agent.SetDestination({5, 0, -8}));
    EXPECT_TRUE(StepUntil(w, 20, [&] { return Flat(agent.transform().position(), {5, 0, -8}) < 0.3f; }));

    // The floor ends at 20. A refused warp leaves the agent in the crowd where it was.
    EXPECT_FALSE(agent.Warp({200, 0, 200}));  // far from any mesh
    EXPECT_TRUE(agent.isOnNavMesh());
}

TEST_F(NavAgent, IsStoppedHoldsTheAgentOnItsPath) {
    Bake();
    NavMeshAgent& agent = AddAgent(w, {-15, 0, 0});
    const Vec3 goal{15, 0, 0};
    ASSERT_TRUE(agent.SetDestination(goal));
    // At most 7 of the 30 units are done, so the agent is stopped at full speed in the middle of
    // its path.
    w.StepSeconds(2, kFrame);
    agent.SetStopped(true);
    EXPECT_TRUE(agent.isStopped());
    w.StepSeconds(1, kFrame);  // braking from 3.5 at 8 units/s^2 takes under half a second
    const Vec3 held = agent.transform().position();
    EXPECT_LT(agent.velocity().Length(), 0.01f);
    w.StepSeconds(2, kFrame);
    EXPECT_LT(Vec3::Distance(agent.transform().position(), held), 0.01f);
    EXPECT_TRUE(agent.hasPath());
    // On the open floor the path is a straight line, so the distance left equals the flat distance
    // to the goal.
    EXPECT_NEAR(agent.remainingDistance(), Flat(held, goal), 0.2f);

    agent.SetStopped(false);
    EXPECT_TRUE(StepUntil(w, 15, [&] { return Flat(agent.transform().position(), goal) < 0.3f; }));
}

TEST_F(NavAgent, DisabledAgentLeavesTheCrowdAndComesBack) {
    Bake();
    NavMeshAgent& agent = AddAgent(w, {-15, 0, 0});
    ASSERT_TRUE(agent.SetDestination({15, 0, 0}));
    // This second also carries the agent about 2.7 units in, to x near -12.3. The other agent
    // starts 6 further back, near -18.3; without the walk that would be -21, off the floor.
    w.StepSeconds(1, kFrame);

    agent.SetEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.hasPath());
    // Off the mesh a new destination is refused, which is why the one set earlier is what the
    // agent resumes below.
    EXPECT_FALSE(agent.SetDestination({0, 0, 10}));
    const Vec3 left = agent.transform().position();
    w.StepSeconds(2, kFrame);
    EXPECT_EQ(agent.transform().position(), left);
    // Another agent walks straight through where the disabled one stands.
    NavMeshAgent& other = AddAgent(w, {left.x - 6, 0, left.z}, "Other");
    ASSERT_TRUE(other.SetDestination({left.x + 6, 0, left.z}));
    float closest = 100;
    // Returns false to run the full time, so the whole pass is measured: 12 units take about 4 s.
    StepUntil(w, 6, [&] {
        closest = std::min(closest, Flat(other.transform().position(), left));
        return false;
    });
    // Far less than two agent radii, so the walker cannot have been pushed aside by the disabled
    // agent.
    EXPECT_LT(closest, 0.3f);

    // Moved while disabled, it joins the crowd where it now stands; the old destination is kept.
    agent.transform().SetPosition({0, 0, 10});
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.isOnNavMesh());
    // Checked before any step: enabling alone takes up the new position.
    EXPECT_LT(Flat(agent.nextPosition(), {0, 0, 10}), 0.01f);
    EXPECT_TRUE(StepUntil(w, 15, [&] { return Flat(agent.transform().position(), {15, 0, 0}) < 0.3f; }));
}

TEST_F(NavAgent, DeactivatedObjectAndPausedTimeDoNotMove) {
    Bake();
    NavMeshAgent& agent = AddAgent(w, {-15, 0, 0});
    ASSERT_TRUE(agent.SetDestination({15, 0, 0}));
    w.StepSeconds(1, kFrame);
    // With time scaled to zero the world is still stepped, yet the position must stay exactly
    // equal.
    w.time().timeScale = 0;
    const Vec3 at = agent.transform().position();
    w.StepSeconds(1, kFrame);
    EXPECT_EQ(agent.transform().position(), at);
    // Time runs again before the object is deactivated, so the second standstill is due to the
    // deactivation and not to the pause.
    w.time().timeScale = 1;
    agent.gameObject().SetActive(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    w.StepSeconds(1, kFrame);
    EXPECT_EQ(agent.transform().position(), at);
}

TEST_F(NavAgent, MovingTheTransformPlacesTheAgentAndKeepsItsDestination) {
    Bake();
    NavMeshAgent& agent = AddAgent(w, {-15, 0, 0});
    const Vec3 goal{15, 0, 5};
    ASSERT_TRUE(agent.SetDestination(goal));
    w.StepFrames(5, kFrame);
    // Unlike Warp, a move through the transform keeps the destination. It is picked up in the next
    // step, which may also walk the agent a little, hence the 0.2 below.
    agent.transform().SetPosition({10, 0, -10});
    w.Step(kFrame);
    EXPECT_LT(Flat(agent.transform().position(), {10, 0, -10}), 0.2f);
    EXPECT_TRUE(StepUntil(w, 10, [&] { return Flat(agent.transform().position(), goal) < 0.3f; }));
}

TEST(NavLateBake, AgentsMadeBeforeTheBakeJoinWhenItIsReady) {
    World w;
    AddFloor(w);
    NavMeshAgent& agent = AddAgent(w, {0, 0, 0});
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination({5, 0, 5}));
    ASSERT_TRUE(NavigationSystem::Of(w).Bake());
    // No step lies between the bake and this check: the bake itself takes in the agents that were
    // waiting.
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.SetDestination({5, 0, 5}));
    EXPECT_TRUE(StepUntil(w, 5, [&] { return Flat(agent.transform().position(), {5, 0, 5}) < 0.3f; }));
}

TEST_F(NavAgent, UpdatePositionOffLeavesTheTransformToItsOwner) {
    Bake();
    NavMeshAgent& agent = AddAgent(w, {-5, 0, 0});
    agent.updatePosition = false;
    agent.updateRotation = false;
    const Quat facing = agent.transform().rotation();
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    w.StepSeconds(2, kFrame);
    // Exact equality, because the agent must not write to the transform at all, not even a snap to
    // the mesh.
    EXPECT_EQ(agent.transform().position(), Vec3(-5, 0, 0));
    EXPECT_EQ(agent.transform().rotation(), facing);
    // The simulated agent walks on by itself: about 6 units in 2 s, from x = -5 to a little past
    // 0.
    EXPECT_GT(agent.nextPosition().x, -1.0f);
}

TEST_F(NavAgent, TwoAgentsPassHeadOnWithoutOverlapping) {
    Bake();
    NavMeshAgent& a = AddAgent(w, {-10, 0, 0}, "A");
    NavMeshAgent& b = AddAgent(w, {10, 0, 0.05f}, "B");
    a.SetAvoidancePriority(10);
    b.SetAvoidancePriority(90);
    ASSERT_TRUE(a.SetDestination({10, 0, 0}));
    ASSERT_TRUE(b.SetDestination({-10, 0, 0}));
    float closest = 100;
    // Runs the full 12 s, though 20 units need about 6. Closing at 7 units/s the gap changes by
    // about 0.12 a frame, so sampling once a frame hardly misses the closest point.
    StepUntil(w, 12, [&] {
        closest = std::min(closest, Flat(a.transform().position(), b.transform().position()));
        return false;
    });
    EXPECT_GT(closest, 0.7f);  // two radii of 0.5, allowing some squeeze
    EXPECT_LT(Flat(a.transform().position(), {10, 0, 0}), 0.5f);
    EXPECT_LT(Flat(b.transform().position(), {-10, 0, 0}), 0.5f);
}

TEST_F(NavObstacle, CarvingCutsTheFootprintAndRoutesAround) {
    Bake();
    // A long box turned 90 degrees about y: its footprint runs along z, 1 wide and 16 long.
    GameObject& block = w.CreateObject("Block");
    block.transform().SetPosition({0, 1, 0});
    block.transform().SetEulerAngles({0, 90, 0});
    auto* obstacle = block.AddComponent<NavMeshObstacle>();
    obstacle->size = {16, 2, 1};
    obstacle->carving = true;
    // The fields were written straight into a component that was already enabled; switching it off
    // and on makes it carve with them.
    obstacle->SetEnabled(false);
    obstacle->SetEnabled(true);
    EXPECT_TRUE(obstacle->isCarved());
    // Carving changes the mesh through queued tile updates. Flushing finishes them, so the queries
    // below see the result without stepping the world.
    nav.FlushObstacleUpdates();
    // These two points tell the turned box from an unturned one: turned, it covers z = 6 and
    // leaves x = 6 free; with the rotation ignored it would be the other way round.
    EXPECT_FALSE(nav.SamplePosition({0, 0, 6}, 0.4f).hit);
    EXPECT_TRUE(nav.SamplePosition({6, 0, 0}, 0.4f).hit);

    NavMeshAgent& agent = AddAgent(w, {-6, 0, 0});
    ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
    bool crossed = false;
    bool arrived = StepUntil(w, 20, [&] {
        const Vec3 p = agent.transform().position();
        // The footprint as turned: half of 1 along x and half of 16 along z.
        if (std::fabs(p.x) < 0.5f && std::fabs(p.z) < 8.0f) crossed = true;
        return Flat(p, {6, 0, 0}) < 0.3f;
    });
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(crossed);

    // Taken away, the mesh heals.
    block.SetActive(false);
    nav.FlushObstacleUpdates();
    EXPECT_TRUE(nav.SamplePosition({0, 0, 6}, 0.4f).hit);
}

TEST_F(NavObstacle, MovingCarverRecarvesOnceStill) {
    Bake();
    NavMeshObstacle* obstacle = &AddCylinderObstacle(w, "Post", {5, 1, 5}, 3);
    GameObject& post = obstacle->gameObject();
    // The setter applies the change at once, so no switching off and on is needed here.
    obstacle->SetCarving(true);
    nav.FlushObstacleUpdates();
    EXPECT_FALSE(nav.SamplePosition({5, 0, 5}, 0.5f).hit);

    post.transform().SetPosition({-5, 1, -5});
    // One step is enough to notice the move. The old hole is given up straight away, while the new
    // one has to wait.
    w.Step(kFrame);
    nav.FlushObstacleUpdates();
    EXPECT_TRUE(nav.SamplePosition({5, 0, 5}, 0.5f).hit);
    EXPECT_FALSE(obstacle->isCarved());  // moving: waits to stand still
    // Long enough without movement for the obstacle to count as still and cut its hole at the new
    // place.
    w.StepSeconds(0.6f, kFrame);
    nav.FlushObstacleUpdates();
    EXPECT_TRUE(obstacle->isCarved());
    EXPECT_FALSE(nav.SamplePosition({-5, 0, -5}, 0.5f).hit);
}

TEST_F(NavObstacle, NonCarvingObstacleIsSteeredAround) {
    Bake();
    NavMeshObstacle* obstacle = &AddCylinderObstacle(w, "Barrel", {0, 1, 0.1f}, 1.5f);
    EXPECT_FALSE(obstacle->isCarved());
    // The planned path therefore runs straight through the barrel, and the detour has to come from
    // steering in the crowd alone.
    EXPECT_TRUE(nav.SamplePosition({0, 0, 0}, 0.3f).hit);  // the mesh is untouched

    NavMeshAgent& agent = AddAgent(w, {-8, 0, 0});
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    float closest = 100;
    bool arrived = StepUntil(w, 12, [&] {
        closest = std::min(closest, Flat(agent.transform().position(), {0, 0, 0.1f}));
        return Flat(agent.transform().position(), {8, 0, 0}) < 0.3f;
    });
    EXPECT_TRUE(arrived);
    // Measured from the barrel's centre: 0.75 + 0.5 - 0.3 = 0.95.
    EXPECT_GT(closest, 0.75f + 0.5f - 0.3f);  // obstacle radius plus agent radius, less some squeeze
}

TEST(NavSystem, SceneLoadDropsTheMesh) {
    World w;
    // The scene bakes its own mesh while it is built, so the drop of the previous mesh has to come
    // before this runs.
    w.RegisterScene("level", [](World& world) {
        AddFloor(world);
        NavigationSystem::Of(world).Bake();
    });
    w.RegisterScene("empty", [](World&) {});
    w.LoadSceneNow("level");
    EXPECT_TRUE(NavigationSystem::Of(w).HasNavMesh());
    w.LoadSceneNow("empty");
    EXPECT_FALSE(NavigationSystem::Of(w).HasNavMesh());
}

TEST(NavSource, BoxFacesPointOutwardEvenWhenMirrored) {
    World w;
    // A negative scale on one axis mirrors the box and so reverses the winding of its triangles;
    // the source has to turn them back.
    for (const Vec3 scale : {Vec3{2, 1, 3}, Vec3{-2, 1, 3}}) {
        GameObject& o = w.CreateObject("Box");
        o.transform().SetPosition({1, 2, 3});
        o.transform().SetEulerAngles({0, 30, 0});
        o.transform().SetLocalScale(scale);
        auto* source = o.AddComponent<NavMeshSource>();
        std::vector<Vec3> v;
        std::vector<int> idx;
        source->CollectTriangles(v, idx);
        // The 8 corners are shared: 6 faces of 2 triangles give 12 x 3 = 36 indices.
        ASSERT_EQ(v.size(), 8u);
        ASSERT_EQ(idx.size(), 36u);
        for (size_t i = 0; i < idx.size(); i += 3) {
            const Vec3 a = v[idx[i]], b = v[idx[i + 1]], c = v[idx[i + 2]];
            const Vec3 n = Vec3::Cross(b - a, c - a);
            // A box is convex, so a face normal points outward exactly when it agrees with the
            // direction from the box's centre to the triangle. {1, 2, 3} has to match the position
            // set above.
            EXPECT_GT(Vec3::Dot(n, (a + b + c) / 3.0f - Vec3{1, 2, 3}), 0.0f) << "scale x " << scale.x;
        }
    }
}

TEST(NavSource, TriangleSourcesWalkOnlyTheirFrontFaces) {
    for (bool flipped : {false, true}) {
        World w;
        GameObject& ground = w.CreateObject("Ground");
        auto* source = ground.AddComponent<NavMeshSource>();
        source->shape = NavMeshSource::Shape::Triangles;
        source->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
        // Clockwise seen from above: (-10,-10) -> (-10,10) -> (10,10).
        source->indices = flipped ? std::vector<int>{0, 2, 3, 0, 1, 2} : std::vector<int>{0, 3, 2, 0, 2, 1};
        // The flipped ground faces down throughout, which leaves nothing to walk on, and the bake
        // fails as it does for an empty world.
        EXPECT_EQ(NavigationSystem::Of(w).Bake(), !flipped);
    }
}

// Two floors with a 3-unit gap between them: no way across but the jump the layout bakes in.
TEST_F(NavAgent, AnOffMeshLinkCarriesAnAgentAcrossAGap) {
    // Near ends at z = -2 and Far begins at z = 3. The link's ends lie 0.4 inside those edges,
    // over floor.
    AddBox(w, "Near", {0, -0.5f, -8}, {12, 1, 12});
    AddBox(w, "Far", {0, -0.5f, 9}, {12, 1, 12});
    nav.AddOffMeshLink({{0, 0, -2.4f}, {0, 0, 3.4f}, 0.6f, true});
    // The link has to be added before this call, since jumps are built into the mesh tiles.
    ASSERT_TRUE(nav.Bake());
    std::vector<Vec3> corners;
    EXPECT_EQ(nav.CalculatePath({0, 0, -8}, {0, 0, 9}, corners), NavMeshPathStatus::PathComplete);

    NavMeshAgent& agent = AddAgent(w, {0, 0, -8});
    ASSERT_TRUE(agent.SetDestination({0, 0, 9}));
    bool jumped = false;
    const bool arrived = StepUntil(w, 20, [&] {
        // Latched, because the agent is on the link for just a part of the walk and is off it
        // again on arrival.
        jumped = jumped || agent.isOnOffMeshLink();
        return Flat(agent.transform().position(), {0, 0, 9}) < 0.3f;
    });
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(arrived) << "ended at " << agent.transform().position().z;
    EXPECT_FALSE(agent.isOnOffMeshLink());
}

TEST_F(NavAgent, WithoutTheLinkTheGapHasNoWay) {
    AddBox(w, "Near", {0, -0.5f, -8}, {12, 1, 12});
    AddBox(w, "Far", {0, -0.5f, 9}, {12, 1, 12});
    ASSERT_TRUE(nav.Bake());
    std::vector<Vec3> corners;
    // The counterpart to the test above: with the same two floors the route exists through the
    // link and nothing else. Any status short of complete will do.
    EXPECT_NE(nav.CalculatePath({0, 0, -8}, {0, 0, 9}, corners), NavMeshPathStatus::PathComplete);
}

TEST_F(NavAgent, LighterCrowdSettingsReachTheAgentsAndStillWalkAroundTheWall) {
    Bake(true);
    NavMeshAgent& agent = AddAgent(w, {0, 0, -8});
    // Points into the crowd and is read again after the settings change, so the test relies on
    // that change, which leaves maxAgents alone, keeping the same crowd.
    const dtCrowdAgent* crowdAgent = nav.crowd()->getAgent(agent.crowdIndex());
    EXPECT_NEAR(crowdAgent->params.collisionQueryRange, agent.radius * 12.0f, 1e-4f);
    EXPECT_TRUE(crowdAgent->params.updateFlags & DT_CROWD_OPTIMIZE_VIS);

    NavCrowdSettings light;
    light.collisionQueryRadii = 6;
    light.pathOptimizationInterval = 0.5f;
    light.optimizeTopology = false;
    light.avoidanceDivisions = 5;
    light.avoidanceVelocityBias = 0.3f;
    nav.SetCrowdSettings(light);
    // The change reaches an agent that is already in the crowd: with a radius of 0.5 the range
    // goes from 6 to 3.
    EXPECT_NEAR(crowdAgent->params.collisionQueryRange, agent.radius * 6.0f, 1e-4f);
    EXPECT_FALSE(crowdAgent->params.updateFlags & DT_CROWD_OPTIMIZE_TOPO);
    EXPECT_EQ(nav.crowd()->getObstacleAvoidanceParams(0)->adaptiveDivs, 5);
    EXPECT_FLOAT_EQ(nav.crowd()->getObstacleAvoidanceParams(0)->velBias, 0.3f);

    // The path is straightened in one frame of each half second.
    const Vec3 goal{0, 0, 8};
    ASSERT_TRUE(agent.SetDestination(goal));
    int straightening = 0;
    const int frames = static_cast<int>(1.0f / kFrame);
    for (int i = 0; i < frames; ++i) {
        w.Step(kFrame);
        if (crowdAgent->params.updateFlags & DT_CROWD_OPTIMIZE_VIS) ++straightening;
    }
    // One second with an interval of half a second gives about two such frames; one more or less
    // depends on where the intervals fall. Without the interval the flag would be set in all 60 or
    // so.
    EXPECT_GE(straightening, 1);
    EXPECT_LE(straightening, 3);
    const bool arrived = StepUntil(w, 20, [&] { return Flat(agent.transform().position(), goal) < 0.3f; });
    EXPECT_TRUE(arrived);
}

// A destination that moves a little at a time is looked up from the polygon it stood on last: it lands
// where a full search of the mesh puts it, on the floor, on a raised deck, across their edges and off
// the mesh beside a tall block.
TEST_F(NavAgent, AMovingDestinationLandsWhereAFullSearchPutsIt) {
    AddFloor(w);
    // The deck covers x from 3 to 9 with its top at 0.5, and the block x from -8 to -4. A sweep
    // along z = 0.41 crosses both.
    AddBox(w, "Deck", {6, 0.25f, 0}, {6, 0.5f, 6});
    AddBox(w, "Block", {-6, 2, 0}, {4, 4, 4});
    ASSERT_TRUE(nav.Bake());
    NavMeshAgent& agent = AddAgent(w, {0, 0, -10});
    const Vec3 extents = nav::SearchExtents(nav.settings());
    // Zero is Detour's null polygon, so the first lookup has no hint and must still match the full
    // search.
    dtPolyRef hint = 0;
    int walked = 0;
    // 65 positions at three heights make 195 targets: on the floor, level with the deck and above
    // both.
    for (float x = -12.03f; x < 12; x += 0.37f) {
        for (float y : {0.0f, 0.5f, 1.2f}) {
            const Vec3 target{x, y, 0.41f};
            dtPolyRef full = 0, quick = 0;
            Vec3 fullPoint, quickPoint;
            const bool found = nav::FindNearestPoly(nav, target, extents, full, fullPoint);
            ASSERT_EQ(nav::FindNearestPolyFrom(nav, hint, target, extents, quick, quickPoint), found) << x;
            // A miss leaves the hint alone, so the next lookup starts from the last polygon that
            // was found.
            if (!found) continue;
            EXPECT_LT(Vec3::Distance(quickPoint, fullPoint), 1e-4f) << x << " " << y;
            hint = quick;
            // The agent's own lookup (its path not planned yet, so nothing slides) agrees too.
            ASSERT_TRUE(agent.SetDestination(target));
            EXPECT_LT(Vec3::Distance(agent.destination(), fullPoint), 1e-4f) << x << " " << y;
            ++walked;
        }
    }
    // Guards against a sweep in which both searches miss everywhere and nothing gets compared.
    EXPECT_GT(walked, 0);
}

// How many agents the crowd holds is a crowd setting: those beyond it stay off the mesh until a larger
// crowd takes them, and they keep their destinations.
TEST_F(NavAgent, TheCrowdsSizeIsASettingAndALargerCrowdTakesEveryone) {
    NavCrowdSettings small;
    small.maxAgents = 2;
    // Set before the bake, so the crowd starts out with two places; A and B take them in the order
    // they are added.
    nav.SetCrowdSettings(small);
    Bake();
    NavMeshAgent& a = AddAgent(w, {-4, 0, -8}, "A");
    NavMeshAgent& b = AddAgent(w, {0, 0, -8}, "B");
    NavMeshAgent& c = AddAgent(w, {4, 0, -8}, "C");
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(b.isOnNavMesh());
    EXPECT_FALSE(c.isOnNavMesh());
    const Vec3 goal{-4, 0, 8};
    ASSERT_TRUE(a.SetDestination(goal));
    w.Step(kFrame);

    NavCrowdSettings large = small;
    large.maxAgents = 8;
    // Takes effect without a step: the two members are carried over and the third joins. A is not
    // given its goal again, so its arrival shows that the destination came along.
    nav.SetCrowdSettings(large);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(b.isOnNavMesh());
    EXPECT_TRUE(c.isOnNavMesh());
    EXPECT_TRUE(StepUntil(w, 20, [&] { return Flat(a.transform().position(), goal) < 0.3f; }));
}

// An agent held without speed on its path asks the avoidance for nothing (its answer could only be a
// standstill), yet a walker still cannot pass through it; given speed again it samples and walks on.
TEST_F(NavAgent, AStandingAgentSkipsAvoidanceButIsNotWalkedThrough) {
    Bake();
    NavMeshAgent& stander = AddAgent(w, {0, 0, 0}, "Stander");
    ASSERT_TRUE(stander.SetDestination({0, 0, 10}));
    stander.SetSpeed(0);
    w.Step(kFrame);
    // The stander is the sole agent in the crowd at this point, so a count of zero speaks for it
    // alone.
    EXPECT_EQ(nav.crowd()->getVelocitySampleCount(), 0);

    NavMeshAgent& walker = AddAgent(w, {0, 0, -8}, "Walker");
    ASSERT_TRUE(walker.SetDestination({0, 0, 8}));
    float closest = 100;
    StepUntil(w, 12, [&] {
        closest = std::min(closest, Flat(walker.transform().position(), stander.transform().position()));
        return false;
    });
    // With a goal and no avoidance of its own, the stander right on the walker's line still keeps
    // nearly two radii of 0.5 between them.
    EXPECT_GT(closest, 0.7f);
    EXPECT_LT(Flat(walker.transform().position(), {0, 0, 8}), 0.5f);

    stander.SetSpeed(3.5f);
    w.Step(kFrame);
    EXPECT_GT(nav.crowd()->getVelocitySampleCount(), 0);
    EXPECT_TRUE(StepUntil(w, 8, [&] { return Flat(stander.transform().position(), {0, 0, 10}) < 0.5f; }));
}

// With a destination tolerance, a chased point that stays within it of the one asked for last keeps
// the path there; a step beyond it is taken, and the agent still arrives at the last point asked for.
TEST_F(NavAgent, ADestinationWithinTheToleranceKeepsThePath) {
    NavCrowdSettings settings;
    settings.destinationTolerance = 0.5f;
    nav.SetCrowdSettings(settings);
    Bake();
    NavMeshAgent& agent = AddAgent(w, {0, 0, -8});
    ASSERT_TRUE(agent.SetDestination({0, 0, 8}));
    // Lets the path be planned first, as the tolerance is about keeping a path that exists.
    w.Step(kFrame);
    ASSERT_TRUE(agent.hasPath());
    // 0.3 is within the tolerance of 0.5: the call still succeeds, but the destination stays at x
    // = 0. The next one, 0.6 away, is taken.
    ASSERT_TRUE(agent.SetDestination({0.3f, 0, 8}));
    EXPECT_LT(Flat(agent.destination(), {0, 0, 8}), 1e-3f);
    ASSERT_TRUE(agent.SetDestination({0.6f, 0, 8}));
    EXPECT_LT(Flat(agent.destination(), {0.6f, 0, 8}), 1e-3f);
    // Measured from the last point taken, not the first.
    ASSERT_TRUE(agent.SetDestination({1.0f, 0, 8}));
    // 1.0 is 0.4 from the 0.6 taken last and so is kept out; measured from the first point it
    // would be 1.0 away and would have been taken.
    EXPECT_LT(Flat(agent.destination(), {0.6f, 0, 8}), 1e-3f);
    EXPECT_TRUE(StepUntil(w, 12, [&] { return Flat(agent.transform().position(), {0.6f, 0, 8}) < 0.3f; }));
}
