// The CPU half of the renderer, headless: cameras, the draw list, materials, meshes, particles, trails,
// the UI pass and PNG encoding. No display needed.

#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <array>

#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"
#include "platform/storage/Resources.h"
#include "platform/ui/UiDrawList.h"

namespace bulwark {
namespace {

// Compares component by component, so the tolerance bounds each axis rather than the distance
// between the points. The 1e-3 default absorbs float rounding from matrix and trigonometry work;
// callers pass a wider one where errors add up.
void ExpectVecNear(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty `world`. The
// screen size is reported before the body runs because the ray tests count on it: 1280 by 720 puts
// the centre at (640, 360) and gives the aspect 1280/720.
class Headless : public ::testing::Test {
protected:
    void SetUp() override { Screen::ReportSize(1280, 720); }
    // The default pose is 10 units behind the origin, looking along +z. Expected depths below are
    // derived from it: a box at z = 30 has depth 30 + 10 = 40. Moving the default would change
    // those numbers.
    Camera& AddCamera(const Vec3& pos = {0, 0, -10}, const Quat& rot = {}) {
        GameObject& o = world.CreateObject("Main Camera");
        o.SetTag("MainCamera");
        o.transform().SetPositionAndRotation(pos, rot);
        return *o.AddComponent<Camera>();
    }
    // A box without a material is still drawn, and as opaque: the culling mask test passes none
    // and counts one opaque item.
    MeshRenderer& AddBox(const Vec3& pos, std::shared_ptr<Material> m = nullptr) {
        GameObject& o = world.CreateObject("Box");
        o.transform().SetPosition(pos);
        return *o.AddComponent<MeshRenderer>(PrimitiveType::Box, std::move(m));
    }
    World world;
};

// ---------------------------------------------------------------- cameras

TEST_F(Headless, ScreenPointsRaysAndWorldPointsAgree) {
    // The camera is both moved and turned, so a transform that drops the translation or the
    // rotation cannot pass by chance.
    Camera& cam = AddCamera({1, 2, -10}, Quat::Euler(10, 20, 0));
    Ray centre = cam.ScreenPointToRay(Vec2{640, 360});
    ExpectVecNear(centre.direction, cam.transform().forward());
    // Rays start on the near plane, not at the camera. A point 25 along the centre ray therefore
    // has the depth 25 + nearClipPlane, which is what the z of a screen point holds.
    ExpectVecNear(cam.WorldToScreenPoint(centre.GetPoint(25)), {640, 360, 25 + cam.nearClipPlane}, 1e-2f);

    // Round trips through screen space, and the ray through a projected point passes through it.
    const Vec3 points[] = {{0, 0, 0}, {3, -1, 5}, {-4, 2, 1}};
    for (const Vec3& p : points) {
        Vec3 s = cam.WorldToScreenPoint(p);
        EXPECT_GT(s.z, 0) << "in front";
        // The z from WorldToScreenPoint is kept in `s`, since a pixel alone names a whole ray and
        // only the depth picks the point on it.
        ExpectVecNear(cam.ScreenToWorldPoint(s), p, 1e-3f);
        Ray r = cam.ScreenPointToRay(s);
        Vec3 toP = (p - r.origin).Normalized();
        // A dot product above 0.99999 between unit vectors allows about a quarter of a degree
        // between the two directions.
        EXPECT_GT(Vec3::Dot(toP, r.direction), 0.99999f);
    }
    // The field of view: the top edge of the screen is fov/2 above the axis.
    Ray top = cam.ViewportPointToRay({0.5f, 1.0f, 0});
    // With viewport x at 0.5 the ray has no sideways part, so its angle to the axis is exactly
    // half the vertical field of view.
    EXPECT_NEAR(Vec3::Angle(top.direction, cam.transform().forward()), cam.fieldOfView / 2, 1e-2f);
    EXPECT_LT(cam.WorldToScreenPoint(cam.transform().position() - cam.transform().forward()).z, 0)
        << "behind";
}

TEST_F(Headless, OrthographicRaysAreParallel) {
    Camera& cam = AddCamera();
    cam.orthographic = true;
    cam.orthographicSize = 4;
    Ray a = cam.ViewportPointToRay({0, 1, 0});
    ExpectVecNear(a.direction, Vec3::Forward());
    // orthographicSize is half the height of the view. Viewport (0, 1) is the upper left corner,
    // so y = 4 and x = -4 * 1280 / 720, about -7.11, while z lies on the near plane.
    ExpectVecNear(a.origin, {-4 * 1280.0f / 720.0f, 4, -10 + cam.nearClipPlane});
}

TEST_F(Headless, MainCameraIsTheEnabledTaggedOneElseTheFirst) {
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject& a = world.CreateObject("A");
    auto* first = a.AddComponent<Camera>();
    GameObject& b = world.CreateObject("B");
    b.SetTag("MainCamera");
    auto* tagged = b.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    // The object is switched off before the component is switched on again, which leaves an
    // enabled camera on an inactive object. That state must not count as a main camera, tag or
    // not.
    b.SetActive(false);
    tagged->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first) << "inactive object";
    b.SetActive(true);
    EXPECT_EQ(Camera::main(), tagged);
    world.DestroyImmediate(&b);
    EXPECT_EQ(Camera::main(), first);
    // DestroyImmediate has already taken the camera away with its object, so the pointer is
    // cleared to keep later lines from using it.
    tagged = nullptr;
    first->depth = 5;
    GameObject& c = world.CreateObject("C");
    auto* low = c.AddComponent<Camera>();
    low->depth = -1;
    // Two cameras remain, as B is destroyed. `low` was created last but has depth -1 against 5, so
    // coming first shows that depth decides and not creation order.
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], low) << "draw order by depth";
}

