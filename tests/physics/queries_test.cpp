// Ray, sphere and capsule casts and sphere overlaps against layer masks, with and without triggers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsScene.h"
#include "shell/GameLayers.h"

using namespace bulwark;
using namespace bulwark::test;

namespace {

// Along +z from the origin: a trigger volume at z 3, a wall at z 5, an enemy at z 8, and off the line a
// box on "Ignore Raycast".
class QueryScene : public ::testing::Test {
protected:
    // The names go in first, because a lookup made before that gives -1 for "Enemy" (see
    // PhysicsLayers). A box's near face is its centre less half its depth, so the zone begins at z
    // 3 - 0.25 = 2.75 and the wall at 5 - 0.25 = 4.75.
    void SetUp() override {
        RegisterGameLayers();
        zone = &MakeBox(w, "Zone", {0, 0, 3}, {2, 2, 0.5f}, true, LayerMask::NameToLayer("Trigger"));
        wall = &MakeBox(w, "Wall", {0, 0, 5}, {2, 2, 0.5f}, false, LayerMask::NameToLayer("Default"));
        enemy = &w.CreateObject("Enemy");
        enemy->SetLayer(LayerMask::NameToLayer("Enemy"));
        enemy->transform().SetPosition({0, 0, 8});
        // The rigidbody sits on the parent and the capsule on its child, so a hit can tell the
        // body from the object that carries the collider. The capsule's axis crosses the ray's
        // line at z 8, which puts its near surface at 8 - 0.5 = 7.5.
        enemy->AddComponent<Rigidbody>()->SetIsKinematic(true);
        GameObject& body = enemy->CreateChild("Body");
        body.SetLayer(LayerMask::NameToLayer("Enemy"));
        auto* capsule = body.AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.5f);
        capsule->SetHeight(2);
        // Spans x 3.5 to 4.5 and so stays clear of the casts along z. Layer 2 is left out of the
        // default raycast mask.
        hidden = &MakeBox(w, "Hidden", {4, 0, 0}, {1, 1, 1}, false, 2);
    }
    const Collider* ColliderOf(GameObject* o) { return o->GetComponentInChildren<Collider>(); }

    // Owns the objects the pointers below refer to. Both live as long as the fixture, which gtest
    // builds anew for each test.
    World w;
    GameObject* zone = nullptr;
    GameObject* wall = nullptr;
    GameObject* enemy = nullptr;
    GameObject* hidden = nullptr;
};

// One expectation shared by the ray, sphere and capsule tests. The surface is stored rather than
// the distance, since a swept shape stops its own radius short of it.
struct CastCase {
    const char* name;
    int mask;
    QueryTriggerInteraction triggers;
    // Matters for the UseGlobal rows alone. The Ignore rows set it to true, which shows that an
    // explicit choice overrides the global one.
    bool globalHitsTriggers;
    const char* expected;  // object hit, "" for none
    float surface;         // z of the surface hit
};

// The masks are written as bits, so these rows also pin the layer numbers the game registers: 9
// has to be the enemy's and 16 the trigger volume's, or the expected hits change.
const CastCase kCastCases[] = {
    {"everything, triggers in", Physics::kAllLayers, QueryTriggerInteraction::Collide, true, "Zone", 2.75f},
    {"everything, triggers out", Physics::kAllLayers, QueryTriggerInteraction::Ignore, true, "Wall", 4.75f},
    {"global default off", Physics::kAllLayers, QueryTriggerInteraction::UseGlobal, false, "Wall", 4.75f},
    {"global default on", Physics::kAllLayers, QueryTriggerInteraction::UseGlobal, true, "Zone", 2.75f},
    {"enemies only", 1 << 9, QueryTriggerInteraction::Collide, true, "Body", 7.5f},
    {"players only", 1 << 8, QueryTriggerInteraction::Collide, true, "", 0},
    {"trigger layer without triggers", 1 << 16, QueryTriggerInteraction::Ignore, true, "", 0},
};

}  // namespace

