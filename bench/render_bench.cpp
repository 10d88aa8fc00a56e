// Renderer costs on an arena-like scene: 300 objects, 200 live particles, tracers and trails, a
// full-screen UI, at 1280 x 720. The GL frames need a display (run under xvfb-run; Mesa's software
// renderer with LIBGL_ALWAYS_SOFTWARE=1); the draw-list build runs anywhere.
//   taskset -c 0,1 xvfb-run -a build/release/bench/bench_render
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchWindow.h"
#include "ProcessCpu.h"
#include "content/GraphicsDef.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/UiDrawList.h"

using namespace bulwark;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Four looping effects of about 50 particles each.
void AddThrusters(World& world) {
    for (int i = 0; i < 4; ++i) {
        GameObject& fx = world.CreateObject("Thruster");
        fx.transform().SetPosition({-15.0f + 10.0f * static_cast<float>(i), 1, 0});
        fx.transform().SetRotation(Quat::Euler(-90, 0, 0));
        auto* ps = fx.AddComponent<ParticleSystem>();
        ps->rateOverTime = 50;
        ps->startLifetimeMin = ps->startLifetimeMax = 1;
        ps->startSpeedMin = 2;
        ps->startSpeedMax = 4;
        ps->startSizeMin = 0.3f;
        ps->startSizeMax = 0.6f;
        ps->startColor = {1, 0.6f, 0.2f, 1};
        ps->colorOverLifetimeEnd = {1, 1, 1, 0};
        ps->randomSeed = static_cast<uint32_t>(i + 1);
    }
}

// A full-screen menu: backdrop, panels, buttons with labels, bars with fill, icons, texts.
// The camera, the sun and six lamps, and a floor of `floorScale` plane widths.
void AddStage(World& world, Vec3 cameraAt, Vec3 lookAt, float floorScale) {
    Screen::ReportSize(kWidth, kHeight);
    GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition(cameraAt);
    cam.transform().LookAt(lookAt);
    cam.AddComponent<Camera>()->farClipPlane = 200;
    GameObject& sun = world.CreateObject("Sun");
    sun.transform().SetRotation(Quat::Euler(50, 30, 0));
    sun.AddComponent<Light>()->intensity = 0.9f;
    for (int i = 0; i < 6; ++i) {
        GameObject& l = world.CreateObject("Lamp");
        l.transform().SetPosition({-25.0f + 10.0f * static_cast<float>(i), 3, 5});
        auto* light = l.AddComponent<Light>();
        light->type = LightType::Point;
        light->range = 12;
        light->color = {1, 0.8f, 0.5f};
    }
    GameObject& floor = world.CreateObject("Floor");
    floor.transform().SetLocalScale({floorScale, 1, floorScale});
    floor.AddComponent<MeshRenderer>(PrimitiveType::Plane, Material::Create("Floor", {0.35f, 0.37f, 0.35f}));
}

// Writes UI commands by hand: quads (plain or with a sprite) and texts.
struct UiWriter {
    ui::UiDrawList& ui;
    ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter;

    // A grey 64 x 64 icon.
    static void MakeIcon(Sprite& icon) {
        auto tex = std::make_shared<Texture>();
        tex->width = tex->height = 64;
        tex->rgba.assign(64 * 64 * 4, 200);
        icon.texture = tex;
    }
    void quad(ui::UiRect r, Color c, const Sprite* s = nullptr) {
        ui::UiDrawCommand q;
        q.rect = r;
        q.color = c;
        q.sprite = s;
        ui.commands.push_back(q);
    }
    void text(ui::UiRect r, std::string t, int size) {
        ui::UiDrawCommand q;
        q.kind = ui::UiDrawCommand::Kind::Text;
        q.rect = r;
        q.text = std::move(t);
        q.fontSize = size;
        q.alignment = alignment;
        q.objectId = ui.commands.size() + 1;
        ui.commands.push_back(q);
    }
};

