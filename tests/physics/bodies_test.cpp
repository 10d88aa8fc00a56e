// Rigid bodies through a real World stepping Bullet: falling, forces, constraints, moves, time scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsScene.h"

using namespace bulwark;
using namespace bulwark::test;

namespace {

// The caller gets a reference to an object that the World created. The object name stays "Ball",
// which is what the log lines in the tests below are matched against. The position is set before
// the body is added, so the body starts where the test wants it.
GameObject& MakeBall(World& w, const Vec3& position, float radius = 0.5f, float mass = 1.0f) {
    GameObject& o = w.CreateObject("Ball");
    o.transform().SetPosition(position);
    o.AddComponent<Rigidbody>()->SetMass(mass);
    o.AddComponent<SphereCollider>()->SetRadius(radius);
    return o;
}

// A ball with gravity off, away from everything: forces act alone.
Rigidbody& FloatingBody(World& w, float mass) {
    // The ball starts 50 units up with nothing beneath it, so a contact cannot disturb the
    // velocities being measured.
    GameObject& o = MakeBall(w, {0, 50, 0}, 0.5f, mass);
    auto* rb = o.GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // With angular drag at zero, a spin set by a torque is not damped between the ticks that
    // precede a check.
    rb->SetAngularDrag(0);
    return *rb;
}

}  // namespace

// The box is centred at y -0.5 and is 1 high, so its top is at y = 0 and a ball of radius 0.5 must
// come to rest with its centre at 0.5.
TEST(PhysicsBodies, FallingBallLandsOnStaticBoxAndReportsTheCollisionToBothSides) {
    World w;
    std::vector<std::string> log;
    GameObject& floor = MakeBox(w, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    floor.AddComponent<ContactLog>(&log);
    GameObject& ball = MakeBall(w, {0, 5, 0});
    auto* ballLog = ball.AddComponent<ContactLog>(&log);

    // That is 150 steps. Falling 4.5 units takes sqrt(2 * 4.5 / 9.81), about 0.96 s, which leaves
    // around two seconds for the ball to settle before position and speed are checked.
    w.StepSeconds(3.0f, 0.02f);

    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(ball.transform().position().x, 0.0f, 1e-3f);
    EXPECT_LT(ball.GetComponent<Rigidbody>()->velocity().Length(), 0.05f);
    // One enter each way, however long it rests there.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Ball collide Floor"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Floor collide Ball"), 1);
    // This was recorded on the ball's side, so collider, rigidbody and transform describe the
    // floor, and rigidbody is null because the floor has none. The relative velocity is positive
    // in y although the ball moves down: it is the floor's motion as seen from the ball.
    const Collision& c = ballLog->last;
    EXPECT_EQ(c.collider, floor.GetComponent<BoxCollider>());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.transform, &floor.transform());
    // The checks below read contact 0, so the test has to stop here if no contact was recorded.
    ASSERT_GT(c.contactCount, 0);
    EXPECT_GT(c.GetContact(0).normal.y, 0.9f);  // from the floor up towards the ball
    EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.05f);
    // The ball fell about 4.5 units: it met the floor at roughly sqrt(2 g h), moving down.
    EXPECT_GT(c.relativeVelocity.y, 8.0f);
}

TEST(PhysicsBodies, TransformOfDynamicBodyFollowsSimulationAndTeleportsWhenGameMovesIt) {
    World w;
    GameObject& ball = MakeBall(w, {0, 10, 0});
    // Ten ticks of 0.02 s bring the ball to about 9.81 * 0.2 = 1.96 units per second downwards,
    // the speed that must survive the teleport below.
    Tick(w, 10);
    const float y = ball.transform().position().y;
    EXPECT_LT(y, 10.0f);
    ball.transform().SetPosition({3, 20, 0});
    // One more tick moves the ball only about 0.04 units, so y stays above 19.9. Had the teleport
    // cleared the velocity, this tick alone would give about -0.2 and fail the -1 bound.
    Tick(w);
    EXPECT_NEAR(ball.transform().position().x, 3.0f, 1e-4f);
    EXPECT_GT(ball.transform().position().y, 19.9f);
    EXPECT_LT(ball.GetComponent<Rigidbody>()->velocity().y, -1.0f);  // velocity kept through the teleport
}