// ---------------------------------------------------------------- draw list

TEST_F(Headless, DrawListCullsSortsAndFollowsActivation) {
    AddCamera();
    auto opaque = Material::Create("Wall");
    auto glass = Material::Create("Glass", {1, 1, 1, 0.3f}, BlendMode::Transparent);
    MeshRenderer& visible = AddBox({0, 0, 0}, opaque);
    AddBox({0, 0, -20}, opaque);  // behind the camera
    AddBox({500, 0, 0}, opaque);  // far off to the side
    // The glass boxes are added at z = 5, 30 and 15, in neither depth order, so the sorted result
    // cannot come from insertion order. Seen from z = -10 their depths are 15, 40 and 25.
    AddBox({0, 0, 5}, glass);
    AddBox({0, 0, 30}, glass);
    AddBox({0, 0, 15}, glass);
    MeshRenderer& hidden = AddBox({0, 1, 0}, opaque);
    hidden.gameObject().SetActive(false);

    Renderer& r = Renderer::Of(world);
    // The list comes back by reference, so everything about this build is checked before the
    // second call to BuildDrawList below.
    const DrawList& list = r.BuildDrawList(1280, 720);
    ASSERT_EQ(list.passes.size(), 1u);
    const CameraPass& pass = list.passes[0];
    EXPECT_EQ(pass.opaque.size(), 1u);
    EXPECT_EQ(pass.opaque[0].material, opaque.get());
    ASSERT_EQ(pass.blended.size(), 3u);
    EXPECT_FLOAT_EQ(pass.blended[0].sortDepth, 40) << "far to near";
    EXPECT_FLOAT_EQ(pass.blended[1].sortDepth, 25);
    EXPECT_FLOAT_EQ(pass.blended[2].sortDepth, 15);
    // One visible opaque box and three glass ones, at 12 triangles a box, make 48. Culled and
    // inactive boxes add nothing to the statistics.
    EXPECT_EQ(list.stats.triangles, 4u * 12u);

    visible.SetEnabled(false);
    hidden.gameObject().SetActive(true);
    const DrawList& again = r.BuildDrawList(1280, 720);
    ASSERT_EQ(again.passes[0].opaque.size(), 1u);
    // Row 1, column 3 of the model matrix is the y translation. It is 1 for the re-activated box
    // and would be 0 for the one just disabled, so it tells which of the two was drawn.
    EXPECT_FLOAT_EQ(again.passes[0].opaque[0].model.At(1, 3), 1) << "the re-activated box";
}

TEST_F(Headless, LayersOutsideTheCullingMaskAreNotDrawn) {
    Camera& cam = AddCamera();
    MeshRenderer& ui = AddBox({0, 0, 0});
    ui.gameObject().SetLayer(5);
    AddBox({1, 0, 0});
    // Clears bit 5 and keeps all the others, so the box on layer 5 drops out and the one left on
    // its default layer stays.
    cam.cullingMask = ~(1 << 5);
    EXPECT_EQ(Renderer::Of(world).BuildDrawList(640, 360).passes[0].opaque.size(), 1u);
}

