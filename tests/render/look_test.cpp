// The look of a frame as the OpenGL backend draws it: colour grades, and the light and air of a scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/render/ColorGrading.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "render/GlTestSupport.h"

namespace bulwark {
namespace {

using test::AddCamera;
using test::ExpectColorNear;

constexpr int kW = 320;
constexpr int kH = 240;

class Look : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        window_ = test::SharedWindow(why);
        if (!window_) GTEST_SKIP() << "no GL display: " << why;
        Screen::ReportSize(kW, kH);
        Renderer::Of(world).SetBackend(window_->backend());
    }
    Image Render() {
        Image img;
        EXPECT_TRUE(Renderer::Of(world).RenderToImage(kW, kH, img));
        return img;
    }
    World world;
    GlWindow* window_ = nullptr;
};

TEST(ColorGradeMatrix, ReducesToTheIdentityAtNoWeightAndGradesFullyAtOne) {
    ColorGrade grade;
    grade.saturation = 0;
    grade.contrast = 1.5f;
    grade.brightness = 0.8f;
    grade.tint = {1, 0.5f, 0.5f, 1};
    EXPECT_TRUE(grade.Matrix(0).IsIdentity());
    EXPECT_TRUE(grade.Matrix(-2).IsIdentity()) << "weights below 0 clamp";
    const Color red{0.8f, 0.1f, 0.1f, 1};
    // Grey first (luminance), contrast about 0.5, then brightness and tint.
    const float luma = 0.2126f * 0.8f + 0.7152f * 0.1f + 0.0722f * 0.1f;
    const float graded = ((luma - 0.5f) * 1.5f + 0.5f) * 0.8f;
    const Color full = grade.Matrix(1).Apply(red);
    EXPECT_NEAR(full.r, graded, 1e-5f);
    EXPECT_NEAR(full.g, graded * 0.5f, 1e-5f);
    EXPECT_NEAR(full.b, graded * 0.5f, 1e-5f);
    const Color half = grade.Matrix(0.5f).Apply(red);
    EXPECT_NEAR(half.r, (red.r + full.r) / 2, 1e-5f) << "half the weight: half way";
    EXPECT_EQ(grade.Matrix(3).Apply(red), full) << "weights above 1 clamp";
}

TEST_F(Look, ColourGradeTurnsTheCamerasPictureGreyByItsWeight) {
    Renderer::Of(world).ambientLight = Color::White();
    Camera& cam = AddCamera(world, Color{0, 0, 0.5f});
    GameObject& box = world.CreateObject("Box");
    auto mat = Material::Create("Red", {0.8f, 0.1f, 0.1f});
    mat->unlit = true;
    box.AddComponent<MeshRenderer>(PrimitiveType::Box, mat);
    auto* grading = cam.gameObject().AddComponent<ColorGrading>();
    grading->grade.saturation = 0;

    // No weight: no pass, the picture as drawn.
    ExpectColorNear(Render().GetPixel(kW / 2, kH / 2), {0.8f, 0.1f, 0.1f}, 0.02f, "weight 0");
    grading->weight = 1;
    const Image grey = Render();
    const float luma = 0.2126f * 0.8f + 0.7152f * 0.1f + 0.0722f * 0.1f;
    ExpectColorNear(grey.GetPixel(kW / 2, kH / 2), {luma, luma, luma}, 0.02f, "the box in grey");
    const float sky = 0.0722f * 0.5f;
    ExpectColorNear(grey.GetPixel(5, 5), {sky, sky, sky}, 0.02f, "the background in grey");
    grading->weight = 0.5f;
    ExpectColorNear(Render().GetPixel(kW / 2, kH / 2),
                    {(0.8f + luma) / 2, (0.1f + luma) / 2, (0.1f + luma) / 2}, 0.02f, "half way");
    grading->SetEnabled(false);
    ExpectColorNear(Render().GetPixel(kW / 2, kH / 2), {0.8f, 0.1f, 0.1f}, 0.02f, "switched off");
}