void BuildMenuUi(ui::UiDrawList& ui, Sprite& icon) {
    UiWriter::MakeIcon(icon);
    UiWriter w{ui};
    auto quad = [&](ui::UiRect r, Color c, const Sprite* s = nullptr) { w.quad(r, c, s); };
    auto text = [&](ui::UiRect r, std::string t, int size) { w.text(r, std::move(t), size); };
    quad({0, 0, kWidth, kHeight}, {0, 0, 0, 0.35f});
    quad({40, 40, 400, 640}, {0.1f, 0.12f, 0.18f, 0.8f});
    quad({840, 40, 400, 640}, {0.1f, 0.12f, 0.18f, 0.8f});
    for (int i = 0; i < 8; ++i) {
        float y = 600.0f - 70.0f * static_cast<float>(i);
        quad({60, y, 360, 56}, {0.2f, 0.35f, 0.6f, 1});
        text({60, y, 360, 56}, "Mission " + std::to_string(i + 1), 28);
        quad({860, y, 56, 56}, Color::White(), &icon);
        quad({930, y + 18, 290, 20}, {0.3f, 0.3f, 0.3f, 1});
        quad({930, y + 18, 29.0f * static_cast<float>(i + 2), 20}, {0.2f, 0.8f, 0.3f, 1});
        text({930, y + 36, 290, 20}, "Armour level " + std::to_string(i), 16);
    }
    text({440, 620, 400, 80}, "BULWARK", 64);
    text({440, 60, 400, 40}, "Parts 1250   Points 12   Experience 3400", 18);
}

struct Arena {
    World world;
    ui::UiDrawList ui;
    Sprite icon;

    Arena() {
        Renderer& r = Renderer::Of(world);
        AddStage(world, {0, 14, -34}, {0, 0, 4}, 8);

        auto walls = Material::Create("Wall", {0.55f, 0.5f, 0.45f});
        auto crates = Material::Create("Crate", {0.6f, 0.42f, 0.2f});
        auto metal = Material::Create("Metal", {0.5f, 0.55f, 0.6f});
        auto suit = Material::Create("Suit", {0.2f, 0.4f, 0.8f});
        auto visor = Material::Create("Visor", {0.4f, 0.9f, 1.0f, 0.5f}, BlendMode::Transparent);
        auto glow = Material::Create("Glow", {1, 0.3f, 0.1f});
        glow->emission = {0.8f, 0.2f, 0.05f};
        const PrimitiveType kinds[] = {PrimitiveType::Box, PrimitiveType::Cylinder, PrimitiveType::Sphere,
                                       PrimitiveType::Capsule};
        const std::shared_ptr<Material> mats[] = {walls, crates, metal, suit, glow};
        // 299 objects on a grid plus the floor: walls, crates, barrels, orbs and robots.
        for (int i = 0; i < 299; ++i) {
            GameObject& o = world.CreateObject("Prop");
            float x = -36.0f + 3.6f * static_cast<float>(i % 21),
                  z = -10.0f + 3.6f * static_cast<float>(i / 21);
            o.transform().SetPosition({x, 0.5f, z});
            o.transform().SetRotation(Quat::Euler(0, static_cast<float>(i * 37 % 360), 0));
            PrimitiveType kind = kinds[i % 4];
            auto* mr = o.AddComponent<MeshRenderer>(kind, mats[i % 5]);
            if (kind == PrimitiveType::Capsule) mr->SetMaterial(1, visor);
        }

        AddThrusters(world);
        for (int i = 0; i < 10; ++i) {
            GameObject& t = world.CreateObject("Tracer");
            auto* line = t.AddComponent<LineRenderer>();
            line->SetPositions({{-20.0f + 4.0f * static_cast<float>(i), 1.5f, -5},
                                {-18.0f + 4.0f * static_cast<float>(i), 1.5f, 20}});
            line->SetWidth(0.08f, 0.02f);
            line->SetColors({1, 1, 0.5f, 1}, {1, 0.5f, 0, 0});
            GameObject& shot = world.CreateObject("Shot");
            shot.transform().SetPosition({-20.0f + 4.0f * static_cast<float>(i), 2, 0});
            shot.AddComponent<TrailRenderer>()->time = 0.3f;
            auto* label = world.CreateObject("Damage").AddComponent<TextMesh>();
            label->text = "125";
            label->transform().SetPosition({-20.0f + 4.0f * static_cast<float>(i), 3, 2});
        }

        BuildMenuUi(ui, icon);
        r.SetUiSource({[this] { return &ui; }, nullptr});
        world.StepFrames(60);  // particles reach their steady count
    }
};

// A mission-sized field: 2,000 props of 20 kinds (four shapes in five materials) on a 50 x 40 grid, the
// sun and six lamps, 200 live particles and a HUD (bars, counters, reticle, buttons), at 1280 x 720.
struct PropField {
    World world;
    ui::UiDrawList ui;
    Sprite icon;
    int ammoCommand = -1;