TEST(PhysicsBodies, TimeScaleZeroFreezesTheSimulation) {
    World w;
    GameObject& ball = MakeBall(w, {0, 10, 0});
    Tick(w, 5);
    const Vec3 before = ball.transform().position();
    // The step counter is compared as well as the position, to show that no simulation step ran at
    // all rather than that the ball merely stayed put.
    const uint64_t steps = PhysicsWorld::Of(w).stats().steps;
    w.time().timeScale = 0;
    w.StepFrames(60);
    EXPECT_EQ(ball.transform().position(), before);
    EXPECT_EQ(PhysicsWorld::Of(w).stats().steps, steps);
    // The scale has to be back at 1 before Tick is used again, because Tick passes through
    // World::Step and would otherwise advance no physics.
    w.time().timeScale = 1;
    Tick(w, 5);
    EXPECT_LT(ball.transform().position().y, before.y);
}

TEST(PhysicsBodies, GravityCanBeSwitchedPerBodyAndChangedForTheWorld) {
    World w;
    GameObject& ball = MakeBall(w, {0, 10, 0});
    auto* rb = ball.GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Tick(w, 25);
    EXPECT_FLOAT_EQ(ball.transform().position().y, 10.0f);
    rb->SetUseGravity(true);
    Tick(w, 25);
    const float fallen = 10.0f - ball.transform().position().y;
    // Half a second of fall is 1.226 units by the formula. Stepping 25 times with velocity updated
    // first gives about 9.81 * 0.0004 * 325 = 1.275, and the tolerance of 0.15 covers that
    // difference.
    EXPECT_NEAR(fallen, 0.5f * 9.81f * 0.25f, 0.15f);

    Physics::SetGravity({0, 0, 0});
    // The ball is already falling at about 4.9 units per second. Zero gravity must leave that
    // speed alone, neither adding to it nor stopping the ball.
    const float vy = rb->velocity().y;
    Tick(w, 10);
    EXPECT_NEAR(rb->velocity().y, vy, 1e-3f);
    EXPECT_EQ(Physics::gravity(), (Vec3{0, 0, 0}));
}

// One row of the force mode table. The masses differ from 1 so that a mode which wrongly divides
// by mass, or forgets to, gives a different velocity. For example, an impulse of 4 on mass 2 gives
// 2, while a velocity change of 3 on mass 5 stays 3.
struct ForceCase {
    const char* name;
    ForceMode mode;
    Vec3 amount;
    float mass;
    Vec3 expectedVelocity;  // after one tick of 0.02 s
};

TEST(PhysicsBodies, ForceModesChangeVelocityAsTheirUnitsSay) {
    const ForceCase cases[] = {
        {"force", ForceMode::Force, {10, 0, 0}, 2, {10.0f / 2 * 0.02f, 0, 0}},
        {"acceleration", ForceMode::Acceleration, {10, 0, 0}, 2, {10.0f * 0.02f, 0, 0}},
        {"impulse", ForceMode::Impulse, {0, 0, 4}, 2, {0, 0, 2}},
        {"velocity change", ForceMode::VelocityChange, {0, 3, 0}, 5, {0, 3, 0}},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps velocity from one mode out of the next.
        World w;
        Rigidbody& rb = FloatingBody(w, c.mass);
        Tick(w);  // in the world, at rest
        rb.AddForce(c.amount, c.mode);
        Tick(w);
        const Vec3 v = rb.velocity();
        EXPECT_NEAR(v.x, c.expectedVelocity.x, 1e-3f);
        EXPECT_NEAR(v.y, c.expectedVelocity.y, 1e-3f);
        EXPECT_NEAR(v.z, c.expectedVelocity.z, 1e-3f);
    }
}