TEST_F(Headless, MaterialSlotsInstancesAndTheRegistry) {
    AddCamera();
    auto body = Material::CreateRegistered("SkinBody", Color::Red());
    auto visor = Material::CreateRegistered("SkinVisor", {0, 0, 1, 0.5f}, BlendMode::Transparent);
    EXPECT_EQ(Material::Find("SkinBody"), body);
    EXPECT_EQ(Material::Find("Nope"), nullptr);

    MeshRenderer& a = AddBox({0, 0, 0}, body);
    MeshRenderer& b = AddBox({1, 0, 0}, body);
    // The box mesh has a single part, and a slot beyond the last sub-mesh draws that last one
    // again. So `a` gives one opaque and one blended item and `b` one opaque item, the 2 and 1
    // expected below.
    a.SetMaterial(1, visor);
    ASSERT_EQ(a.materials().size(), 2u);
    const DrawList& list = Renderer::Of(world).BuildDrawList(1280, 720);
    EXPECT_EQ(list.passes[0].opaque.size(), 2u);
    EXPECT_EQ(list.passes[0].blended.size(), 1u) << "the second slot draws the glass";

    // Shared: one change shows on both. material(): a private copy.
    body->color = Color::Green();
    EXPECT_EQ(b.sharedMaterial()->color, Color::Green());
    // The first call to material() swaps a private copy into slot 0 of `a`, which is why `b` keeps
    // its green and sharedMaterial() of `a` is no longer `body`. Use sharedMaterial() for a change
    // meant to show on all users.
    a.material()->color = Color::White();
    EXPECT_EQ(b.sharedMaterial()->color, Color::Green());
    EXPECT_NE(a.sharedMaterial(), body);
    EXPECT_EQ(a.material(), a.sharedMaterial()) << "the copy is made once";
    EXPECT_EQ(a.sharedMaterial()->name, "SkinBody (Instance)");
    // Setting the slot again drops the private copy and puts the renderer back on the shared
    // material.
    a.SetMaterial(0, Material::Find("SkinBody"));
    EXPECT_EQ(a.sharedMaterial(), body);
    Resources::Clear();
}

TEST_F(Headless, LightsDirectionalFirstThenNearestPoints) {
    AddCamera();
    GameObject& sun = world.CreateObject("Sun");
    sun.AddComponent<Light>();
    // Twelve lamps stand at z = 0, 10, ... 110, more than a pass takes. The nearest are kept, in
    // order of distance: after the sun come z = 0 up to z = 70, eight point lights in all.
    for (int i = 0; i < 12; ++i) {
        GameObject& o = world.CreateObject("Lamp");
        o.transform().SetPosition({0, 0, static_cast<float>(i * 10)});
        auto* l = o.AddComponent<Light>();
        l->type = LightType::Point;
        l->range = 5;
    }
    const CameraPass& pass = Renderer::Of(world).BuildDrawList(100, 100).passes[0];
    ASSERT_EQ(pass.lights.size(), 1u + Light::kMaxPointLights);
    EXPECT_EQ(pass.lights[0].type, LightType::Directional);
    ExpectVecNear(pass.lights[0].direction, Vec3::Forward());
    EXPECT_EQ(pass.lights[1].position.z, 0);
    EXPECT_EQ(pass.lights.back().position.z, 70);
}

TEST_F(Headless, NullBackendBuildsNothingPerFrame) {
    AddCamera();
    AddBox({0, 0, 0});
    Renderer& r = Renderer::Of(world);
    // No backend has been set on this renderer, so stepping the world counts no drawn frames and
    // leaves the list empty. RenderToImage also fails without one, but only after it has built the
    // list.
    world.StepFrames(3);
    EXPECT_EQ(r.framesDrawn(), 0u);
    EXPECT_TRUE(r.drawList().passes.empty());
    Image img;
    EXPECT_FALSE(r.RenderToImage(64, 64, img)) << "nothing to draw with";
    EXPECT_EQ(r.drawList().passes.size(), 1u) << "but the list is built on demand";
}

TEST_F(Headless, LinesAndTrailsBecomeCameraFacingRibbons) {
    AddCamera();
    GameObject& o = world.CreateObject("Line");
    auto* line = o.AddComponent<LineRenderer>();
    line->SetPositions({{-1, 0, 0}, {0, 0, 0}, {1, 1, 0}});
    line->SetColors(Color::Red(), Color::Blue());
    line->SetWidth(0.5f, 0.1f);
    const DrawList& list = Renderer::Of(world).BuildDrawList(640, 360);
    ASSERT_EQ(list.passes[0].blended.size(), 1u);
    const DrawItem& item = list.passes[0].blended[0];
    // Three points make two segments, and each segment is a quad of two triangles: 2 * 6 = 12
    // vertices.
    EXPECT_EQ(item.vertexCount, 12u);
    const DynVertex& v0 = list.vertices[item.firstVertex];
    EXPECT_EQ(v0.color, Color::Red());
    // The first point's edge: half the start width off the line, across it and facing the camera (z = 0).
    EXPECT_NEAR(std::fabs(v0.position.y), 0.25f, 1e-4f);
    EXPECT_NEAR(v0.position.z, 0, 1e-4f);

    GameObject& shot = world.CreateObject("Shot");
    auto* trail = shot.AddComponent<TrailRenderer>();
    // Each 0.02 s step moves the shot by 1 unit, far above the minimum distance, so every step can
    // add a sample. A trail of 0.1 s then holds about 0.1 / 0.02 = 5 of them; the checks allow one
    // either way for rounding at the cut-off.
    trail->time = 0.1f;
    trail->minVertexDistance = 0.01f;
    for (int i = 0; i < 10; ++i) {
        shot.transform().SetPosition({static_cast<float>(i), 0, 0});
        world.Step(0.02f);
    }
    EXPECT_GE(trail->positionCount(), 4);
    EXPECT_LE(trail->positionCount(), 6) << "samples older than `time` are gone";
    shot.SetActive(false);
    shot.SetActive(true);
    EXPECT_EQ(trail->positionCount(), 0) << "a pooled shot fired again starts a fresh trail";
}

