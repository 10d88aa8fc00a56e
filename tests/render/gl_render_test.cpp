// Frames drawn by the OpenGL backend off-screen (under Xvfb and Mesa's software renderer) and checked
// pixel by pixel.

#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/UiDrawList.h"
#include "render/GlTestSupport.h"

// SDL's video start-up keeps a D-Bus message buffer it never frees; everything else must be clean.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by its name, which is why it needs C linkage and sits
    // outside the namespaces. Leaks with the named library in their stack are left out of its
    // report.
    return "leak:libdbus-1.so\n";
}

namespace bulwark {
namespace {

using test::AddCamera;
using test::ExpectColorNear;

// Tests below work with a scale that follows from this height: one unit covers about 208 px at a
// distance of 1, so about 42 px at the 5 units between the camera and the origin.
constexpr int kW = 320;
constexpr int kH = 240;

// Draws the world at the fixed test size without stepping it, so changes made between two calls
// show without a frame of play in between. A failed render is recorded, yet the image is still
// returned.
Image Render(World& world) {
    Image img;
    EXPECT_TRUE(Renderer::Of(world).RenderToImage(kW, kH, img));
    EXPECT_EQ(img.width, kW);
    EXPECT_EQ(img.height, kH);
    return img;
}

// Counts the pixels whose mean of red, green and blue is above minBrightness. x1 and y1 are
// exclusive, so a rectangle at x 60 with width 200 is passed as 60 to 260.
int CountPixels(const Image& img, int x0, int y0, int x1, int y1, float minBrightness) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Color c = img.GetPixel(x, y);
            if (c.r + c.g + c.b > minBrightness * 3) ++n;
        }
    return n;
}

class GlRender : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        window_ = test::SharedWindow(why);
        // A machine without a display skips the test here, before the body could reach the
        // renderer without a backend.
        if (!window_) GTEST_SKIP() << "no GL display: " << why;
        Screen::ReportSize(kW, kH);
        Renderer::Of(world).SetBackend(window_->backend());
    }
    World world;
    GlWindow* window_ = nullptr;
};

// The background is a dark blue that neither the box nor the lights produce, so a sample tells at
// once whether it hit the box. Offsets of 15 px stay on the face and offsets of 35 px miss it.
TEST_F(GlRender, LitBoxOfKnownColourWhereTheCameraSeesIt) {
    Renderer::Of(world).ambientLight = {0.2f, 0.2f, 0.2f, 1};
    AddCamera(world, Color{0, 0, 0.25f});
    GameObject& sun = world.CreateObject("Sun");
    auto* light = sun.AddComponent<Light>();  // travels along +z: straight onto the face the camera sees
    light->intensity = 0.7f;
    GameObject& box = world.CreateObject("Box");
    box.AddComponent<MeshRenderer>(PrimitiveType::Box, Material::Create("Red", {0.8f, 0.1f, 0.1f}));

    Image lit = Render(world);
    // (ambient 0.2 + light 0.7) x albedo at the centre; the face is 1 unit wide at 4.5 units: ~23 px each
    // side.
    ExpectColorNear(lit.GetPixel(kW / 2, kH / 2), {0.72f, 0.09f, 0.09f}, 0.03f, "lit face");
    ExpectColorNear(lit.GetPixel(kW / 2 + 15, kH / 2 - 15), {0.72f, 0.09f, 0.09f}, 0.03f, "inside the face");
    ExpectColorNear(lit.GetPixel(kW / 2 + 35, kH / 2), {0, 0, 0.25f}, 0.01f, "background right of the box");
    ExpectColorNear(lit.GetPixel(kW / 2, kH / 2 + 35), {0, 0, 0.25f}, 0.01f, "background above the box");

    // Turned away, only the ambient term is left.
    sun.transform().SetRotation(Quat::Euler(0, 180, 0));
    Image dark = Render(world);
    ExpectColorNear(dark.GetPixel(kW / 2, kH / 2), {0.16f, 0.02f, 0.02f}, 0.03f, "ambient only");
}