TEST(PhysicsBodies, ImpulsesActAtOnceAndForcesLastOneTick) {
    World w;
    Rigidbody& rb = FloatingBody(w, 1);
    Tick(w);
    rb.AddForce({0, 0, 5}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb.velocity().z, 5.0f, 1e-4f);  // readable before the tick
    // No mode is given, and the check below shows that the default behaves as a force: nothing can
    // be read from the velocity until a tick has run.
    rb.AddForce({100, 0, 0});
    EXPECT_NEAR(rb.velocity().x, 0.0f, 1e-6f);
    // Three ticks are run to tell one application from several. Applied once, the force gives 100
    // * 0.02 = 2; if it lingered, x would reach 6.
    Tick(w, 3);
    EXPECT_NEAR(rb.velocity().x, 100.0f * 0.02f, 1e-3f);  // applied in one tick only
}

TEST(PhysicsBodies, RelativeForceAndTorqueUseTheBodysAxes) {
    World w;
    Rigidbody& rb = FloatingBody(w, 1);
    rb.transform().SetRotation(Quat::Euler(0, 90, 0));  // local forward is world +x
    Tick(w);
    // A velocity change shows at once, so the axis mapping can be checked before a tick moves or
    // turns the body.
    rb.AddRelativeForce({0, 0, 2}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(rb.velocity().z, 0.0f, 1e-3f);

    rb.AddRelativeTorque({0, 0, 1}, ForceMode::VelocityChange);  // about local z = world x
    EXPECT_NEAR(rb.angularVelocity().x, 1.0f, 1e-3f);
    rb.AddTorque({0, 2, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb.angularVelocity().y, 2.0f, 1e-3f);
    // With spins of about 1 and 2 radians per second around x and y, 0.2 s turns the body by
    // roughly 25 degrees, well past the 5 asked for.
    Tick(w, 10);
    EXPECT_GT(Quat::Angle(rb.transform().rotation(), Quat::Euler(0, 90, 0)), 5.0f);
}

// The bounds are loose on purpose: they show that a torque about y spins the body that way and
// leaks nothing into x, not the exact rate, which depends on the inertia.
TEST(PhysicsBodies, TorqueTurnsTheBody) {
    World w;
    Rigidbody& rb = FloatingBody(w, 1);
    Tick(w);
    rb.AddTorque({0, 1, 0}, ForceMode::Impulse);
    Tick(w);
    EXPECT_GT(rb.angularVelocity().y, 0.1f);
    EXPECT_NEAR(rb.angularVelocity().x, 0.0f, 1e-4f);
}

TEST(PhysicsBodies, ConstraintsFreezeWorldAxes) {
    World w;
    MakeBox(w, "Floor", {0, -0.5f, 0}, {50, 1, 50});
    // The flying suit: frozen height and rotation (116), gravity off, moved sideways.
    GameObject& suit = MakeBall(w, {0, 4, 0});
    auto* rb = suit.GetComponent<Rigidbody>();
    // 116 is 4 + 112, the bit for position y plus the three rotation bits. The raw number goes
    // through a cast to show that it maps onto the named flags.
    rb->SetConstraints(static_cast<RigidbodyConstraints>(116));
    EXPECT_TRUE(HasConstraint(rb->constraints(), RigidbodyConstraints::FreezePositionY));
    EXPECT_TRUE(HasConstraint(rb->constraints(), RigidbodyConstraints::FreezeRotation));
    rb->SetUseGravity(false);
    Tick(w);
    // The upward 5 must be dropped by the frozen axis, while the sideways 2 is kept.
    rb->SetVelocity({2, 5, 0});
    EXPECT_EQ(rb->velocity().y, 0.0f);  // frozen axes read 0
    rb->AddTorque({3, 3, 3}, ForceMode::VelocityChange);
    // Fifty ticks are one second, so x should reach 2 while y stays at 4 and the torque above
    // leaves the rotation untouched.
    Tick(w, 50);
    EXPECT_NEAR(suit.transform().position().y, 4.0f, 1e-4f);
    EXPECT_NEAR(suit.transform().position().x, 2.0f, 0.05f);
    EXPECT_LT(Quat::Angle(suit.transform().rotation(), Quat::Identity()), 1e-3f);

    // Back down: rotation stays frozen (112), gravity on, a push downwards.
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    rb->SetUseGravity(true);
    // This needs the height unfrozen first. From y = 4 the ball has 3.5 units to drop, which takes
    // about 0.3 s, so two seconds are enough to land and settle at its radius.
    rb->AddForce({0, -10, 0}, ForceMode::VelocityChange);
    w.StepSeconds(2.0f, 0.02f);
    EXPECT_NEAR(suit.transform().position().y, 0.5f, 0.05f);
}

TEST(PhysicsBodies, MovePositionOnAKinematicBodyArrivesInTheTickAndPushesDynamicBodies) {
    World w;
    MakeBox(w, "Floor", {0, -0.5f, 0}, {50, 1, 50});
    GameObject& crate = w.CreateObject("Crate");
    crate.transform().SetPosition({2, 0.5f, 0});
    crate.AddComponent<Rigidbody>();
    crate.AddComponent<BoxCollider>();
    GameObject& pusher = MakeBox(w, "Pusher", {0, 0.5f, 0}, {1, 1, 1});
    // The body is added after the collider here, and the existing box joins it. Being kinematic,
    // it is moved by the test and not by gravity or the crate.
    auto* rb = pusher.AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    // Lets the crate settle on the floor before its starting x is taken as the baseline.
    Tick(w, 10);
    const float crateX = crate.transform().position().x;

    rb->MovePosition({0.5f, 0.5f, 0});
    EXPECT_NEAR(pusher.transform().position().x, 0.0f, 1e-6f);  // not before the tick
    Tick(w);
    EXPECT_NEAR(pusher.transform().position().x, 0.5f, 1e-5f);
    EXPECT_NEAR(rb->position().x, 0.5f, 1e-5f);
    // Steps of 0.05 take the pusher from 0.5 to 0.5 + 30 * 0.05 = 2.0. The faces meet when the
    // pusher reaches about 1.0, and the crate must be driven ahead from there.
    for (int i = 1; i <= 30; ++i) {
        rb->MovePosition({0.5f + 0.05f * static_cast<float>(i), 0.5f, 0});
        Tick(w);
    }
    EXPECT_NEAR(pusher.transform().position().x, 2.0f, 1e-4f);
    EXPECT_GT(crate.transform().position().x, crateX + 0.3f);  // shoved along, not passed through
    // Two unit boxes standing face to face have centres 1 apart. Allowing 0.9 leaves room for
    // slight overlap but not for the pusher sinking into the crate.
    EXPECT_GT(crate.transform().position().x, pusher.transform().position().x + 0.9f);
}

TEST(PhysicsBodies, MovePositionAndRotationPlaceADynamicBody) {
    World w;
    Rigidbody& rb = FloatingBody(w, 1);
    Tick(w);
    // Position and rotation are requested together and must both be in place after the same tick.
    rb.MovePosition({5, 6, 7});
    rb.MoveRotation(Quat::Euler(0, 45, 0));
    Tick(w);
    EXPECT_NEAR(Vec3::Distance(rb.transform().position(), {5, 6, 7}), 0.0f, 1e-4f);
    EXPECT_LT(Quat::Angle(rb.rotation(), Quat::Euler(0, 45, 0)), 0.05f);
}

TEST(PhysicsBodies, ChildCollidersFormOneCompoundBody) {
    World w;
    MakeBox(w, "Floor", {0, -0.5f, 0}, {50, 1, 50});
    GameObject& cart = w.CreateObject("Cart");
    cart.transform().SetPosition({0, 3, 0});
    // The cart itself has no collider. Its shape comes from the two child boxes, which attach to
    // this body because it is on their parent.
    cart.AddComponent<Rigidbody>();
    for (float x : {-1.0f, 1.0f}) {
        GameObject& wheel = cart.CreateChild("Wheel");
        wheel.transform().SetLocalPosition({x, 0, 0});
        wheel.AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    }
    w.StepSeconds(3.0f, 0.02f);
    // Rests level on both parts: origin a quarter unit above the floor.
    EXPECT_NEAR(cart.transform().position().y, 0.25f, 0.03f);
    EXPECT_LT(Quat::Angle(cart.transform().rotation(), Quat::Identity()), 2.0f);
    EXPECT_EQ(cart.transform().GetChild(0)->gameObject().GetComponent<BoxCollider>()->attachedRigidbody(),
              cart.GetComponent<Rigidbody>());
    // The floor is static and the wheels share the cart's body, so neither adds to the count.
    EXPECT_EQ(PhysicsWorld::Of(w).stats().bodies, 1u);
}

TEST(PhysicsBodies, BodyKeepsVelocityWhileInactiveAndSleepAndWakeUpWork) {
    World w;
    Rigidbody& rb = FloatingBody(w, 1);
    Tick(w);
    rb.SetVelocity({1, 0, 0});
    rb.gameObject().SetActive(false);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-5f);
    rb.SetVelocity({0, 0, 2});  // set while pooled, as a launcher does before activating
    rb.gameObject().SetActive(true);
    Tick(w);
    EXPECT_NEAR(rb.velocity().z, 2.0f, 1e-4f);

    rb.Sleep();
    EXPECT_TRUE(rb.IsSleeping());
    // The body was moving at 2 along z, so without the sleep it would drift about 0.2 units in
    // these five ticks.
    const Vec3 p = rb.transform().position();
    Tick(w, 5);
    EXPECT_EQ(rb.transform().position(), p);
    rb.WakeUp();
    // The velocity is set anew so that the check does not depend on whether sleeping kept the old
    // one.
    rb.SetVelocity({0, 0, 1});
    Tick(w, 5);
    EXPECT_FALSE(rb.IsSleeping());
    EXPECT_GT(rb.transform().position().z, p.z);
}

TEST(PhysicsBodies, SwitchingKinematicHandsTheBodyToTheSimulationAndBack) {
    World w;
    GameObject& ball = MakeBall(w, {0, 10, 0});
    auto* rb = ball.GetComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    Tick(w, 20);
    EXPECT_FLOAT_EQ(ball.transform().position().y, 10.0f);
    rb->SetIsKinematic(false);
    // Twenty ticks of free fall cover about 0.8 units, taking the ball to roughly 9.2 and below
    // the 9.5 bound.
    Tick(w, 20);
    EXPECT_LT(ball.transform().position().y, 9.5f);
}

TEST(PhysicsBodies, MeshColliderIsLevelGeometry) {
    World w;
    GameObject& ground = w.CreateObject("Ground");
    // The four corners form a flat square at y = 0, cut into two triangles whose edge cross
    // products point up.
    ground.AddComponent<MeshCollider>()->SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                                                 {0, 2, 1, 0, 3, 2});
    // The two triangles share the diagonal x = z, and the ball comes down on it at (1, 1), so it
    // also has to rest on the seam.
    GameObject& ball = MakeBall(w, {1, 3, 1});
    w.StepSeconds(2.0f, 0.02f);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);

    // A convex mesh works on a body too.
    GameObject& rock = w.CreateObject("Rock");
    rock.transform().SetPosition({-4, 3, -4});
    rock.AddComponent<Rigidbody>();
    auto* hull = rock.AddComponent<MeshCollider>();
    hull->SetConvex(true);
    // The eight corners of a unit cube are given without triangle indices, since a convex hull is
    // built from the points alone. Its half height of 0.5 is the rest height expected below.
    hull->SetMesh({{-0.5f, -0.5f, -0.5f},
                   {0.5f, -0.5f, -0.5f},
                   {0.5f, -0.5f, 0.5f},
                   {-0.5f, -0.5f, 0.5f},
                   {-0.5f, 0.5f, -0.5f},
                   {0.5f, 0.5f, -0.5f},
                   {0.5f, 0.5f, 0.5f},
                   {-0.5f, 0.5f, 0.5f}},
                  {});
    w.StepSeconds(2.0f, 0.02f);
    EXPECT_NEAR(rock.transform().position().y, 0.5f, 0.05f);
}

