// The look of a frame as the OpenGL backend draws it: colour grades, and the light and air of a scene.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace bulwark