// ---------------------------------------------------------------- particles

class Particles : public Headless {
protected:
    // The fixed seed makes the random choices of a system repeat from run to run. Systems play by
    // default, so tests that set one up by hand call Stop(true) first and change the settings
    // while it is empty.
    ParticleSystem& Make() {
        GameObject& o = world.CreateObject("FX");
        auto* ps = o.AddComponent<ParticleSystem>();
        ps->randomSeed = 7;
        return *ps;
    }
};

TEST_F(Particles, BurstsRatesLifetimeAndStop) {
    ParticleSystem& ps = Make();
    ps.Stop(true);
    ps.loop = false;
    ps.duration = 1;
    ps.rateOverTime = 50;
    // A burst reads as time, count, cycles and interval. The first gives 30 particles at 0 s; the
    // second gives 10 at 0.5 s and 10 more at 0.7 s.
    ps.bursts = {{0, 30, 1, 0}, {0.5f, 10, 2, 0.2f}};
    ps.startLifetimeMin = ps.startLifetimeMax = 2;
    ps.Play();
    EXPECT_TRUE(ps.isPlaying());
    // A step of zero length fires the burst due at time 0 without adding any particles from the
    // rate.
    ps.Simulate(0);
    EXPECT_EQ(ps.particleCount(), 30) << "the burst at 0";
    // 51 steps of 0.02 s reach 1.02 s, just past the duration of 1 s. With a lifetime of 2 s
    // nothing has died yet, so the count is the sum of all that was emitted, about 100.
    for (int i = 0; i < 51; ++i)
        ps.Simulate(0.02f);
    EXPECT_NEAR(ps.particleCount(), 30 + 20 + 50, 2) << "two bursts of 10 and one second of 50 per second";
    EXPECT_FALSE(ps.isEmitting()) << "a one-shot system stops at its duration";
    EXPECT_TRUE(ps.isPlaying()) << "until its particles are gone";
    // Another 2.2 s brings the time to 3.22 s. The last particles were born at about 1 s and live
    // 2 s, so all are gone by then, and isPlaying() turns false with them.
    for (int i = 0; i < 110; ++i)
        ps.Simulate(0.02f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(Particles, LoopingRestartsBurstsEachCycle) {
    ParticleSystem& ps = Make();
    ps.Stop(true);
    ps.rateOverTime = 0;
    ps.duration = 0.5f;
    // The burst falls 0.1 s into each cycle of 0.5 s, so one second sees it at 0.1 s and 0.6 s: 2
    // * 5 = 10 particles. Their lifetime of 10 s outlasts the test, so only clearing can lower the
    // count.
    ps.bursts = {{0.1f, 5, 1, 0}};
    ps.startLifetimeMin = ps.startLifetimeMax = 10;
    ps.Play();
    for (int i = 0; i < 100; ++i)
        ps.Simulate(0.01f);  // one second: two cycles
    EXPECT_EQ(ps.particleCount(), 10);
    ps.Stop();
    for (int i = 0; i < 100; ++i)
        ps.Simulate(0.01f);
    EXPECT_EQ(ps.particleCount(), 10) << "stopped: no more, the live ones go on";
    // Stop() ends the emission and lets live particles go on; passing true removes them as well,
    // after which IsAlive() is false.
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(Particles, MotionColourSizeAndItsOwnRandomStream) {
    ParticleSystem& ps = Make();
    ps.Stop(true);
    // Without a start speed gravity alone moves the particle. After 50 steps of 0.01 s, t = 0.5
    // and y is about -0.5 * 9.81 * 0.25 = -1.23; the tolerance of 0.05 leaves room for the error
    // of stepping.
    ps.startSpeedMin = ps.startSpeedMax = 0;
    ps.gravityModifier = 1;
    ps.startLifetimeMin = ps.startLifetimeMax = 1;
    ps.colorOverLifetimeEnd = {1, 1, 1, 0};
    ps.sizeOverLifetimeEnd = 3;
    // `auto` takes a copy of the engine's state, so the comparison after Emit shows whether a
    // single number was drawn from it.
    auto before = Random::Engine();
    ps.Emit(1);
    EXPECT_TRUE(Random::Engine() == before) << "effects leave the game's random numbers alone";
    for (int i = 0; i < 50; ++i)
        ps.Simulate(0.01f);
    const auto& p = ps.particles()[0];
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f * 0.25f, 0.05f);
    // At 0.5 s of a 1 s life the particle is halfway: alpha has gone from 1 towards 0 and stands
    // at 0.5, and size has gone from 1 towards 3 and stands at 2.
    EXPECT_NEAR(ps.ParticleColor(p).a, 0.5f, 1e-3f);
    EXPECT_NEAR(ps.ParticleSize(p), 2.0f, 1e-3f);
}

TEST_F(Particles, SameSeedSameEffect) {
    // Every call makes a new system and returns its particles by value, so the three results can
    // be compared side by side. The order matters: the seed is set before Awake is called by hand,
    // and Emit draws its random numbers after both.
    auto run = [&](uint32_t seed) {
        ParticleSystem& ps = Make();
        ps.Stop(true);
        ps.randomSeed = seed;
        ps.Awake();
        ps.shape = ParticleShape::Sphere;
        ps.Emit(20);
        ps.Simulate(0.1f);
        return ps.particles();
    };
    auto a = run(3), b = run(3), c = run(4);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_NE(a[0].position, c[0].position);
}

TEST_F(Particles, PlayOnAwakeAndDisableClears) {
    AddCamera();
    ParticleSystem& ps = Make();
    ps.rateOverTime = 100;
    world.StepFrames(10);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_GT(ps.particleCount(), 0);
    const DrawList& list = Renderer::Of(world).BuildDrawList(640, 360);
    ASSERT_EQ(list.passes[0].blended.size(), 1u);
    // Each particle is a quad of two triangles, 6 vertices, and the whole system goes into one
    // draw item.
    EXPECT_EQ(list.passes[0].blended[0].vertexCount, static_cast<uint32_t>(ps.particleCount() * 6));
    EXPECT_EQ(list.passes[0].blended[0].blend, BlendMode::Additive);
    ps.gameObject().SetActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
    ps.gameObject().SetActive(true);
    EXPECT_TRUE(ps.isPlaying()) << "a pooled effect plays again";
}

// ---------------------------------------------------------------- meshes

TEST(Meshes, PrimitivesFaceOutwardsAndHaveUnitSizes) {
    // `size` is the full width of the shape, while the bounds hold half of it as extents, hence
    // the factor 2 below. The sizes are checked at every detail level, so a coarser mesh may not
    // shrink the shape.
    struct Case {
        PrimitiveType type;
        Vec3 size;
    };
    const Case cases[] = {{PrimitiveType::Box, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}},
                          {PrimitiveType::Capsule, {1, 2, 1}}, {PrimitiveType::Cylinder, {1, 2, 1}},
                          {PrimitiveType::Plane, {10, 0, 10}}, {PrimitiveType::Quad, {1, 1, 0}}};
    for (int level = 0; level < Mesh::kDetailLevels; ++level)
        for (const Case& c : cases) {
            auto m = Mesh::Primitive(c.type, level);
            ASSERT_FALSE(m->indices.empty());
            ExpectVecNear(m->bounds().extents * 2, c.size, 1e-3f);
            ASSERT_EQ(m->normals.size(), m->vertices.size());
            for (size_t i = 0; i < m->indices.size(); i += 3) {
                const Vec3 &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]],
                           &d = m->vertices[m->indices[i + 2]];
                Vec3 n = Vec3::Cross(b - a, d - a);
                // Clockwise seen from outside: the winding normal agrees with the vertex normals (and, for
                // closed shapes, with the direction away from the centre).
                EXPECT_GT(Vec3::Dot(n, m->normals[m->indices[i]]), 0) << m->name << " triangle " << i / 3;
            }
        }
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Box), Mesh::Primitive(PrimitiveType::Box)) << "shared";
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Box, 2), Mesh::Primitive(PrimitiveType::Box))
        << "flat: one level";
    EXPECT_LT(Mesh::Primitive(PrimitiveType::Sphere, 2)->triangleCount(),
              Mesh::Primitive(PrimitiveType::Sphere, 0)->triangleCount());
}