TEST_F(QueryScene, RaycastFirstHitFollowsMaskAndTriggerChoice) {
    for (const CastCase& c : kCastCases) {
        SCOPED_TRACE(c.name);
        // This is a setting of the whole Physics class, not of the scene, so it is set afresh for
        // each row before the cast.
        Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
        RaycastHit hit;
        const bool any = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, c.mask, c.triggers);
        // A failed ASSERT leaves the whole test, not just this row, so the rows after it go
        // unchecked.
        ASSERT_EQ(any, c.expected[0] != '\0');
        // On a miss there is no collider to read from the hit.
        if (!any) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.surface, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.surface, 1e-3f);
        // The normal faces back against the ray. That holds for the round enemy too, because the
        // ray meets its capsule head on.
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
}

TEST_F(QueryScene, SphereCastFirstHitFollowsMaskAndTriggerChoice) {
    const float r = 0.6f;  // the targeting sphere
    for (const CastCase& c : kCastCases) {
        SCOPED_TRACE(c.name);
        Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
        RaycastHit hit;
        const bool any = Physics::SphereCast({0, 0, 0}, r, {0, 0, 1}, hit, 60.0f, c.mask, c.triggers);
        ASSERT_EQ(any, c.expected[0] != '\0');
        if (!any) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        // For the wall this is 4.75 - 0.6 = 4.15, while the contact point below stays on the
        // wall's face at 4.75. The tolerance is twenty times that of the ray test.
        EXPECT_NEAR(hit.distance, c.surface - r, 0.02f);  // how far the sphere travelled
        EXPECT_NEAR(hit.point.z, c.surface, 0.02f);
    }
}

TEST_F(QueryScene, CapsuleCastFirstHitFollowsMaskAndTriggerChoice) {
    const float r = 0.3f;
    for (const CastCase& c : kCastCases) {
        SCOPED_TRACE(c.name);
        Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
        RaycastHit hit;
        // The two points are the centres of the end spheres, so the capsule stands upright and
        // moves sideways to its axis. Only the radius then shortens the travel: 4.75 - 0.3 = 4.45
        // for the wall.
        const bool any =
            Physics::CapsuleCast({0, -0.5f, 0}, {0, 0.5f, 0}, r, {0, 0, 1}, hit, 60.0f, c.mask, c.triggers);
        ASSERT_EQ(any, c.expected[0] != '\0');
        if (!any) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.surface - r, 0.02f);
    }
}

// The expected names are in order of near surface: 2.75, 4.75 and 7.5. "Hidden" is in the mask as
// well but lies off the line.
TEST_F(QueryScene, RaycastAllListsEveryColliderNearestFirst) {
    std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100.0f, Physics::kAllLayers,
                                                       QueryTriggerInteraction::Collide);
    // Asserted rather than expected, because the indexing below needs three elements.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "Zone");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "Wall");
    EXPECT_EQ(hits[2].collider->gameObject().name(), "Body");
    hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100.0f, Physics::kAllLayers,
                               QueryTriggerInteraction::Ignore);
    ASSERT_EQ(hits.size(), 2u);
    hits =
        Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 6.0f, Physics::kAllLayers, QueryTriggerInteraction::Ignore);
    ASSERT_EQ(hits.size(), 1u);  // the enemy lies beyond 6 units
}

TEST_F(QueryScene, HitNamesTheBodyAndItsTransform) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, 1 << 9));
    // The collider's own object has no rigidbody. The hit reports the one on its parent, which
    // moves the child as part of a compound.
    EXPECT_EQ(hit.rigidbody(), enemy->GetComponent<Rigidbody>());
    EXPECT_EQ(hit.transform(), &enemy->transform());  // the body's, not the child collider's
    EXPECT_EQ(hit.gameObject()->name(), "Body");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::kAllLayers,
                                 QueryTriggerInteraction::Ignore));
    // With no rigidbody, the hit's transform falls back to that of the collider's own object.
    EXPECT_EQ(hit.rigidbody(), nullptr);
    EXPECT_EQ(hit.transform(), &wall->transform());
}

