// The pieces short-lived effects are made of: a glowing ribbon's hot core, the camera shake, scorch
// marks that fade back into their pool, scrolling textures and particle buffers sized before play.

#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/render/Billboard.h"
#include "platform/render/CameraShake.h"
#include "platform/render/CameraShakeSource.h"
#include "platform/render/Decal.h"
#include "platform/render/DecalPool.h"
#include "platform/render/EffectTextures.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ScrollingTexture.h"
#include "render/GlTestSupport.h"

namespace bulwark {
namespace {

// The tests step the world by this fixed sixtieth of a second, so times can be counted in frames:
// 0.25 s is 15 of them.
constexpr float kFrame = 1.0f / 60.0f;

// Sums red, green and blue without averaging and ignores alpha, so white gives 3 and the
// thresholds below lie on a scale of 0 to 3.
float Brightness(const Color& c) {
    return c.r + c.g + c.b;
}

// Gives each test a fresh World that draws through the window from test::SharedWindow. The window
// is borrowed: the fixture holds a plain pointer and does not free it.
class EffectsRender : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        window_ = test::SharedWindow(why);
        // Skipping inside SetUp also keeps the test body from running, so no test draws with a
        // null window_.
        if (!window_) GTEST_SKIP() << "no GL display: " << why;
        Screen::ReportSize(320, 240);
        Renderer::Of(world).SetBackend(window_->backend());
    }
    // EXPECT is used because the ASSERT macros need a function that returns void. After a failed
    // render the test therefore goes on with whatever img holds.
    Image Render() {
        Image img;
        EXPECT_TRUE(Renderer::Of(world).RenderToImage(320, 240, img));
        return img;
    }
    World world;
    GlWindow* window_ = nullptr;
};

// At 5 units from the camera one unit covers about 42 px. The ribbon, 0.6 wide, so reaches about
// 12 px to either side of row 120: the rim sample 5 px up lies inside it, the one 30 px up well
// outside.
TEST_F(EffectsRender, AGlowingTracerHasAHotCoreAndFadesTowardsItsTail) {
    test::AddCamera(world);
    auto glow = Material::Create("Tracer", Color::White(), BlendMode::Additive);
    glow->unlit = true;
    glow->mainTexture = EffectTextureOf(EffectTexture::Glow);
    // The tail at the left (where the shot left), the head at the right (where it hit).
    auto* line = world.CreateObject("Tracer").AddComponent<LineRenderer>();
    line->material = glow;
    line->SetPositions({{-2, 0, 0}, {2, 0, 0}});
    line->SetWidth(0.6f, 0.6f);
    // The first colour belongs to the first position. Its alpha of 0.25 against 1 at the other end
    // makes the faint tail: the sample at cx - 70 lies about 8% along the line, the ones at cx +
    // 60 about 86%.
    line->SetColors({1, 0.6f, 0.2f, 0.25f}, {1, 0.95f, 0.8f, 1});
    const Image img = Render();
    const int cx = 160, cy = 120;
    const Color core = img.GetPixel(cx + 60, cy);
    const Color rim = img.GetPixel(cx + 60, cy + 5);
    const Color tail = img.GetPixel(cx - 70, cy);
    // A white-hot core, a dimmer glow beside it, black well outside it.
    EXPECT_GT(Brightness(core), 2.0f);
    EXPECT_GT(Brightness(rim), 0.1f);
    EXPECT_LT(Brightness(rim), Brightness(core) * 0.6f);
    EXPECT_LT(Brightness(img.GetPixel(cx + 60, cy + 30)), 0.03f);
    // The tail is the faint end.
    EXPECT_LT(Brightness(tail), Brightness(core) * 0.5f);
    EXPECT_GT(Brightness(tail), 0.05f);
}