TEST_F(Headless, FarRoundPrimitivesDrawCoarser) {
    AddCamera();
    GameObject& near = world.CreateObject("Near");
    near.transform().SetPosition({0, 0, -8});
    auto* nearR = near.AddComponent<MeshRenderer>(PrimitiveType::Sphere);
    GameObject& far = world.CreateObject("Far");
    far.transform().SetPosition({0, 0, 100});
    far.AddComponent<MeshRenderer>(PrimitiveType::Sphere);
    const DrawList& list = Renderer::Of(world).BuildDrawList(1280, 720);
    ASSERT_EQ(list.passes[0].opaque.size(), 2u);
    EXPECT_EQ(list.passes[0].opaque[0].mesh, Mesh::Primitive(PrimitiveType::Sphere, 0)) << "close up: finest";
    EXPECT_EQ(list.passes[0].opaque[1].mesh, Mesh::Primitive(PrimitiveType::Sphere, 2));
    // The detail level is chosen in the draw item alone. Code that reads mesh() gets the same mesh
    // at any distance.
    EXPECT_EQ(nearR->mesh(), Mesh::Primitive(PrimitiveType::Sphere))
        << "the renderer's own mesh is untouched";
}

// The radii a quality level gives decide where the six-segment level takes over; by default it is skipped.
TEST_F(Headless, LevelOfDetailRadiiPickTheSixSegmentMeshes) {
    AddCamera();
    // About 5 and under 2 pixels in radius.
    for (float z : {100.0f, 300.0f})
        world.CreateObject("Far")
            .AddComponent<MeshRenderer>(PrimitiveType::Sphere)
            ->transform()
            .SetPosition({0, 0, z});
    // Each radius is the smallest, in pixels, at which a level is still used. With {150, 30, 8, 3}
    // a sphere of about 5 pixels is under 8 but not under 3 and gets level 3; one under 2 pixels
    // falls past them all to level 4. Lowering the last radius to 1 keeps that one at level 3 too.
    struct Case {
        std::array<float, 4> radii;
        int nearLevel, farLevel;
    };
    const Case cases[] = {
        {RenderSettings{}.lodRadii, 2, 4}, {{150, 30, 8, 3}, 3, 4}, {{150, 30, 8, 1}, 3, 3}};
    Renderer& r = Renderer::Of(world);
    for (const Case& c : cases) {
        r.settings.lodRadii = c.radii;
        const DrawList& list = r.BuildDrawList(1280, 720);
        ASSERT_EQ(list.passes[0].opaque.size(), 2u);
        EXPECT_EQ(list.passes[0].opaque[0].mesh, Mesh::Primitive(PrimitiveType::Sphere, c.nearLevel));
        EXPECT_EQ(list.passes[0].opaque[1].mesh, Mesh::Primitive(PrimitiveType::Sphere, c.farLevel));
    }
    const auto six = Mesh::Primitive(PrimitiveType::Sphere, 3);
    // The bands at the two poles have 6 triangles each and the two between them 12 each: 6 + 12 +
    // 12 + 6 = 36.
    EXPECT_EQ(six->triangleCount(), 36u) << "six segments, four bands";
    // Three rings lie between the poles. Each has 7 vertices for 6 segments, because the first is
    // repeated where the ring closes: 3 * 7 + 2 = 23.
    EXPECT_EQ(six->vertices.size(), 3u * 7u + 2u) << "one vertex for each pole";
}

