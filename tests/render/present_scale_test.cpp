// The window at a game resolution smaller than itself: the frame is drawn at the resolution and scaled
// onto the whole window, and the pointer maps back from window to game coordinates. Runs in the shared
// hidden 320 x 240 window at a resolution of two thirds of it (as the game controller asks for).

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiDrawList.h"
#include "render/GlTestSupport.h"

namespace bulwark {
namespace {

using test::ExpectColorNear;

constexpr int kWindowW = 320, kWindowH = 240;
constexpr int kGameW = 213, kGameH = 160;  // 320 / 1.5, 240 / 1.5 truncated

class PresentScale : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        window_ = test::SharedWindow(why);
        if (!window_) GTEST_SKIP() << "no GL display: " << why;
        ASSERT_EQ(window_->drawableWidth(), kWindowW);
        ASSERT_EQ(window_->drawableHeight(), kWindowH);
        backend_ = window_->backend().get();
        Screen::Reset();
        Screen::SetResolution(kGameW, kGameH, true);
        Input::Reset();
        Renderer::Of(world).SetBackend(window_->backend());
    }
    void TearDown() override {
        Screen::Reset();
        Input::Reset();
    }

    // A green unlit box straight ahead of the camera and a red UI image in the game's top-right corner.
    void BuildScene() {
        test::AddCamera(world, Color{0, 0, 0.5f});
        GameObject& box = world.CreateObject("Box");
        auto green = Material::Create("Green", {0, 1, 0});
        green->unlit = true;
        box.AddComponent<MeshRenderer>(PrimitiveType::Box, green);
        corner_.rect = {static_cast<float>(Screen::width()) - 40, static_cast<float>(Screen::height()) - 30,
                        40, 30};
        corner_.color = Color::Red();
        ui_.commands = {corner_};
        Renderer::Of(world).SetUiSource({[this] { return &ui_; }, nullptr});
    }
    // The frame as it reached the window (late step, then the back buffer read before the swap).
    Image Presented() {
        world.Step(1.0f / 60);
        Image img;
        EXPECT_TRUE(backend_->ReadPresented(img));
        window_->Swap();
        return img;
    }

    World world;
    GlWindow* window_ = nullptr;
    GlBackend* backend_ = nullptr;
    ui::UiDrawList ui_;
    ui::UiDrawCommand corner_;
};

TEST_F(PresentScale, TheFrameFillsTheWindowWithTheUiInItsCorners) {
    BuildScene();
    Image img = Presented();
    ASSERT_EQ(img.width, kWindowW);
    ASSERT_EQ(img.height, kWindowH);
    EXPECT_EQ(Renderer::Of(world).drawList().width, kGameW) << "drawn at the game's resolution";
    EXPECT_EQ(Renderer::Of(world).drawList().height, kGameH);

    // The 40 x 30 corner image covers 60 x 45 window pixels at the window's top-right (y counts up).
    ExpectColorNear(img.GetPixel(kWindowW - 2, kWindowH - 2), Color::Red(), 0.02f, "top-right corner");
    ExpectColorNear(img.GetPixel(kWindowW - 55, kWindowH - 40), Color::Red(), 0.02f,
                    "inner corner of the scaled image");
    ExpectColorNear(img.GetPixel(kWindowW - 66, kWindowH - 20), {0, 0, 0.5f}, 0.02f, "left of the image");
    ExpectColorNear(img.GetPixel(kWindowW - 20, kWindowH - 51), {0, 0, 0.5f}, 0.02f, "below the image");
    // Drawn unscaled, the image would sit at the game resolution's corner inside the window.
    ExpectColorNear(img.GetPixel(kGameW - 20, kGameH - 15), {0, 0, 0.5f}, 0.02f,
                    "where the unscaled corner was");

    // The box ahead of the camera is at the window's centre, symmetric about it.
    ExpectColorNear(img.GetPixel(kWindowW / 2, kWindowH / 2), {0, 1, 0}, 0.02f, "centre");
    auto green = [&](int x, int y) { return img.GetPixel(x, y).g > 0.5f; };
    int left = 0, right = 0, up = 0, down = 0;
    while (green(kWindowW / 2 - left - 1, kWindowH / 2))
        ++left;
    while (green(kWindowW / 2 + right + 1, kWindowH / 2))
        ++right;
    while (green(kWindowW / 2, kWindowH / 2 - up - 1))
        ++up;
    while (green(kWindowW / 2, kWindowH / 2 + down + 1))
        ++down;
    EXPECT_NEAR(left, right, 2) << "centred across";
    EXPECT_NEAR(up, down, 2) << "centred up and down";
    // Camera 4.5 units from the face at 60 degrees: the unit face spans 0.192 of the height, scaled.
    EXPECT_NEAR(up + down + 1, 0.192f * kWindowH, 3) << "the box is scaled with the frame";
}