    // `asStatic`: the props are level geometry, merged into batches at the first draw.
    explicit PropField(bool asStatic) {
        Renderer& r = Renderer::Of(world);
        AddStage(world, {0, 16, -42}, {0, 0, 8}, 14);
        const PrimitiveType shapes[] = {PrimitiveType::Box, PrimitiveType::Cylinder, PrimitiveType::Sphere,
                                        PrimitiveType::Capsule};
        std::shared_ptr<Material> mats[5];
        for (int m = 0; m < 5; ++m)
            mats[m] = Material::Create(
                "Prop " + std::to_string(m),
                {0.3f + 0.12f * static_cast<float>(m), 0.5f, 0.7f - 0.1f * static_cast<float>(m)});
        for (int i = 0; i < 2000; ++i) {
            GameObject& o = world.CreateObject("Prop");
            float x = -60.0f + 2.45f * static_cast<float>(i % 50),
                  z = -12.0f + 2.45f * static_cast<float>(i / 50);
            o.transform().SetPosition({x, 0.5f, z});
            o.transform().SetRotation(Quat::Euler(0, static_cast<float>(i * 37 % 360), 0));
            o.AddComponent<MeshRenderer>(shapes[i % 4], mats[(i / 4) % 5])->SetStatic(asStatic);
        }
        AddThrusters(world);
        BuildHud();
        r.SetUiSource({[this] { return &ui; }, nullptr});
        world.StepFrames(60);
    }

    void BuildHud() {
        UiWriter::MakeIcon(icon);
        UiWriter w{ui, ui::TextAnchor::MiddleLeft};
        auto quad = [&](ui::UiRect r, Color c, const Sprite* s = nullptr) { w.quad(r, c, s); };
        auto text = [&](ui::UiRect r, std::string t, int size) { w.text(r, std::move(t), size); };
        quad({20, 660, 300, 24}, {0.1f, 0.1f, 0.1f, 0.7f});
        quad({22, 662, 220, 20}, {0.8f, 0.2f, 0.2f, 1});
        quad({20, 630, 300, 18}, {0.1f, 0.1f, 0.1f, 0.7f});
        quad({22, 632, 150, 14}, {0.2f, 0.6f, 1.0f, 1});
        text({330, 655, 200, 30}, "Armour 73", 20);
        quad({1080, 520, 180, 180}, {0.05f, 0.1f, 0.08f, 0.6f});
        for (int i = 0; i < 4; ++i) {
            const float dx[] = {-18, 8, -1, -1}, dy[] = {-1, -1, -18, 8};
            quad({640 + dx[i], 360 + dy[i], i < 2 ? 10.0f : 2.0f, i < 2 ? 2.0f : 10.0f}, {1, 1, 1, 0.9f});
        }
        for (int i = 0; i < 3; ++i)
            quad({1040.0f + 80.0f * static_cast<float>(i), 30, 64, 64}, Color::White(), &icon);
        ammoCommand = static_cast<int>(ui.commands.size());
        text({1040, 110, 220, 30}, "Ammo 120 / 480", 22);
        text({20, 20, 400, 24}, "Wave 3   Enemies 41   Points 12800", 18);
    }
};

// GL window shared by the frame benchmarks; null without a display.
GlWindow* Window(std::string& error) {
    return bench::SharedWindow(error);
}

// The arena drawn by the GL backend; null (and the benchmark skipped) without a display.
std::unique_ptr<Arena> ArenaOnGl(benchmark::State& state, GlWindow*& window) {
    std::string why;
    window = Window(why);
    if (!window) {
        state.SkipWithError(why.c_str());
        return nullptr;
    }
    auto arena = std::make_unique<Arena>();
    Renderer::Of(arena->world).SetBackend(window->backend());
    return arena;
}

}  // namespace