TEST(Meshes, CustomMeshNormalsBoundsAndSubMeshes) {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 2}, {0, 1, 2}, {1, 0, 2}};
    m->indices = {0, 1, 2, 3, 4, 5};
    // A sub-mesh is a first index and an index count, so these split the six indices into one
    // triangle each.
    m->subMeshes = {{0, 3}, {3, 3}};
    uint64_t v = m->version();
    m->RecalculateNormals();
    m->RecalculateBounds();
    EXPECT_GT(m->version(), v);
    // The edges are (0, 1, 0) and (1, 0, 0), whose cross product is (0, 0, -1): the triangle faces
    // a viewer looking along +z.
    ExpectVecNear(m->normals[0], {0, 0, -1});
    ExpectVecNear(m->bounds().center, {0.5f, 0.5f, 1});
    EXPECT_EQ(m->GetSubMesh(1).firstIndex, 3u);
    EXPECT_EQ(m->GetSubMesh(7).firstIndex, 3u) << "extra slots draw the last sub-mesh";
}

// ---------------------------------------------------------------- UI pass and text

TEST_F(Headless, UiCommandsBecomeBatchedPixelTriangles) {
    ui::UiDrawList ui;
    ui::UiDrawCommand panel;
    panel.rect = {10, 10, 100, 50};
    panel.color = {0, 0, 0, 0.5f};
    ui::UiDrawCommand label;
    label.kind = ui::UiDrawCommand::Kind::Text;
    label.rect = {10, 10, 100, 50};
    label.text = "Go";
    label.fontSize = 20;
    ui::UiDrawCommand masked = panel;
    masked.clipped = true;
    masked.clip = {0, 0, 20, 20};
    ui::UiDrawCommand gone = panel;
    gone.clipped = true;
    gone.clip = {0, 0, 0, 0};
    // The order is part of the test. Text lies between two plain panels, and all three can share
    // one draw only because plain quads may join a batch that uses the font atlas; a negative u
    // marks them as untextured.
    ui.commands = {panel, label, panel, masked, gone};
    Renderer& r = Renderer::Of(world);
    // The source is asked during each build and hands out the address of the local list. `ui` must
    // therefore live until the last build, and a change to its commands shows in the next one.
    r.SetUiSource({[&] { return &ui; }, nullptr});
    const DrawList& list = r.BuildDrawList(200, 100);
    if (!Font::Default()) GTEST_SKIP() << "no font file";
    ASSERT_EQ(list.ui.size(), 2u)
        << "panel + text + panel in one draw; the masked one apart; the empty mask drops";
    EXPECT_EQ(list.ui[0].texture, Font::Default()->atlas());
    // 6 vertices for the first panel, 6 for each of the two letters of "Go", and 6 for the second
    // panel: 24.
    EXPECT_EQ(list.ui[0].vertexCount, 6u + 2 * 6u + 6u);
    EXPECT_TRUE(list.ui[1].scissor);
    EXPECT_EQ(list.ui[1].scissorWidth, 20);
    const DynVertex& first = list.vertices[list.ui[0].firstVertex];
    EXPECT_LT(first.uv.x, 0) << "plain quads skip the texture";
    // Upper-left text: glyphs in the top-left of the rectangle.
    for (uint32_t i = 6; i < 18; ++i) {
        // Vertices 6 to 17 are the two glyphs, right after the panel's six. Pixel y counts
        // upwards, so the top of the rectangle is 10 + 50 = 60 and the glyphs must hang just below
        // it.
        const DynVertex& v = list.vertices[list.ui[0].firstVertex + i];
        EXPECT_GE(v.position.x, 10);
        EXPECT_LE(v.position.x, 45);
        EXPECT_GE(v.position.y, 35);
        EXPECT_LE(v.position.y, 60);
    }
}

