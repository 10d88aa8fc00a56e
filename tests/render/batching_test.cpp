// Instanced and batched drawing shows the same picture as one call per object: rows of crates and
// pillars drawn from their own mesh copies (one call each), from the shared primitives (instanced), and
// as static geometry (merged at the first draw).

#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "render/GlTestSupport.h"

namespace bulwark {
namespace {

constexpr int kW = 320;
constexpr int kH = 240;

enum class Drawing { OwnMeshes, Instanced, Static };

struct Field {
    World world;
    GlWindow* window = nullptr;

    // Eight objects in two rows, two materials, lit by the sun and one point light.
    explicit Field(Drawing drawing) {
        std::string why;
        window = test::SharedWindow(why);
        if (!window) return;
        Screen::ReportSize(kW, kH);
        Renderer::Of(world).SetBackend(window->backend());
        Camera& cam = test::AddCamera(world, {0.1f, 0.1f, 0.2f, 1});
        cam.transform().SetPosition({0, 3, -9});
        cam.transform().LookAt(Vec3{0, 0, 0});
        GameObject& sun = world.CreateObject("Sun");
        sun.transform().SetRotation(Quat::Euler(50, 30, 0));
        sun.AddComponent<Light>();
        GameObject& lamp = world.CreateObject("Lamp");
        lamp.transform().SetPosition({2, 2, -1});
        auto* point = lamp.AddComponent<Light>();
        point->type = LightType::Point;
        point->range = 6;
        point->color = {1, 0.5f, 0.2f};
        auto red = Material::Create("Red", {0.9f, 0.2f, 0.2f});
        auto green = Material::Create("Green", {0.2f, 0.8f, 0.3f});
        for (int i = 0; i < 8; ++i) {
            // Boxes only: round primitives swap in coarser meshes by size, which copies would not.
            GameObject& o = world.CreateObject("Prop");
            o.transform().SetPosition({-4.5f + 1.3f * static_cast<float>(i % 8), 0, i < 4 ? -1.0f : 1.5f});
            o.transform().SetRotation(Quat::Euler(0, 20.0f * static_cast<float>(i), 0));
            o.transform().SetLocalScale(i % 2 == 0 ? Vec3{1, 1, 1} : Vec3{0.6f, 2.2f, 0.6f});
            auto* mr = o.AddComponent<MeshRenderer>(PrimitiveType::Box, i < 4 ? red : green);
            if (drawing == Drawing::OwnMeshes) mr->SetMesh(Mesh::Create(PrimitiveType::Box));
            if (drawing == Drawing::Static) mr->SetStatic(true);
        }
    }

    Image Render() {
        Image img;
        EXPECT_TRUE(Renderer::Of(world).RenderToImage(kW, kH, img));
        return img;
    }
    int drawCalls() const { return window->backend()->lastFrameStats().drawCalls; }
};

TEST(Batching, InstancedAndStaticObjectsAppearWhereSingleOnesDid) {
    Field single(Drawing::OwnMeshes);
    if (!single.window) GTEST_SKIP() << "no GL display";
    const Image want = single.Render();
    const int singleCalls = single.drawCalls();
    EXPECT_EQ(singleCalls, 8);

    struct Case {
        Drawing drawing;
        const char* name;
        int maxCalls;
    };
    // Instanced: one call per shape and light set; static: one merged mesh per material.
    for (const Case& c : {Case{Drawing::Instanced, "instanced", 4}, Case{Drawing::Static, "static", 2}}) {
        Field field(c.drawing);
        const Image got = field.Render();
        EXPECT_LE(field.drawCalls(), c.maxCalls) << c.name;
        ASSERT_EQ(got.width, want.width);
        int lit = 0, differing = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Color a = want.GetPixel(x, y), b = got.GetPixel(x, y);
                if (a.r + a.g + a.b > 0.6f) ++lit;
                const float d = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
                if (d > 3.0f / 255.0f * 3) ++differing;
            }
        EXPECT_GT(lit, 2000) << "the objects show";
        // Merged vertices are transformed on the CPU instead of the GPU: a rounding step at most, on edges.
        EXPECT_LE(differing, kW * kH / 200) << c.name;
    }
}

TEST(Batching, StaticBatchesFollowTheirRenderersComingAndGoing) {
    Field field(Drawing::Static);
    if (!field.window) GTEST_SKIP() << "no GL display";
    field.Render();
    EXPECT_EQ(Renderer::Of(field.world).staticBatchCount(), 2u);
    // One of the green ones goes: its batch is merged again without it; a red one stops being static.
    auto props = field.world.FindObjectsOfType<MeshRenderer>();
    ASSERT_EQ(props.size(), 8u);
    int before = 0;
    field.Render();
    before = Renderer::Of(field.world).drawList().stats.meshDraws;
    props[7]->gameObject().SetActive(false);
    props[0]->SetStatic(false);
    field.Render();
    EXPECT_EQ(Renderer::Of(field.world).staticBatchCount(), 2u);
    EXPECT_EQ(Renderer::Of(field.world).drawList().stats.meshDraws, before + 1);
}

}  // namespace
}  // namespace bulwark