// A camera high above the origin looking straight down, that clears to the sky (and so takes the scene's
// fog and shadow).
Camera& AddTopCamera(World& world, float height) {
    Camera& cam = AddCamera(world, Color{0, 0, 0.3f});
    cam.clearFlags = CameraClearFlags::Skybox;
    cam.transform().SetPosition({0, height, 0});
    cam.transform().SetEulerAngles({90, 0, 0});
    return cam;
}

float Brightness(const Image& img, const Camera& cam, Vec3 world) {
    const Vec3 s = cam.WorldToScreenPoint(world);
    const Color c = img.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    return (c.r + c.g + c.b) / 3;
}

// A red post on a grey ground under a top camera, lit by a sun from the -x side at 45 degrees (so its
// shadow falls towards +x) over an ambient of 0.25; the sun casts only when asked to.
struct ShadowScene {
    const Camera* cam = nullptr;
    Light* light = nullptr;
};

ShadowScene BuildShadowScene(World& world) {
    Renderer& renderer = Renderer::Of(world);
    renderer.ambientLight = {0.25f, 0.25f, 0.25f, 1};
    renderer.settings.shadows.enabled = true;
    renderer.settings.shadows.distance = 30;
    ShadowScene scene;
    scene.cam = &AddTopCamera(world, 12);
    GameObject& ground = world.CreateObject("Ground");
    ground.AddComponent<MeshRenderer>(PrimitiveType::Plane, Material::Create("Ground", {0.8f, 0.8f, 0.8f}));
    GameObject& post = world.CreateObject("Post");
    post.transform().SetPosition({0, 1, 0});
    post.transform().SetLocalScale({1, 2, 1});
    post.AddComponent<MeshRenderer>(PrimitiveType::Box, Material::Create("Post", {0.8f, 0.2f, 0.2f}));
    GameObject& sun = world.CreateObject("Sun");
    sun.transform().SetRotation(Quat::LookRotation(Vec3{1, -1, 0}.Normalized()));
    scene.light = sun.AddComponent<Light>();
    scene.light->intensity = 0.7f;
    return scene;
}

TEST_F(Look, TheSunsShadowFallsOnTheGroundAwayFromTheSun) {
    const ShadowScene scene = BuildShadowScene(world);
    const Camera& cam = *scene.cam;
    Light* light = scene.light;
    light->shadows = true;

    const Image img = Render();
    const float away = Brightness(img, cam, {1.5f, 0, 0});
    const float towards = Brightness(img, cam, {-1.5f, 0, 0});
    const float aside = Brightness(img, cam, {0, 0, 1.5f});
    EXPECT_LT(away, towards - 0.2f) << "shadow on the side away from the sun";
    EXPECT_NEAR(towards, aside, 0.03f) << "the rest of the ground lit alike";
    EXPECT_NEAR(away, 0.25f * 0.8f, 0.04f) << "only the ambient term in the shadow";

    // Without the flag the light casts nothing.
    light->shadows = false;
    const Image flat = Render();
    EXPECT_NEAR(Brightness(flat, cam, {1.5f, 0, 0}), towards, 0.03f);
}