TEST_F(Headless, LargePlainQuadsStayOutOfTexturedBatches) {
    if (!Font::Default()) GTEST_SKIP() << "no font file";
    ui::UiDrawList ui;
    ui::UiDrawCommand backdrop;
    backdrop.rect = {0, 0, 1280, 720};
    ui::UiDrawCommand label;
    label.kind = ui::UiDrawCommand::Kind::Text;
    label.rect = {10, 10, 100, 50};
    label.text = "Go";
    ui::UiDrawCommand chip;
    chip.rect = {10, 10, 20, 20};
    // The chip has no texture but is small enough to join the text batch. The last backdrop is too
    // large for that, and cannot join the first two either, because it has to be drawn over the
    // text.
    ui.commands = {backdrop, backdrop, label, chip, backdrop};
    Renderer& r = Renderer::Of(world);
    r.SetUiSource({[&] { return &ui; }, nullptr});
    const DrawList& list = r.BuildDrawList(1280, 720);
    ASSERT_EQ(list.ui.size(), 3u) << "two backdrops | text with the small chip | backdrop";
    EXPECT_EQ(list.ui[0].texture, nullptr);
    EXPECT_EQ(list.ui[0].vertexCount, 12u);
    EXPECT_NE(list.ui[1].texture, nullptr);
    EXPECT_EQ(list.ui[2].texture, nullptr);
}

TEST_F(Headless, UiTextWrapsAndRotates) {
    if (!Font::Default()) GTEST_SKIP() << "no font file";
    ui::UiDrawList ui;
    ui::UiDrawCommand t;
    t.kind = ui::UiDrawCommand::Kind::Text;
    t.rect = {0, 0, 60, 200};
    t.text = "one two three four";
    t.fontSize = 16;
    t.alignment = ui::TextAnchor::UpperLeft;
    ui.commands = {t};
    Renderer& r = Renderer::Of(world);
    r.SetUiSource({[&] { return &ui; }, nullptr});
    const DrawList& list = r.BuildDrawList(200, 200);
    ASSERT_EQ(list.ui.size(), 1u);
    float maxX = 0, minY = 1e9f;
    for (uint32_t i = 0; i < list.ui[0].vertexCount; ++i) {
        maxX = std::max(maxX, list.vertices[list.ui[0].firstVertex + i].position.x);
        minY = std::min(minY, list.vertices[list.ui[0].firstVertex + i].position.y);
    }
    EXPECT_LE(maxX, 60.5f) << "wrapped inside the width";
    // The rectangle's top edge is at y = 200. A vertex more than two line heights below it shows
    // that the text reached a third line.
    EXPECT_LT(minY, 200 - 2 * Font::Default()->LineHeight(16)) << "onto several lines";

    ui.commands[0].kind = ui::UiDrawCommand::Kind::Quad;
    ui.commands[0].rect = {100, 100, 20, 10};
    ui.commands[0].rotation = 90;
    ui.commands[0].pivot = {100, 100};
    const DrawList& turned = r.BuildDrawList(200, 200);
    const DynVertex& v = turned.vertices[turned.ui[0].firstVertex + 2];  // the (xMax, yMax) corner
    // The corner (120, 110) is (20, 10) from the pivot. A counter-clockwise quarter turn makes
    // that (-10, 20), which lands on (90, 120).
    EXPECT_NEAR(v.position.x, 90, 1e-3f);
    EXPECT_NEAR(v.position.y, 120, 1e-3f);
}