TEST_F(QueryScene, DefaultMasksSkipIgnoreRaycastAndDistanceLimits) {
    RaycastHit hit;
    // The box begins at x 3.5, straight ahead. The default mask is what hides it, as the next call
    // finds it with all layers given and a range of 10.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 10.0f, Physics::kAllLayers));
    // The nearest surface on this line is the zone's at 2.75, beyond a range of 2.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 2.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));  // no direction
    // A range of 3 reaches the zone at 2.75 but not the wall at 4.75, so this passes only while
    // triggers count by default.
    EXPECT_TRUE(Physics::RaycastAny({0, 0, 0}, {0, 0, 1}, 3.0f));
    // The ray is given a direction of length 2, so callers need not pass a unit vector to get a
    // hit.
    EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 2}), hit, 100.0f));
}

// Both casts start past the zone, whose far face is at 3.25, so the wall and the enemy are what
// they could meet. The sphere starts with its front at z 5.0, which is 0.25 deep in the wall.
TEST_F(QueryScene, CastsIgnoreWhatTheyStartInside) {
    RaycastHit hit;
    // From inside the wall: the wall is skipped, the enemy behind is found.
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, 1}, hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject().name(), "Body");
    // A sphere overlapping the wall where it starts.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 4.5f}, 0.5f, {0, 0, 1}, hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject().name(), "Body");
}

// The names are compared as ordered lists, so the first check also fixes that "Zone" comes before
// "Wall", though both faces lie 0.75 from the centre (3.25 and 4.75 against 4).
TEST_F(QueryScene, OverlapSphereFollowsMaskAndTriggerChoice) {
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs)
            out.push_back(c->gameObject().name());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 4}, 1.5f)), (V{"Zone", "Wall"}));
    EXPECT_EQ(
        names(Physics::OverlapSphere({0, 0, 4}, 1.5f, Physics::kAllLayers, QueryTriggerInteraction::Ignore)),
        (V{"Wall"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 4}, 1.5f, 1 << 16)), (V{"Zone"}));
    // The sphere spans z 5.3 to 7.7: just clear of the wall's far face at 5.25 and 0.2 into the
    // capsule at 7.5.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 6.5f}, 1.2f)), (V{"Body"}));  // a compound child
    // Spans z 3.5 to 4.5, which falls in the gap between the zone and the wall.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 4}, 0.5f)), V{});
    EXPECT_EQ(names(Physics::OverlapSphere({4, 0, 0}, 1.0f)),
              (V{"Hidden"}));                             // overlap's default: all layers
    EXPECT_FALSE(Physics::CheckSphere({4, 0, 0}, 1.0f));  // check's: not Ignore Raycast
    // This sphere lies wholly inside the wall and still counts, unlike a cast that starts inside a
    // collider.
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 5}, 0.1f));
    // Touching counts: a sphere reaching exactly the wall's face.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 3.75f}, 1.0f, LayerMask::GetMask("Default"))), (V{"Wall"}));
}

// No tick or sync comes between a change and the query after it, so each switch has to reach the
// physics world by itself.
TEST_F(QueryScene, DisabledAndInactiveCollidersAreOutOfQueriesAtOnce) {
    RaycastHit hit;
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::kAllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "Body");
    // Deactivating the parent has to take the child's collider out as well. With the wall disabled
    // too, nothing solid is left on the line.
    enemy->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::kAllLayers,
                                  QueryTriggerInteraction::Ignore));
    // Switching back on must put both colliders back, and the wall is again the nearer one.
    wall->GetComponent<BoxCollider>()->SetEnabled(true);
    enemy->SetActive(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::kAllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
}