TEST_F(GlRender, PointLightFallsOffWithRange) {
    Renderer::Of(world).ambientLight = Color::Black();
    AddCamera(world);
    // Lighting is per vertex: the plane's grid gives the light vertices to fall off across.
    GameObject& plane = world.CreateObject("Wall");
    plane.AddComponent<MeshRenderer>(PrimitiveType::Plane, Material::Create("White"));
    // The plane's normal points up by default; turning up to back makes the plane a wall that
    // faces the camera.
    plane.transform().SetRotation(Quat::FromToRotation(Vec3::Up(), Vec3::Back()));
    plane.transform().SetLocalScale({2, 1, 2});
    GameObject& bulb = world.CreateObject("Bulb");
    bulb.transform().SetPosition({0, 0, -1});
    auto* l = bulb.AddComponent<Light>();
    l->type = LightType::Point;
    l->range = 3;
    Image img = Render(world);
    Color centre = img.GetPixel(kW / 2, kH / 2);
    // Column 5 is 155 px left of the centre, about 3.7 units along the wall. From the bulb, 1 unit
    // in front, that is about 3.9 units, beyond the range of 3.
    Color edge = img.GetPixel(5, kH / 2);
    EXPECT_GT(centre.r, 0.3f);
    EXPECT_LT(edge.r, 0.02f) << "beyond the light's range";
}

TEST_F(GlRender, UiTextIsDrawnInsideItsRectangle) {
    AddCamera(world);
    ui::UiDrawList ui;
    ui::UiDrawCommand text;
    text.kind = ui::UiDrawCommand::Kind::Text;
    text.rect = {60, 80, 200, 80};
    text.text = "Bulwark";
    text.fontSize = 40;
    text.alignment = ui::TextAnchor::MiddleCenter;
    ui.commands.push_back(text);
    // The renderer gets a pointer to the local list, so it may draw only while this test body
    // runs.
    Renderer::Of(world).SetUiSource({[&] { return &ui; }, nullptr});

    Image img = Render(world);
    int inside = CountPixels(img, 60, 80, 260, 160, 0.5f);
    int all = CountPixels(img, 0, 0, kW, kH, 0.5f);
    EXPECT_GT(inside, 400) << "glyph pixels";
    // The rectangle holds 200 x 80 = 16000 pixels. Fewer than half may be bright, which a solid
    // block in place of glyphs would exceed.
    EXPECT_LT(inside, 200 * 80 / 2) << "text, not a filled box";
    EXPECT_EQ(all, inside) << "nothing drawn outside the rectangle";
    // Centred: about as much ink left of the middle as right of it.
    int left = CountPixels(img, 60, 80, 160, 160, 0.5f);
    // Glyphs differ in width and ink, so the left half may hold anything from 35% to 65% of the
    // bright pixels.
    EXPECT_NEAR(static_cast<float>(left) / static_cast<float>(inside), 0.5f, 0.15f);
}

TEST_F(GlRender, TransparentImageBlendsOverTheScene) {
    AddCamera(world, Color::Red());
    auto tex = std::make_shared<Texture>();
    tex->width = 2;
    tex->height = 2;
    // Rows bottom to top: bottom-left green, bottom-right clear, top row white.
    tex->rgba = {0, 255, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255};
    Sprite sprite;
    sprite.texture = tex;

    ui::UiDrawList ui;
    ui::UiDrawCommand veil;
    // Covers the left half up to x = 160, while the image spans x 200 to 300 and y 40 to 140. The
    // sample at (250, 200) is clear of both.
    veil.rect = {0, 0, kW / 2.0f, static_cast<float>(kH)};
    veil.color = {0, 0, 1, 0.5f};
    ui.commands.push_back(veil);
    ui::UiDrawCommand image;
    image.rect = {200, 40, 100, 100};
    // The command keeps a plain pointer, so the sprite has to outlive the render.
    image.sprite = &sprite;
    ui.commands.push_back(image);
    Renderer::Of(world).SetUiSource({[&] { return &ui; }, nullptr});

    Image img = Render(world);
    // Half of the red scene stays and half of the blue is added: (0.5, 0, 0.5).
    ExpectColorNear(img.GetPixel(40, 120), {0.5f, 0, 0.5f}, 0.02f, "half-transparent blue over red");
    ExpectColorNear(img.GetPixel(250, 200), {1, 0, 0}, 0.01f, "untouched scene");
    // Each texel is stretched to 50 x 50 px. The samples sit 12 px in from the image's outer
    // corners, away from the middle, where filtering could mix neighbouring texels.
    ExpectColorNear(img.GetPixel(212, 52), {0, 1, 0}, 0.02f, "opaque texel (bottom-left)");
    ExpectColorNear(img.GetPixel(288, 52), {1, 0, 0}, 0.02f, "clear texel shows the scene");
    ExpectColorNear(img.GetPixel(250, 128), {1, 1, 1}, 0.02f, "top row");
}