// The cheaper programs of the lower levels: one filtered shadow lookup or four or one nearest one, a sun
// that casts because no light says it does, surface detail on or off; the shadow falls the same way in each.
TEST_F(Look, EachLevelsShadowFallsAwayFromTheSun) {
    struct Level {
        int taps;
        bool detail;
        bool firstSun;  // the light is not marked: the first sun casts
        bool smooth = true;
    };
    const Level levels[] = {{1, false, false}, {4, true, false}, {1, false, true}, {1, false, false, false}};
    Renderer& renderer = Renderer::Of(world);
    const ShadowScene scene = BuildShadowScene(world);
    const Camera& cam = *scene.cam;
    Light* light = scene.light;
    for (const Level& level : levels) {
        SCOPED_TRACE("taps " + std::to_string(level.taps) + (level.firstSun ? ", first sun" : "") +
                     (level.smooth ? "" : ", nearest"));
        renderer.settings.shadows.filterTaps = level.taps;
        renderer.settings.shadows.smoothEdges = level.smooth;
        renderer.settings.surfaceDetail = level.detail;
        renderer.settings.shadows.firstSunCasts = level.firstSun;
        light->shadows = !level.firstSun;
        const Image img = Render();
        const float away = Brightness(img, cam, {1.5f, 0, 0});
        const float towards = Brightness(img, cam, {-1.5f, 0, 0});
        EXPECT_LT(away, towards - 0.2f) << "shadow on the side away from the sun";
        EXPECT_NEAR(away, 0.25f * 0.8f, 0.04f) << "only the ambient term in the shadow";
    }
    // Neither marked nor allowed to cast by default: no shadow.
    renderer.settings.shadows.firstSunCasts = false;
    light->shadows = false;
    const Image flat = Render();
    EXPECT_NEAR(Brightness(flat, cam, {1.5f, 0, 0}), Brightness(flat, cam, {-1.5f, 0, 0}), 0.03f);
}

// Between redraws the map drawn last stays in use: a caster that moved throws its old shadow for that
// frame and its new one once the map is drawn again; a camera that jumps gets a new map at once.
TEST_F(Look, AKeptShadowMapLagsAMovedCasterOneFrameAndACameraJumpRedrawsIt) {
    Renderer& renderer = Renderer::Of(world);
    renderer.settings.shadows.redrawInterval = 2;
    const ShadowScene scene = BuildShadowScene(world);
    const Camera& cam = *scene.cam;
    scene.light->shadows = true;
    GameObject* post = world.Find("Post");
    ASSERT_NE(post, nullptr);
    const Vec3 oldShadow{1.5f, 0, 0}, newShadow{1.5f, 0, 3};
    const Image first = Render();
    EXPECT_LT(Brightness(first, cam, oldShadow), Brightness(first, cam, newShadow) - 0.2f);

    post->transform().SetPosition({0, 1, 3});
    const Image kept = Render();
    EXPECT_LT(Brightness(kept, cam, oldShadow), Brightness(kept, cam, newShadow) - 0.2f)
        << "the kept map still holds the post where it was";
    const Image redrawn = Render();
    EXPECT_LT(Brightness(redrawn, cam, newShadow), Brightness(redrawn, cam, oldShadow) - 0.2f)
        << "the next frame draws the map again";

    // Right after a redraw the map would be kept; the camera's jump asks for a new one.
    post->transform().SetPosition({0, 1, 0});
    GameObject* camera = world.Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    camera->transform().SetPosition({0, 12, 4});
    const Image jumped = Render();
    EXPECT_LT(Brightness(jumped, cam, oldShadow), Brightness(jumped, cam, newShadow) - 0.2f)
        << "a jump of the camera wants a new map at once";
}

// Fog coloured by the sky grows with distance whether its colour is looked up per pixel or per vertex.
TEST_F(Look, SkyFogGrowsWithDistancePerPixelAndPerVertex) {
    Renderer& renderer = Renderer::Of(world);
    renderer.ambientLight = Color::White();
    renderer.settings.sky.enabled = true;
    renderer.settings.sky.zenith = renderer.settings.sky.horizon =
        renderer.settings.sky.ground = {0, 0, 1, 1};
    renderer.settings.fog.enabled = true;
    renderer.settings.fog.start = 2;
    renderer.settings.fog.density = 0.05f;
    Camera& cam = AddCamera(world, Color::Black());
    cam.clearFlags = CameraClearFlags::Skybox;
    cam.transform().SetPosition({0, 0, 0});
    auto white = Material::Create("White", {1, 1, 1});
    std::vector<Vec3> at;
    for (float z : {4.0f, 12.0f, 30.0f}) {
        GameObject& box = world.CreateObject("Box");
        box.transform().SetPosition({(z - 12.0f) * 0.06f * z / 4.0f, 0, z});
        box.transform().SetLocalScale(Vec3::One() * (z / 8.0f));
        box.AddComponent<MeshRenderer>(PrimitiveType::Box, white);
        at.push_back(box.transform().position() + Vec3{0, 0, -z / 16.0f});
    }
    for (bool perVertex : {false, true}) {
        SCOPED_TRACE(perVertex ? "per vertex" : "per pixel");
        renderer.settings.fog.colorPerVertex = perVertex;
        const Image img = Render();
        float lastRed = 2;
        for (const Vec3& p : at) {
            const Vec3 s = cam.WorldToScreenPoint(p);
            const Color c = img.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
            EXPECT_LT(c.r, lastRed - 0.05f) << "further: more of the sky's blue";
            EXPECT_GT(c.b, 0.9f);
            lastRed = c.r;
        }
    }
}