TEST_F(PresentScale, ScreenshotsAtTheWindowSizeMatchTheWindow) {
    BuildScene();
    Image window = Presented();
    Image shot;
    const DrawList& list = Renderer::Of(world).BuildDrawList(Screen::width(), Screen::height());
    ASSERT_TRUE(backend_->DrawToImageScaled(list, kWindowW, kWindowH, shot));
    ASSERT_EQ(shot.width, kWindowW);
    ASSERT_EQ(shot.height, kWindowH);
    int differing = 0;
    for (int y = 0; y < kWindowH; ++y)
        for (int x = 0; x < kWindowW; ++x) {
            Color a = window.GetPixel(x, y), b = shot.GetPixel(x, y);
            if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.02f) ++differing;
        }
    EXPECT_EQ(differing, 0);
}

// Scaled with the linear filter, the box's edges blend into the background; scaled by nearest pixels (the
// cheaper choice for a software rasteriser), every window pixel is one of the frame's own colours.
TEST_F(PresentScale, ANearestUpscaleShowsOnlyTheFramesOwnColours) {
    BuildScene();
    const Color own[] = {{0, 1, 0}, {0, 0, 0.5f}, Color::Red()};
    for (const bool smooth : {true, false}) {
        SCOPED_TRACE(smooth ? "linear" : "nearest");
        Renderer::Of(world).settings.smoothUpscale = smooth;
        const Image img = Presented();
        int blended = 0;
        for (int y = 0; y < kWindowH; ++y)
            for (int x = 0; x < kWindowW; ++x) {
                const Color c = img.GetPixel(x, y);
                bool isOwn = false;
                for (const Color& o : own)
                    isOwn =
                        isOwn || std::fabs(c.r - o.r) + std::fabs(c.g - o.g) + std::fabs(c.b - o.b) < 0.02f;
                blended += isOwn ? 0 : 1;
            }
        if (smooth)
            EXPECT_GT(blended, 20) << "the edges are filtered";
        else
            EXPECT_EQ(blended, 0);
        ExpectColorNear(img.GetPixel(kWindowW / 2, kWindowH / 2), {0, 1, 0}, 0.02f, "centre");
        ExpectColorNear(img.GetPixel(kWindowW - 2, kWindowH - 2), Color::Red(), 0.02f, "top-right corner");
    }
}

TEST_F(PresentScale, AtTheWindowsOwnSizeTheFrameIsDrawnStraight) {
    Screen::ReportSize(kWindowW, kWindowH);
    BuildScene();
    Image img = Presented();
    EXPECT_EQ(Renderer::Of(world).drawList().width, kWindowW);
    ExpectColorNear(img.GetPixel(kWindowW - 38, kWindowH - 28), Color::Red(), 0.02f,
                    "corner image at its own size");
    ExpectColorNear(img.GetPixel(kWindowW - 42, kWindowH - 20), {0, 0, 0.5f}, 0.02f, "left of it");
    ExpectColorNear(img.GetPixel(kWindowW / 2, kWindowH / 2), {0, 1, 0}, 0.02f, "centre");
}

TEST_F(PresentScale, PointerEventsLandAtTheScaledGamePosition) {
    // A click through the window's event queue, as SDL delivers it.
    auto push = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window_->sdl());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    // Game x = window x * 213 / 320; game y counts up from the bottom row, times 160 / 240.
    const float sx = static_cast<float>(kGameW) / kWindowW, sy = static_cast<float>(kGameH) / kWindowH;
    struct Case {
        int x, y;            // window pixels, origin top-left
        float gameX, gameY;  // game pixels, origin bottom-left
    };
    const Case cases[] = {
        {0, kWindowH - 1, 0, 0},                 // the bottom-left stays the origin
        {300, 15, 300 * sx, (239 - 15) * sy},    // near the top-right: over the corner image
        {160, 120, 160 * sx, (239 - 120) * sy},  // the centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "window " << c.x << ", " << c.y);
        push(SDL_MOUSEBUTTONDOWN, c.x, c.y);
        window_->PumpEvents();
        Input::NewFrame();
        EXPECT_TRUE(Input::GetMouseButtonDown(0));
        EXPECT_NEAR(Input::mousePosition().x, c.gameX, 0.01f);
        EXPECT_NEAR(Input::mousePosition().y, c.gameY, 0.01f);
        push(SDL_MOUSEBUTTONUP, c.x, c.y);
        window_->PumpEvents();
        Input::NewFrame();
        EXPECT_TRUE(Input::GetMouseButtonUp(0));
    }
    const Vec2 scale = WindowToGameScale(kWindowW, kWindowH);
    EXPECT_NEAR(scale.x, kGameW / 320.0f, 1e-6f);
    EXPECT_NEAR(scale.y, kGameH / 240.0f, 1e-6f);
    Screen::ReportSize(kWindowW, kWindowH);
    EXPECT_EQ(WindowToGameScale(kWindowW, kWindowH), (Vec2{1, 1})) << "after a resize, one to one";
}

}  // namespace
}  // namespace bulwark