TEST_F(EffectsRender, AHaloGlowsRoundItsObjectFacingTheCameraFromAnySide) {
    Camera& cam = test::AddCamera(world);
    auto glow = Material::Create("Halo", {1, 0.5f, 0.2f, 1}, BlendMode::Additive);
    glow->unlit = true;
    glow->doubleSided = true;
    glow->mainTexture = EffectTextureOf(EffectTexture::Halo);
    GameObject& halo = world.CreateObject("Halo");
    halo.transform().SetLocalScale(Vec3::One() * 2);
    halo.AddComponent<MeshRenderer>(PrimitiveType::Quad, glow);
    halo.AddComponent<Billboard>();
    // Seen from the front and, the camera moved round, from the side: the glow faces it both times.
    for (const Vec3& from : {Vec3{0, 0, -5}, Vec3{5, 0, 0}}) {
        // The halo stays at the origin and the camera looks back at it. Seen from (5, 0, 0), a
        // quad that kept its first facing would be edge-on and show next to nothing.
        cam.transform().SetPositionAndRotation(from, Quat::LookRotation(-from));
        // A frame has to pass after the camera moved so that Billboard can turn the quad before
        // the picture is taken.
        world.StepFrames(1, kFrame);
        const Image img = Render();
        const Color centre = img.GetPixel(160, 120);
        // The quad is 2 units wide, about 42 px to either side of the centre at 5 units, so 30 px
        // out is still on it and 60 px out is past it.
        const Color edge = img.GetPixel(160 + 30, 120);
        EXPECT_GT(centre.r, 0.8f) << from.x;
        EXPECT_GT(centre.r, edge.r + 0.2f) << "brightest in the middle, from " << from.x;
        EXPECT_GT(edge.r, 0.02f) << from.x;
        EXPECT_LT(img.GetPixel(160 + 60, 120).r, 0.02f) << "nothing past its rim, from " << from.x;
    }
}

TEST(CameraShake, AnImpulseShakesTheCameraThenItSettlesExactlyWhereItsRigPutIt) {
    World world;
    GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    const Vec3 framed{1, 2, -5};
    const Quat facing = Quat::Euler(10, 30, 0);
    cam.transform().SetPositionAndRotation(framed, facing);
    auto* shake = cam.AddComponent<CameraShake>();
    shake->maxOffset = 0.4f;
    shake->decay = 2.0f;

    CameraShake::Impulse(world, framed + Vec3{0, 0, 5}, 1.0f, 10.0f);  // half the radius away: half strength
    EXPECT_NEAR(shake->trauma(), 0.5f, 1e-4f);
    float largest = 0;
    int frames = 0;
    // The cap of 600 frames, 10 s, ends the loop if the trauma never reaches 0; the check on the
    // elapsed time then fails.
    while (shake->trauma() > 0 && frames < 600) {
        world.StepFrames(1, kFrame);
        ++frames;
        // Nothing else moves the camera here, so its distance from the framed position is the
        // shake's push alone. With 0.5 of trauma squared to 0.25, the bound below comes to 0.4 x
        // 0.25 x 1.45 = 0.145.
        const float push = Vec3::Distance(cam.transform().position(), framed);
        largest = std::max(largest, push);
        // Never more than the trauma's square allows.
        EXPECT_LE(push, 0.4f * 0.25f * 1.45f + 1e-4f);
    }
    EXPECT_GT(largest, 0.01f) << "it shook";
    // 0.5 of trauma at 2 a second: gone in a quarter of a second.
    EXPECT_NEAR(frames * kFrame, 0.25f, 2 * kFrame);
    // Further frames without trauma must leave no rest of the last push or turn behind, so both
    // position and rotation are compared with the pose set at the start.
    world.StepFrames(2, kFrame);
    EXPECT_EQ(shake->trauma(), 0.0f);
    EXPECT_LT(Vec3::Distance(cam.transform().position(), framed), 1e-4f);
    EXPECT_LT(Quat::Angle(cam.transform().rotation(), facing), 0.01f);

    // Beyond the radius a blast shakes nothing; a source shakes at its first frame tick, not when a pool
    // enables and parks it.
    CameraShake::Impulse(world, framed + Vec3{0, 0, 50}, 1.0f, 10.0f);
    EXPECT_EQ(shake->trauma(), 0.0f);
    GameObject& blast = world.CreateObject("Blast");
    blast.transform().SetPosition(framed);
    blast.AddComponent<CameraShakeSource>()->strength = 0.3f;
    blast.SetActive(false);
    world.StepFrames(1, kFrame);
    EXPECT_EQ(shake->trauma(), 0.0f);
    blast.SetActive(true);
    world.StepFrames(1, kFrame);
    // The blast sits where the camera is, so distance takes nothing off its 0.3. One frame of
    // decay costs 2 / 60 = 0.033 and leaves about 0.267, hence a threshold just below that.
    EXPECT_GT(shake->trauma(), 0.25f);
}