TEST_F(Look, FogGrowsWithDistance) {
    Renderer& renderer = Renderer::Of(world);
    renderer.ambientLight = Color::White();
    renderer.settings.fog.enabled = true;
    renderer.settings.fog.start = 2;
    renderer.settings.fog.density = 0.05f;
    Camera& cam = AddCamera(world, Color{0, 0, 1});
    cam.clearFlags = CameraClearFlags::Skybox;
    cam.transform().SetPosition({0, 0, 0});
    auto white = Material::Create("White", {1, 1, 1});
    // Boxes at growing distance on a line across the view, each as large on screen as the first.
    std::vector<Vec3> at;
    for (float z : {4.0f, 12.0f, 30.0f}) {
        GameObject& box = world.CreateObject("Box");
        box.transform().SetPosition({(z - 12.0f) * 0.06f * z / 4.0f, 0, z});
        box.transform().SetLocalScale(Vec3::One() * (z / 8.0f));
        box.AddComponent<MeshRenderer>(PrimitiveType::Box, white);
        at.push_back(box.transform().position() + Vec3{0, 0, -z / 16.0f});
    }
    const Image img = Render();
    float lastRed = 2;
    for (const Vec3& p : at) {
        const Vec3 s = cam.WorldToScreenPoint(p);
        const Color c = img.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
        EXPECT_LT(c.r, lastRed - 0.05f) << "further: more of the fog's blue, less of the white box";
        EXPECT_GT(c.b, 0.9f);
        lastRed = c.r;
    }
    // The camera's background is the fog colour without a sky; the nearest box sits in thin fog.
    const float near = std::exp(-(4.0f - 0.5f - 2.0f) * 0.05f);
    const Vec3 s = cam.WorldToScreenPoint(at[0]);
    EXPECT_NEAR(img.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y)).r, near, 0.05f);
}

TEST_F(Look, AnEmissivePartIsBrighterThanItsLitSurroundings) {
    Renderer& renderer = Renderer::Of(world);
    renderer.ambientLight = {0.3f, 0.3f, 0.3f, 1};
    AddCamera(world);
    GameObject& sun = world.CreateObject("Sun");
    sun.AddComponent<Light>()->intensity = 0.6f;
    auto hull = Material::Create("Hull", {0.3f, 0.6f, 0.9f});
    auto visor = Material::Create("Visor", {0.3f, 0.6f, 0.9f});
    visor->emission = visor->color * 0.9f;
    GameObject& body = world.CreateObject("Body");
    body.transform().SetLocalScale({3, 2, 1});
    body.AddComponent<MeshRenderer>(PrimitiveType::Box, hull);
    GameObject& glow = world.CreateObject("Glow");
    glow.transform().SetPosition({0, 0, -0.55f});
    glow.transform().SetLocalScale({1, 0.4f, 0.1f});
    glow.AddComponent<MeshRenderer>(PrimitiveType::Box, visor);
    const Image img = Render();
    const Color lit = img.GetPixel(kW / 2 + 50, kH / 2);
    const Color bright = img.GetPixel(kW / 2, kH / 2);
    EXPECT_GT(bright.r + bright.g + bright.b, (lit.r + lit.g + lit.b) * 1.5f);
}