TEST_F(GlRender, TransparentMaterialBlendsOverOpaqueGeometry) {
    AddCamera(world);
    GameObject& back = world.CreateObject("Back");
    auto blue = Material::Create("Blue", Color::Blue());
    // Unlit, like the glass, so the expected colours are the materials' own and need no light in
    // the scene.
    blue->unlit = true;
    back.AddComponent<MeshRenderer>(PrimitiveType::Quad, blue);
    back.transform().SetLocalScale({10, 10, 1});
    back.transform().SetPosition({0, 0, 2});
    GameObject& glass = world.CreateObject("Glass");
    auto white = Material::Create("Glass", {1, 1, 1, 0.25f}, BlendMode::Transparent);
    white->unlit = true;
    glass.AddComponent<MeshRenderer>(PrimitiveType::Quad, white);
    Image img = Render(world);
    // The glass adds a quarter of its white and leaves three quarters of the blue behind it: red
    // and green 0.25, blue 0.25 + 0.75 = 1. This holds only if the blue quad is drawn first.
    ExpectColorNear(img.GetPixel(kW / 2, kH / 2), {0.25f, 0.25f, 1.0f}, 0.02f, "glass over blue");
    // The glass is about 21 px wide to either side of the centre, so 60 px out only the large blue
    // quad is hit.
    ExpectColorNear(img.GetPixel(kW / 2 + 60, kH / 2), {0, 0, 1}, 0.02f, "blue beside the glass");
}

TEST_F(GlRender, LineRendererIsDrawn) {
    AddCamera(world);
    GameObject& o = world.CreateObject("Laser");
    auto* line = o.AddComponent<LineRenderer>();
    line->SetPositions({{-2, 0, 0}, {2, 0, 0}});
    // A width of 0.2 is about 4 px to either side of the centre row, so the sample one row up is
    // still on the line and the one 30 rows up is not.
    line->SetWidth(0.2f, 0.2f);
    line->SetColors(Color::Green(), Color::Green());
    Image img = Render(world);
    ExpectColorNear(img.GetPixel(kW / 2, kH / 2), {0, 1, 0}, 0.02f, "on the line");
    ExpectColorNear(img.GetPixel(kW / 2 - 60, kH / 2 + 1), {0, 1, 0}, 0.02f,
                    "along the line");  // ends at +-83 px
    ExpectColorNear(img.GetPixel(kW / 2, kH / 2 + 30), {0, 0, 0}, 0.01f, "above the line");
    ExpectColorNear(img.GetPixel(5, kH / 2), {0, 0, 0}, 0.01f, "past its end");
}