TEST_F(QueryScene, MovedTransformsReachQueriesAfterTheTickOrAnExplicitSync) {
    RaycastHit hit;
    // Gives the physics world a first pose of the wall, which the stale query below still answers
    // from.
    Tick(w);
    wall->transform().SetPosition({0, 0, 10});
    // Mask 1 is the bit of layer 0, "Default". It keeps the enemy out, whose surface at 7.5 would
    // otherwise be hit before the moved wall.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, 1));
    EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);  // still where the last tick saw it
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, 1));
    // The wall's centre is now at z 10 and its half depth is 0.25, hence 9.75.
    EXPECT_NEAR(hit.distance, 9.75f, 1e-3f);
    // From here a query picks up moved transforms by itself, so the move to z 20 shows at 19.75
    // with no tick and no sync call.
    Physics::SetAutoSyncTransforms(true);
    wall->transform().SetPosition({0, 0, 20});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, 1));
    EXPECT_NEAR(hit.distance, 19.75f, 1e-3f);
}

// Works on the layer table that the whole program shares, so it starts from a reset and has to
// register the game's names again before it ends.
TEST(PhysicsLayers, NamesMasksAndDefaults) {
    // The engine's own table names slot 0 only; the game names the rest.
    LayerMask::ResetLayerNames();
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), -1);
    EXPECT_EQ(LayerMask::LayerToName(4), "");
    // An unknown name gives -1, which callers must not use as a shift count when they build a mask
    // by hand.
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    // An index past the 32 bits of a mask is answered like an unnamed slot, not treated as an
    // error.
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    LayerMask::SetLayerName(20, "Hitbox");
    LayerMask::SetLayerName(21, "Shield");
    EXPECT_EQ(LayerMask::NameToLayer("Hitbox"), 20);
    EXPECT_EQ(LayerMask::LayerToName(21), "Shield");
    EXPECT_EQ(LayerMask::GetMask("Hitbox", "Shield"), (1 << 20) | (1 << 21));
    // An unknown name adds no bit and leaves the known ones in place.
    EXPECT_EQ(LayerMask::GetMask("Hitbox", "Nothing"), 1 << 20);
    // A reset also drops names set at run time, not just the game's.
    LayerMask::ResetLayerNames();
    EXPECT_EQ(LayerMask::NameToLayer("Hitbox"), -1);
    EXPECT_EQ(Physics::kDefaultRaycastLayers & (1 << 2), 0);
    // The other tests of this program build their scenes with the game's names.
    RegisterGameLayers();
}