// Shaded per pixel, or per vertex of a grid as the low level does.
TEST_F(Look, TheSkyFillsWhatNoGeometryCoversWithItsGradient) {
    Renderer& renderer = Renderer::Of(world);
    renderer.settings.sky.enabled = true;
    renderer.settings.sky.zenith = {0.1f, 0.2f, 0.8f, 1};
    renderer.settings.sky.horizon = {0.8f, 0.8f, 0.8f, 1};
    renderer.settings.sky.ground = {0.3f, 0.2f, 0.1f, 1};
    Camera& cam = AddCamera(world, Color::Black());
    cam.clearFlags = CameraClearFlags::Skybox;
    cam.transform().SetPosition({0, 0, 0});
    cam.transform().SetEulerAngles({-20, 0, 0});  // looking a little up
    for (const bool perVertex : {false, true}) {
        SCOPED_TRACE(perVertex ? "per vertex" : "per pixel");
        renderer.settings.sky.perVertex = perVertex;
        const Image img = Render();
        // Pixels count from the bottom row.
        // The camera looks 20 degrees up with a 60 degree view: the horizon crosses row 44.
        const int horizonRow =
            static_cast<int>(kH / 2 - std::tan(20 * kDeg2Rad) / std::tan(30 * kDeg2Rad) * kH / 2);
        const Color top = img.GetPixel(kW / 2, kH - 3);
        const Color horizon = img.GetPixel(kW / 2, horizonRow + 3);
        const Color below = img.GetPixel(kW / 2, 3);
        EXPECT_GT(top.b - top.r, horizon.b - horizon.r) << "bluer towards the zenith";
        EXPECT_GT(horizon.r, top.r + 0.3f) << "pale at the horizon";
        EXPECT_GT(below.r, below.b) << "the ground's colour below the horizon";
    }
}

// Looking at the sun: its disc shines at the centre of the view, sharp against the sky a few of its
// radii away, and a box in front hides it; per pixel and per vertex alike.
TEST_F(Look, TheSunsDiscShinesWhereTheSkyShowsAndGeometryHidesIt) {
    Renderer& renderer = Renderer::Of(world);
    renderer.settings.sky.enabled = true;
    renderer.settings.sky.zenith = {0.1f, 0.2f, 0.6f, 1};
    renderer.settings.sky.horizon = {0.5f, 0.5f, 0.6f, 1};
    renderer.settings.sky.sunColor = {1.0f, 0.9f, 0.6f, 1};
    renderer.settings.sky.sunSize = 3;
    renderer.settings.sky.sunGlow = 0;
    GameObject& sun = world.CreateObject("Sun");
    sun.transform().SetEulerAngles({30, 0, 0});  // shines down and forwards, from 30 degrees up
    sun.AddComponent<Light>();
    Camera& cam = AddCamera(world, Color::Black());
    cam.clearFlags = CameraClearFlags::Skybox;
    cam.transform().SetPosition({0, 0, 0});
    cam.transform().LookAt(sun.transform().forward() * -10.0f);
    GameObject& box = world.CreateObject("Box");
    box.AddComponent<MeshRenderer>(PrimitiveType::Box, Material::Create("Box", {0.2f, 0.2f, 0.2f}));
    for (const bool perVertex : {false, true}) {
        SCOPED_TRACE(perVertex ? "per vertex" : "per pixel");
        renderer.settings.sky.perVertex = perVertex;
        box.SetActive(false);
        const Image img = Render();
        const Color disc = img.GetPixel(kW / 2, kH / 2);
        const Color sky = img.GetPixel(kW / 2 + kW / 6, kH / 2);
        EXPECT_GT(disc.r, sky.r + 0.4f) << "the disc outshines the sky beside it";
        box.SetActive(true);
        box.transform().SetPosition(sun.transform().forward() * -4.0f);
        const Image hidden = Render();
        EXPECT_LT(hidden.GetPixel(kW / 2, kH / 2).r, 0.5f) << "the box in front hides the disc";
    }
}

}  // namespace
}  // namespace bulwark