TEST_F(GlRender, ParticlesAndWorldTextShow) {
    AddCamera(world);
    GameObject& fx = world.CreateObject("Flash");
    auto* ps = fx.AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    // Without speed the five particles stay on the same spot and overlap fully, which the
    // brightness check at the centre relies on.
    ps->startSpeedMin = ps->startSpeedMax = 0;
    ps->startSizeMin = ps->startSizeMax = 1;
    ps->startColor = {1, 0.5f, 0, 1};
    // Emits by hand, and no frame is stepped before the render, so the particles are seen at age
    // zero.
    ps->Emit(5);
    Image img = Render(world);
    Color c = img.GetPixel(kW / 2, kH / 2);
    EXPECT_GT(c.r, 0.9f) << "additive particles add up";
    EXPECT_LT(c.b, 0.05f);
    ExpectColorNear(img.GetPixel(kW / 2 + 60, kH / 2), {0, 0, 0}, 0.01f, "outside the particle");

    // Hides the particles, as their pixels would otherwise be counted as text.
    fx.SetActive(false);
    GameObject& label = world.CreateObject("Label");
    auto* t = label.AddComponent<TextMesh>();
    t->text = "88";
    t->characterSize = 1;
    t->color = Color::Yellow();
    img = Render(world);
    int lit = CountPixels(img, kW / 2 - 40, kH / 2 - 30, kW / 2 + 40, kH / 2 + 30, 0.3f);
    EXPECT_GT(lit, 150) << "world text near the centre";
    // The count over the whole image equals the count in the 80 x 60 px window, so the text put no
    // bright pixel outside it.
    EXPECT_EQ(CountPixels(img, 0, 0, kW, kH, 0.3f), lit);
}

TEST_F(GlRender, CamerasDrawInDepthOrderIntoTheirViewports) {
    Camera& main = AddCamera(world, Color::Red());
    GameObject& o = world.CreateObject("Overlay");
    auto* second = o.AddComponent<Camera>();
    // Depths are set relative to the main camera's, so the test does not depend on the default
    // value. The higher depth draws later and lands on top.
    second->depth = main.depth + 1;
    // The rectangle is in fractions of the target: x from 0.5 with width 0.5 is columns 160 to
    // 319, so column 40 stays with the main camera and column 280 goes to the second.
    second->rect = {0.5f, 0, 0.5f, 1};
    second->backgroundColor = Color::Green();
    Image img = Render(world);
    ExpectColorNear(img.GetPixel(40, 120), {1, 0, 0}, 0.01f, "main camera, left half");
    ExpectColorNear(img.GetPixel(280, 120), {0, 1, 0}, 0.01f, "second camera, right half");
    second->depth = main.depth - 1;  // now drawn first and covered by the full-screen main camera
    img = Render(world);
    ExpectColorNear(img.GetPixel(280, 120), {1, 0, 0}, 0.01f, "covered");
}

TEST_F(GlRender, SwappingAMaterialSlotChangesTheImage) {
    AddCamera(world);
    GameObject& box = world.CreateObject("Suit");
    auto red = Material::Create("Red", Color::Red());
    red->unlit = true;
    auto gold = Material::Create("Gold", {1, 0.8f, 0});
    gold->unlit = true;
    auto* r = box.AddComponent<MeshRenderer>(PrimitiveType::Sphere, red);
    ExpectColorNear(Render(world).GetPixel(kW / 2, kH / 2), {1, 0, 0}, 0.01f, "red skin");
    // Swaps the material on a renderer that has already been drawn, so a renderer or backend that
    // held on to the first material would still show red.
    r->SetMaterial(0, gold);
    ExpectColorNear(Render(world).GetPixel(kW / 2, kH / 2), {1, 0.8f, 0}, 0.01f, "gold skin");
}

TEST_F(GlRender, LateStepDrawsIntoTheWindow) {
    AddCamera(world, Color{0.2f, 0.4f, 0.6f});
    Renderer& r = Renderer::Of(world);
    // Goes through a normal world step instead of RenderToImage. One step must draw exactly one
    // frame, and the single camera gives a single pass.
    world.Step(1.0f / 60);  // the late step draws into the window
    EXPECT_EQ(r.framesDrawn(), 1u);
    EXPECT_EQ(r.drawList().passes.size(), 1u);
    window_->Swap();
}

}  // namespace
}  // namespace bulwark