namespace {

// A box of `size` around the origin as 8 corners and 12 triangles, for a mesh of the same shape.
std::vector<Vec3> BoxCorners(const Vec3& size) {
    std::vector<Vec3> v;
    // The bits of i pick the side on each axis: 1 for x, 2 for y, 4 for z. Corner 5 (binary 101)
    // is therefore at +x, -y, +z. BoxTriangles relies on this numbering.
    for (int i = 0; i < 8; ++i)
        v.push_back({(i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                     (i & 4 ? 0.5f : -0.5f) * size.z});
    return v;
}
// Each quad lists the four corners that share one bit, walking round the face: 0, 2, 6, 4 all have
// the x bit clear. It splits into 0, 2, 6 and 0, 6, 4. Opposite faces are wound the same way, so
// one of each pair faces inwards.
std::vector<uint32_t> BoxTriangles() {
    const uint32_t quads[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                  {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    std::vector<uint32_t> out;
    for (const auto& q : quads)
        for (uint32_t k : {q[0], q[1], q[2], q[0], q[2], q[3]})
            out.push_back(k);
    return out;
}

}  // namespace

TEST(PhysicsQueries, PrimitiveRaysAgreeWithBulletsTriangleTest) {
    // The same rotated, scaled boxes once as box colliders (the exact primitive test) and once as
    // triangle meshes (Bullet's exact ray-triangle test): every ray from outside must agree.
    World boxes, meshes;
    // A fixed seed makes the boxes and rays the same on every run, so the number in a failing
    // ray's trace can be found again.
    uint32_t seed = 12345;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give a fraction from 0 up to but not including 1, which a
        // float holds exactly. A fraction of 0.5 in next(-20, 20) gives 0.
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 40; ++i) {
        const Vec3 p{next(-20, 20), next(0, 4), next(-20, 20)};
        const Quat q = Quat::Euler(next(0, 360), next(0, 360), next(0, 360));
        const Vec3 size{next(0.5f, 3), next(0.5f, 3), next(0.5f, 3)};
        const Vec3 scale{next(0.5f, 2), 1, next(0.5f, 2)};
        // Pose, size and scale are drawn before this loop, so both worlds get the same box.
        // Drawing inside it would give each world a different one. The shared name lets the hits
        // be matched later.
        for (World* w : {&boxes, &meshes}) {
            GameObject& o = w->CreateObject("Box" + std::to_string(i));
            o.transform().SetPositionAndRotation(p, q);
            o.transform().SetLocalScale(scale);
            if (w == &boxes)
                o.AddComponent<BoxCollider>()->SetSize(size);
            else
                o.AddComponent<MeshCollider>()->SetMesh(BoxCorners(size), BoxTriangles());
        }
    }
    // Counts the rays that hit, so that the test cannot pass on agreeing misses alone.
    int hitsSeen = 0;
    for (int i = 0; i < 400; ++i) {
        const Vec3 origin{next(-25, 25), next(-1, 5), next(-25, 25)};
        const Vec3 dir = Vec3{next(-1, 1), next(-0.3f, 0.3f), next(-1, 1)}.Normalized();
        // A mesh has no inside: rays starting within a box are left out.
        if (!PhysicsWorld::Of(boxes)
                 .OverlapSphere(origin, 1e-3f, Physics::kAllLayers, QueryTriggerInteraction::Collide)
                 .empty())
            continue;
        RaycastHit a, b;
        // Each query names its world through PhysicsWorld::Of, since two worlds exist at once and
        // the static Physics calls take none.
        const bool hitA = PhysicsWorld::Of(boxes).Raycast(origin, dir, a, 40, Physics::kAllLayers,
                                                          QueryTriggerInteraction::Collide);
        const bool hitB = PhysicsWorld::Of(meshes).Raycast(origin, dir, b, 40, Physics::kAllLayers,
                                                           QueryTriggerInteraction::Collide);
        SCOPED_TRACE("ray " + std::to_string(i));
        ASSERT_EQ(hitA, hitB);
        if (!hitA) continue;
        ++hitsSeen;
        EXPECT_EQ(a.collider->gameObject().name(), b.collider->gameObject().name());
        EXPECT_NEAR(a.distance, b.distance, 1e-3f);
        // Compared without sign, because the mesh's triangles are not all wound outwards. The next
        // check fixes the sign for the box collider.
        EXPECT_GT(std::fabs(Vec3::Dot(a.normal, b.normal)), 0.999f);
        EXPECT_LT(Vec3::Dot(a.normal, dir), 0.0f);  // the face the ray enters
    }
    EXPECT_GT(hitsSeen, 40);
}

struct ShapeRayCase {
    const char* name;
    int shape;  // 0 sphere, 1 capsule
    // The capsule's axis: 0 for x, 1 for y, 2 for z. Sphere rows do not use it.
    int direction;
    Vec3 scale;
    Vec3 origin;
    // Must have unit length, because the expected point is worked out as origin + dir * distance.
    Vec3 dir;
    float distance;  // < 0: miss
    Vec3 normal;
};

// A ray at y 1.3 passes 0.3 above the end sphere's centre, so it meets the cap at x = sqrt(0.25 -
// 0.09) = 0.4: distance 4.6, normal (0.4, 0.3) / 0.5 = (0.8, 0.6). Scaling x by 2 doubles the
// upright capsule's radius but not its height, giving 4.0 from the side and still 3.5 from the
// top. A sphere takes its largest scale: 0.5 * 3 = 1.5, hence 3.5.
TEST(PhysicsQueries, RaysMeetSpheresAndCapsulesWhereGeometrySays) {
    // Capsules of radius 0.5 and height 3 (end spheres at +-1), spheres of radius 0.5, at the origin.
    const ShapeRayCase cases[] = {
        {"capsule side", 1, 1, {1, 1, 1}, {5, 0, 0}, {-1, 0, 0}, 4.5f, {1, 0, 0}},
        {"capsule top", 1, 1, {1, 1, 1}, {0, 5, 0}, {0, -1, 0}, 3.5f, {0, 1, 0}},
        {"capsule cap from the side", 1, 1, {1, 1, 1}, {5, 1.3f, 0}, {-1, 0, 0}, 4.6f, {0.8f, 0.6f, 0}},
        {"capsule above", 1, 1, {1, 1, 1}, {5, 2, 0}, {-1, 0, 0}, -1, {}},
        {"capsule along its axis, off centre",
         1,
         1,
         {1, 1, 1},
         {0.3f, 5, 0},
         {0, -1, 0},
         3.6f,
         {0.6f, 0.8f, 0}},
        {"capsule on x, side", 1, 0, {1, 1, 1}, {0, 5, 0}, {0, -1, 0}, 4.5f, {0, 1, 0}},
        {"capsule on x, end", 1, 0, {1, 1, 1}, {5, 0, 0}, {-1, 0, 0}, 3.5f, {1, 0, 0}},
        {"capsule on z, end", 1, 2, {1, 1, 1}, {0, 0, -5}, {0, 0, 1}, 3.5f, {0, 0, -1}},
        {"scaled capsule", 1, 1, {2, 1, 1}, {5, 0, 0}, {-1, 0, 0}, 4.0f, {1, 0, 0}},
        {"scaled capsule top", 1, 1, {2, 1, 1}, {0, 5, 0}, {0, -1, 0}, 3.5f, {0, 1, 0}},
        {"sphere", 0, 0, {1, 1, 1}, {0, 0, -5}, {0, 0, 1}, 4.5f, {0, 0, -1}},
        {"scaled sphere", 0, 0, {1, 3, 1}, {5, 0, 0}, {-1, 0, 0}, 3.5f, {1, 0, 0}},
        {"sphere missed", 0, 0, {1, 1, 1}, {5, 0.6f, 0}, {-1, 0, 0}, -1, {}},
        {"sphere behind", 0, 0, {1, 1, 1}, {5, 0, 0}, {1, 0, 0}, -1, {}},
    };
    for (const ShapeRayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world per row, since each shape sits at the origin and would otherwise overlap the
        // one before.
        World w;
        GameObject& o = w.CreateObject("Shape");
        o.transform().SetLocalScale(c.scale);
        if (c.shape == 0) {
            o.AddComponent<SphereCollider>()->SetRadius(0.5f);
        } else {
            auto* capsule = o.AddComponent<CapsuleCollider>();
            capsule->SetRadius(0.5f);
            capsule->SetHeight(3);
            capsule->SetDirection(c.direction);
        }
        RaycastHit hit;
        const bool any = Physics::Raycast(c.origin, c.dir, hit, 20);
        ASSERT_EQ(any, c.distance >= 0);
        if (!any) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(Vec3::Distance(hit.point, c.origin + c.dir * c.distance), 0.0f, 1e-4f);
        EXPECT_NEAR(Vec3::Distance(hit.normal, c.normal), 0.0f, 1e-4f);
        // The general sweep agrees (a sphere cast of a tiny radius).
        RaycastHit swept;
        // The sphere stops about its radius of 0.001 short of the ray's hit, which the tolerance
        // of 0.01 takes in. Rows that miss have already been left above.
        ASSERT_TRUE(Physics::SphereCast(c.origin, 1e-3f, c.dir, swept, 20));
        EXPECT_NEAR(swept.distance, c.distance, 0.01f);
    }
}