TEST(PhysicsBodies, AddingOrRemovingABodyLaterRegroupsTheColliders) {
    World w;
    MakeBox(w, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& crate = MakeBox(w, "Crate", {0, 3, 0}, {1, 1, 1});
    Tick(w, 5);
    EXPECT_FLOAT_EQ(crate.transform().position().y, 3.0f);  // static: nothing moves it
    EXPECT_EQ(crate.GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);

    auto* rb = crate.AddComponent<Rigidbody>();
    // The collider must report its new body at once, before a tick has run.
    EXPECT_EQ(crate.GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    w.StepSeconds(2.0f, 0.02f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);

    crate.transform().SetPosition({0, 3, 0});
    rb->SetEnabled(false);  // a switched-off body lets go of its colliders
    Tick(w, 20);
    EXPECT_FLOAT_EQ(crate.transform().position().y, 3.0f);
    rb->SetEnabled(true);
    // The crate drops about 0.8 units from 3, so it is still in the air, near 2.2, when its body
    // is destroyed.
    Tick(w, 20);
    EXPECT_LT(crate.transform().position().y, 2.5f);
    w.Destroy(rb);
    w.Step(0.02f);
    // The baseline is taken after the step that follows the destroy, so movement within that step
    // does not count against the crate.
    const float y = crate.transform().position().y;
    Tick(w, 10);
    EXPECT_FLOAT_EQ(crate.transform().position().y, y);
    RaycastHit hit;
    // The crate hangs above the floor, so the ray meets it first. This shows that the collider
    // outlives its body and can still be found by queries.
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider, crate.GetComponent<BoxCollider>());
}

TEST(PhysicsBodies, BoundsFollowShapeAndScale) {
    World w;
    GameObject& o = MakeBox(w, "Box", {1, 2, 3}, {2, 4, 6});
    o.transform().SetLocalScale({2, 1, 1});
    Bounds b = o.GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(Vec3::Distance(b.center, {1, 2, 3}), 0.0f, 1e-4f);
    // Size (2, 4, 6) times scale (2, 1, 1) is (4, 4, 6), and extents are half of that. The check
    // is made before a tick and again after one, since bounds must agree in both states.
    EXPECT_NEAR(Vec3::Distance(b.extents, {2, 2, 3}), 0.0f, 1e-3f);
    Tick(w);
    b = o.GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(Vec3::Distance(b.extents, {2, 2, 3}), 0.0f, 1e-3f);
    auto* s = w.CreateObject("Ball").AddComponent<SphereCollider>();
    s->SetCenter({0, 1, 0});
    s->SetRadius(0.25f);
    b = s->bounds();
    EXPECT_NEAR(Vec3::Distance(b.center, {0, 1, 0}), 0.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 0.25f, 1e-3f);
    // The sphere's centre is at y = 1 with radius 0.25, so its top is at 1.25: 1.2 lies inside and
    // 1.3 outside.
    EXPECT_TRUE(b.Contains({0, 1.2f, 0}));
    EXPECT_FALSE(b.Contains({0, 1.3f, 0}));
}