// The cut is written while the camera still carries the push of the frame before. Putting back a
// remembered position would throw the cut away and land the camera far outside the bound checked
// at the end.
TEST(CameraShake, TheShakeNeverOverridesACameraSomethingElseMoved) {
    World world;
    GameObject& cam = world.CreateObject("Main Camera");
    cam.AddComponent<Camera>();
    auto* shake = cam.AddComponent<CameraShake>();
    shake->AddTrauma(1);
    world.StepFrames(1, kFrame);
    // A cut places the camera between frames: the next frame keeps the cut, plus only the new push.
    const Vec3 cut{20, 5, 20};
    cam.transform().SetPosition(cut);
    world.StepFrames(1, kFrame);
    EXPECT_LE(Vec3::Distance(cam.transform().position(), cut), shake->maxOffset + 1e-4f);
}

TEST(DecalPool, AScorchMarkFadesToNothingAndGoesBackToItsPool) {
    World world;
    auto soot = Material::Create("Soot", {0.1f, 0.1f, 0.1f, 0.8f}, BlendMode::Transparent);
    DecalPool& pool = DecalPool::Named(world, "Marks");
    // These settings have to be in place before the first Place: right after it the pool already
    // has both of its marks made, though only one shows.
    pool.count = 2;
    pool.lifetime = 2.0f;
    pool.fadeTime = 1.0f;
    pool.material = soot;
    Decal* mark = pool.Place({3, 0, 4}, Vec3::Up(), 2.0f, 45);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(&DecalPool::Named(world, "Marks"), &pool);
    EXPECT_EQ(pool.madeCount(), 2);
    EXPECT_EQ(pool.showingCount(), 1);
    // Flat on the ground, just above it, as wide as asked.
    const Transform& quad = *mark->quad->gameObject().transform().parent();
    // The parent of the quad's object carries the place and size of the mark. The small lift keeps
    // the quad out of the ground's own plane, where the two would fight for depth.
    EXPECT_NEAR(quad.position().y, 0.025f, 1e-4f);
    EXPECT_NEAR(quad.lossyScale().x, 2.0f, 1e-4f);
    // The quad shows its face along its local back, so back turned to up means the mark is seen
    // from above.
    EXPECT_LT(Vec3::Distance(mark->quad->transform().rotation() * Vec3::Back(), Vec3::Up()), 1e-3f);
    // Kept as a reference so that the checks below read the live alpha while the mark fades.
    const Material& own = *mark->quad->sharedMaterial();
    EXPECT_NE(&own, soot.get()) << "each mark fades its own copy";

    // A lifetime of 2 s with a fade of 1 s starts the fade at age 1, so at 0.9 the alpha is still
    // the material's 0.8.
    world.StepSeconds(0.9f, kFrame);
    EXPECT_NEAR(own.color.a, 0.8f, 1e-4f) << "full strength before the fade";
    // Age 1.5 leaves half of the 1 s fade: 0.8 x 0.5 = 0.4. One frame takes off 0.8 / 60 = 0.013,
    // so the tolerance forgives about two frames either way.
    world.StepSeconds(0.6f, kFrame);
    EXPECT_NEAR(own.color.a, 0.8f * 0.5f, 0.03f) << "half way through the fade";
    world.StepSeconds(0.6f, kFrame);
    EXPECT_FALSE(mark->gameObject().activeSelf()) << "back in the pool";
    EXPECT_EQ(pool.showingCount(), 0);
    EXPECT_EQ(soot->color.a, 0.8f) << "the shared material never fades";

    // All marks showing: the oldest is taken up and laid again; nothing more is made.
    Decal* first = pool.Place({0, 0, 0}, Vec3::Up(), 1, 0);
    // This frame makes the first mark older than the second. Without it both would have the same
    // age and the choice of the oldest would be a tie.
    world.StepFrames(1, kFrame);
    Decal* second = pool.Place({1, 0, 0}, Vec3::Up(), 1, 0);
    Decal* third = pool.Place({2, 0, 0}, Vec3::Up(), 1, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(third, first);
    EXPECT_EQ(pool.madeCount(), 2);
    EXPECT_EQ(pool.showingCount(), 2);
    EXPECT_NEAR(third->age(), 0.0f, 1e-6f) << "laid again from the start";
}

TEST(ScrollingTexture, RowsMoveAlongAtItsSpeedAndWrapRound) {
    World world;
    auto source = std::make_shared<Texture>();
    source->width = 1;
    source->height = 4;
    // One texel of four bytes per row, with red values of 0, 10, 20 and 30, so the first byte of a
    // row tells which source row it came from.
    source->rgba = {0, 0, 0, 255, 10, 0, 0, 255, 20, 0, 0, 255, 30, 0, 0, 255};
    auto material = Material::Create("Heat");
    GameObject& o = world.CreateObject("Beam");
    // Inactive while it is set up, so the component finds its source, material and speed when it
    // is enabled, and has its texture before the first frame.
    o.SetActive(false);
    auto* scroll = o.AddComponent<ScrollingTexture>();
    scroll->source = source;
    scroll->material = material;
    scroll->speed = 60.0f;  // a row a frame
    o.SetActive(true);
    ASSERT_TRUE(scroll->texture());
    EXPECT_EQ(material->mainTexture, scroll->texture());
    const uint64_t version = scroll->texture()->version;
    world.StepFrames(3, kFrame);
    EXPECT_EQ(scroll->shift(), 3);
    // After a shift of 3, row r shows source row (r + 3) % 4: row 0 shows row 3, red 30, and row
    // 1, which starts at byte 4, shows row 0.
    EXPECT_EQ(scroll->texture()->rgba[0], 30);
    EXPECT_EQ(scroll->texture()->rgba[4], 0) << "wrapped round";
    EXPECT_GT(scroll->texture()->version, version) << "uploaded again";
    EXPECT_EQ(source->rgba[0], 0) << "the source is left alone";
}

TEST(ParticleBuffers, AreSizedBeforePlaySoBurstsAndRatesNeverGrowThem) {
    struct Case {
        const char* what;
        bool loop;
        float rate;
        std::vector<ParticleBurst> bursts;
        float scale;
    };
    const Case cases[] = {
        {"a one-off blast", false, 0, {{0, 40, 1, 0.1f}, {0.1f, 20, 2, 0.05f}}, 1},
        {"a looping thruster", true, 120, {}, 1},
        {"a looping burst with a rate", true, 30, {{0, 25, 1, 0.1f}}, 1},
        {"a blast at a richer quality", false, 0, {{0, 40, 1, 0.1f}}, 1.6f},
    };
    for (const Case& c : cases) {
        World world;
        // Set before the system is enabled, because the buffer has to be reserved for the scaled
        // number of particles.
        Renderer::Of(world).settings.particleScale = c.scale;
        GameObject& o = world.CreateObject("Fx");
        // Kept inactive until the fields are filled in: the reservation read right after
        // activation must reflect this case and not the defaults.
        o.SetActive(false);
        auto* ps = o.AddComponent<ParticleSystem>();
        ps->loop = c.loop;
        ps->duration = 0.5f;
        ps->rateOverTime = c.rate;
        ps->bursts = c.bursts;
        ps->startLifetimeMin = 0.4f;
        ps->startLifetimeMax = 1.2f;
        o.SetActive(true);
        const int reserved = ps->reservedParticles();
        int most = 0;
        for (int round = 0; round < 3; ++round) {
            // 150 frames are 2.5 s, longer than the duration of 0.5 s plus the longest life of 1.2
            // s, so each round runs through its peak. The first case peaks at 40 + 2 x 20 = 80
            // particles.
            for (int f = 0; f < 150; ++f) {
                world.StepFrames(1, kFrame);
                most = std::max(most, ps->particleCount());
            }
            // Stopping and playing again makes the bursts fire anew, so the buffer must also hold
            // for a system that is reused.
            ps->Stop();
            ps->Play();
        }
        EXPECT_GT(most, 0) << c.what;
        EXPECT_LE(most, reserved) << c.what;
        EXPECT_EQ(ps->reservedParticles(), reserved) << c.what << ": the buffer grew in play";
        if (c.scale != 1) {
            EXPECT_GE(most, 64) << c.what << ": 40 at 1.6 times";
        }
    }
}

TEST(ParticleBuffers, BurstsGivenAfterASystemStartedPlayingFireOnce) {
    World world;
    // Made on an active object, so it plays before its bursts are set.
    auto* ps = world.CreateObject("Fx").AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->rateOverTime = 0;
    ps->duration = 0.5f;
    // A burst is time, count, cycles and interval: 12 at the start, then 5 at 0.1 s and 5 more at
    // 0.2 s, which makes the 22 expected below.
    ps->bursts = {{0, 12, 1, 0.1f}, {0.1f, 5, 2, 0.1f}};
    // A life of 2 s outlasts the 0.4 s stepped, so no particle dies before the count and a burst
    // fired twice would show.
    ps->startLifetimeMin = ps->startLifetimeMax = 2;
    world.StepSeconds(0.4f, kFrame);
    EXPECT_EQ(ps->particleCount(), 22);
}

}  // namespace
}  // namespace bulwark