// CPU time of building one frame's draw list (cameras, culling, sorting, particles, ribbons, texts, UI).
static void BM_BuildDrawList(benchmark::State& state) {
    Arena arena;
    Renderer& r = Renderer::Of(arena.world);
    size_t items = 0;
    for (auto _ : state) {
        const DrawList& list = r.BuildDrawList(kWidth, kHeight);
        items = list.passes[0].opaque.size() + list.passes[0].blended.size() + list.ui.size();
        benchmark::DoNotOptimize(items);
    }
    const DrawList& list = r.drawList();
    state.counters["meshDraws"] = list.stats.meshDraws;
    state.counters["particles"] = list.stats.particles;
    state.counters["uiDraws"] = list.stats.uiDraws;
    state.counters["vertices"] = static_cast<double>(list.stats.vertices);
    state.SetLabel("arena: 300 objects, 200 particles, full-screen UI, 1280x720");
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

// One whole frame in the window: game step (particles, trails), draw-list build, GL drawing under
// Mesa's software renderer, finished and swapped. Target: 16.7 ms (60 fps) on two cores.
static void BM_ArenaFrameGl(benchmark::State& state) {
    GlWindow* window = nullptr;
    auto arena = ArenaOnGl(state, window);
    if (!arena) return;
    Renderer& r = Renderer::Of(arena->world);
    // Parts of the frame, to see where the time goes: 0 the whole frame, 1 without the UI, 2 the UI alone,
    // 3 neither (clear and present).
    const int part = static_cast<int>(state.range(0));
    if (part == 1 || part == 3) r.SetUiSource({});
    if (part >= 2)
        for (Camera* c : Camera::allCameras())
            c->SetEnabled(false);
    for (int i = 0; i < 3; ++i) {  // uploads and shader warm-up
        arena->world.Step(1.0f / 60);
        window->Swap();
    }
    double buildSeconds = 0;
    for (auto _ : state) {
        arena->world.Step(1.0f / 60);
        glFinish();
        window->Swap();
        buildSeconds += r.lastBuildSeconds();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["buildMs"] = buildSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["drawCalls"] = window->backend()->lastFrameStats().drawCalls;
    state.SetLabel(std::string("GL: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}
BENCHMARK(BM_ArenaFrameGl)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// The same frame rendered off-screen and read back (the screenshot path).
static void BM_ArenaOffscreenReadback(benchmark::State& state) {
    GlWindow* window = nullptr;
    auto arena = ArenaOnGl(state, window);
    if (!arena) return;
    Renderer& r = Renderer::Of(arena->world);
    Image img;
    r.RenderToImage(kWidth, kHeight, img);
    for (auto _ : state) {
        r.RenderToImage(kWidth, kHeight, img);
        benchmark::DoNotOptimize(img.pixels.data());
    }
}
// The prop field's whole frame in the window (step, build, GL drawing, finish and swap), the ammo
// counter changing every frame. Target: 60 fps on two cores.
static void BM_PropFieldFrameGl(benchmark::State& state) {
    std::string why;
    GlWindow* window = Window(why);
    if (!window) {
        state.SkipWithError(why.c_str());
        return;
    }
    PropField field(state.range(0) != 0);
    Renderer& r = Renderer::Of(field.world);
    r.SetBackend(window->backend());
    // Arg 2: the static props at the software renderer's quality level (its levels of detail).
    if (state.range(0) == 2) {
        const GraphicsDef& graphics = LoadGraphicsDef();
        const QualityLevelDef& low = *graphics.Find(graphics.softwareLevel);
        r.settings.lodScale = low.lodScale;
        std::copy_n(low.lodRadii.begin(), std::min(low.lodRadii.size(), r.settings.lodRadii.size()),
                    r.settings.lodRadii.begin());
        r.settings.minScreenRadius = low.minScreenRadius;
    }
    for (int i = 0; i < 3; ++i) {
        field.world.Step(1.0f / 60);
        window->Swap();
    }
    double buildSeconds = 0;
    int shots = 0;
    const double cpuBefore = bench::ProcessCpuSeconds();
    for (auto _ : state) {
        field.ui.commands[static_cast<size_t>(field.ammoCommand)].text =
            "Ammo " + std::to_string(120 - shots++ % 120) + " / 480";
        field.world.Step(1.0f / 60);
        glFinish();
        window->Swap();
        buildSeconds += r.lastBuildSeconds();
    }
    const DrawList& list = r.drawList();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["buildMs"] = buildSeconds * 1000.0 / static_cast<double>(state.iterations());
    // What the frame costs on two cores of its own (see ProcessCpu.h).
    state.counters["twoCoreMs"] =
        (bench::ProcessCpuSeconds() - cpuBefore) * 500.0 / static_cast<double>(state.iterations());
    state.counters["drawCalls"] = window->backend()->lastFrameStats().drawCalls;
    state.counters["meshDraws"] = list.stats.meshDraws;
    state.counters["particles"] = list.stats.particles;
    state.counters["triangles"] = static_cast<double>(list.stats.triangles);
    state.SetLabel(state.range(0) == 2
                       ? "2,000 static props of 20 kinds at the software level, 200 particles, HUD, 1280x720"
                   : state.range(0) ? "2,000 static props of 20 kinds, 200 particles, HUD, 1280x720"
                                    : "2,000 props of 20 kinds, 200 particles, HUD, 1280x720");
}
BENCHMARK(BM_PropFieldFrameGl)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

BENCHMARK(BM_ArenaOffscreenReadback)->Unit(benchmark::kMillisecond)->UseRealTime();