TEST_F(Headless, TruncatedTextStaysInItsRowAndEndsInDots) {
    if (!Font::Default()) GTEST_SKIP() << "no font file";
    const Font& font = *Font::Default();
    ui::UiDrawList ui;
    ui::UiDrawCommand t;
    t.kind = ui::UiDrawCommand::Kind::Text;
    t.text = "Reach the outpost and clear the landing zone.";
    t.fontSize = 11;
    // One and a half line heights leave room for one line but not for two, so the text has to be
    // cut rather than wrapped.
    t.rect = {0, 100, 90, font.LineHeight(11) * 1.5f};
    t.alignment = ui::TextAnchor::MiddleCenter;
    t.truncate = true;
    ui.commands = {t};
    Renderer& r = Renderer::Of(world);
    r.SetUiSource({[&] { return &ui; }, nullptr});
    // Resets its outputs on every call, so the same variables serve all three builds. Looking at
    // the first UI item is enough, as the list holds a single text command.
    auto extent = [&](const DrawList& list, float& minX, float& maxX, float& minY, float& maxY, uint32_t& n) {
        minX = minY = 1e9f;
        maxX = maxY = -1e9f;
        n = list.ui.empty() ? 0 : list.ui[0].vertexCount;
        for (uint32_t i = 0; i < n; ++i) {
            const Vec3& p = list.vertices[list.ui[0].firstVertex + i].position;
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    };
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    uint32_t cut = 0, whole = 0;
    extent(r.BuildDrawList(200, 200), minX, maxX, minY, maxY, cut);
    EXPECT_GE(minX, -0.5f);
    EXPECT_LE(maxX, 90.5f) << "the shortened line with its dots fits the width";
    EXPECT_GE(minY, 100 - 1.0f) << "one line: nothing runs below the row";
    EXPECT_LE(maxY, 100 + t.rect.height + 1.0f) << "nor above it";
    ui.commands[0].truncate = false;
    extent(r.BuildDrawList(200, 200), minX, maxX, minY, maxY, whole);
    EXPECT_LT(minY, 100 - 1.0f) << "wrapped in full it runs out of the row";
    // The cut text has fewer glyph quads than the whole one even with its dots counted.
    EXPECT_LT(cut, whole);
    // A text that fits is drawn as it stands.
    ui.commands[0].text = "Reach";
    ui.commands[0].truncate = true;
    uint32_t shortText = 0;
    extent(r.BuildDrawList(200, 200), minX, maxX, minY, maxY, shortText);
    // Five letters of 6 vertices each: no dots are added when nothing is cut.
    EXPECT_EQ(shortText, 5u * 6u);
}

TEST(FontText, MeasuresAndDecodesUtf8) {
    Font* f = Font::Default();
    if (!f) GTEST_SKIP() << "no font file";
    EXPECT_GT(f->MeasureWidth("WWW", 20), f->MeasureWidth("iii", 20));
    // Widths grow in proportion to the font size, so a text measured at one size can be scaled to
    // another.
    EXPECT_NEAR(f->MeasureWidth("ab", 40), 2 * f->MeasureWidth("ab", 20), 1e-3f);
    std::string s = "\xC3\xA9\xE2\x82\xAC";  // é €
    size_t i = 0;
    // NextCodepoint moves `i` past the bytes it has read. The first call takes two bytes, C3 A9,
    // the second three, E2 82 AC, which leaves `i` at 5, the end of the string.
    EXPECT_EQ(NextCodepoint(s, i), 0xE9u);
    EXPECT_EQ(NextCodepoint(s, i), 0x20ACu);
    EXPECT_EQ(i, s.size());
    std::string bad = "\xC3";
    i = 0;
    // C3 announces a second byte that is not there. A broken sequence gives the replacement
    // character U+FFFD instead of reading past the end.
    EXPECT_EQ(NextCodepoint(bad, i), 0xFFFDu);
    EXPECT_GT(f->MeasureWidth("\xE2\x82\xAC", 20), 0) << "outside the atlas: drawn as '?'";
    Font none;
    EXPECT_FALSE(none.Load("/nonexistent.ttf"));
}

TEST(Png, EncodesWhatItIsGiven) {
    Image img{3, 2, 4, {}};
    img.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 1, 2, 3, 255, 4, 5, 6, 128, 7, 8, 9, 0};
    // Rows are stored from the top down, while GetPixel counts y from the bottom. In an image 2
    // high, y = 1 is the top row, so (0, 1) is the first stored pixel, the red one.
    EXPECT_EQ(img.GetPixel(0, 1), Color::Red()) << "y counts from the bottom";
    Image rgb = img.ToRgb();
    std::vector<uint8_t> png = EncodePng(rgb);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    int w = 0, h = 0, n = 0;
    // The final 0 asks for the channels as they are in the file, so `n` shows that three were
    // written. The buffer belongs to stb_image and has to be released with stbi_image_free.
    unsigned char* back = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(std::equal(rgb.pixels.begin(), rgb.pixels.end(), back));
    stbi_image_free(back);
    // An empty image encodes to no bytes, while a file that cannot be written is reported by an
    // exception.
    EXPECT_TRUE(EncodePng(Image{}).empty());
    EXPECT_THROW(WritePng("/nonexistent-dir/x.png", rgb), std::runtime_error);
}

}  // namespace
}  // namespace bulwark
