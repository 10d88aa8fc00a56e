// Heap allocations of one window frame in steady state: the test arena with the suit locked on a dummy
// and firing, the HUD showing, drawn by the GL backend into a real window (run under xvfb-run; Mesa's
// software renderer). Every operator new of the process is counted; the first allocations of the
// measured frames are traced back to the game or engine function that made them, and the report lists
// them by source. The check fails above zero allocations per frame. It runs twice on the same arena: a
// first-use initialisation (a function's static table, say) shows in the first run only.
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_window_alloc
// With BULWARK_ALLOC_TRACE set it also prints each traced stack whole (resolve with addr2line).
#include <benchmark/benchmark.h>
#include <cxxabi.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/character/CameraController.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/character/ShootableWeapon.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/UiDrawList.h"
#include "player/PlayerControllerNew.h"

namespace {

std::atomic<uint64_t> g_allocations{0};

// Call stacks of the first traced allocations, kept in static storage (tracing must not allocate).
constexpr int kTraceDepth = 24;
constexpr int kMaxTraces = 4096;
struct Trace {
    std::array<void*, kTraceDepth> frames{};
    int depth = 0;
};
std::array<Trace, kMaxTraces> g_traces;
std::atomic<int> g_traceCount{0};
std::atomic<bool> g_tracing{false};
thread_local bool t_inTrace = false;

void Count() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (!g_tracing.load(std::memory_order_relaxed) || t_inTrace) return;
    int slot = g_traceCount.fetch_add(1, std::memory_order_relaxed);
    if (slot >= kMaxTraces) return;
    t_inTrace = true;
    g_traces[static_cast<size_t>(slot)].depth =
        backtrace(g_traces[static_cast<size_t>(slot)].frames.data(), kTraceDepth);
    t_inTrace = false;
}

}  // namespace

void* operator new(std::size_t size) {
    Count();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    Count();
    if (void* p = std::aligned_alloc(static_cast<size_t>(align), (size + static_cast<size_t>(align) - 1) &
                                                                     ~(static_cast<size_t>(align) - 1)))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

using namespace bulwark;

namespace {

// The innermost function of the game or engine on a traced stack, demangled, without its arguments.
std::string SourceOf(const Trace& t) {
    char** names = backtrace_symbols(t.frames.data(), t.depth);
    std::string found = "(outside the game: libraries)";
    for (int i = 0; names && i < t.depth; ++i) {
        std::string line = names[i];
        size_t open = line.find('('), plus = line.find('+', open);
        if (open == std::string::npos || plus == std::string::npos || plus == open + 1) continue;
        std::string mangled = line.substr(open + 1, plus - open - 1);
        int status = 0;
        char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
        std::string name = status == 0 && demangled ? demangled : mangled;
        std::free(demangled);
        // The first frame of our own code, past the standard library's templates.
        if (name.rfind("bulwark::", 0) != 0 && name.find(" bulwark::") == std::string::npos) continue;
        if (name.find("operator new") != std::string::npos || name.find("std::") < name.find("bulwark::"))
            continue;
        // Lambdas and templates: keep the enclosing function's name.
        size_t paren = name.find('(');
        found = paren == std::string::npos ? name : name.substr(0, paren);
        break;
    }
    std::free(names);
    return found;
}

struct WindowArena {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bulwark-window-alloc-" + std::to_string(::getpid()));
    GlWindow window;
    World world;
    ui::UiDrawList uiList;
    PlayerControllerNew* suit = nullptr;
    std::string error;

    // Boots the arena the way the window mode does; false (with `error`) without a display.
    bool Open() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            error = "no DISPLAY: run under xvfb-run";
            return false;
        }
        GlWindow::Options wo;
        wo.width = 1280;
        wo.height = 720;
        wo.vsync = false;
        if (!window.Open(wo, error)) return false;
        Screen::ReportSize(window.drawableWidth(), window.drawableHeight());
        Input::Reset();
        std::filesystem::create_directories(folder);
        Renderer& renderer = Renderer::Of(world);
        renderer.SetBackend(window.backend());
        renderer.SetUiSource({[this] {
                                  ui::BuildUiDrawList(world, uiList);
                                  return &uiList;
                              },
                              [](const ui::UiDrawCommand& c, std::vector<ui::UiVertex>& out) {
                                  ui::BuildQuadTriangles(c, out);
                              }});
        AppOptions options;
        options.dataDir = folder.string();
        options.scene = "arena";
        options.suit = 0;
        BootGame(world, options);
        Frames(30);
        GameObject* player = world.FindWithTag("Player");
        suit = player ? player->GetComponent<PlayerControllerNew>() : nullptr;
        if (!suit) {
            error = "the arena has no suit";
            return false;
        }
        // In the clear of the covers, with a dummy under the reticle: the suit locks on and fires.
        // The reticle on the dummy at x = 7: the suit stands the camera's shoulder offset to its left.
        CameraController* rig = nullptr;
        if (Camera* cam = Camera::main()) rig = cam->GetComponent<CameraController>();
        suit->transform().SetPosition({7.0f - (rig ? rig->lookOffset.x : 0.75f), 0.02f, -20});
        if (rig) rig->SetYawPitch(0, 1);
        return true;
    }
    // Events are not pumped: the display's idle pointer would turn the camera away from the dummy.
    void Frame() {
        world.Step(1.0f / 60);
        window.Swap();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    ~WindowArena() {
        DataFolder::Reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void BM_WindowArenaFrameAllocations(benchmark::State& state) {
    static WindowArena* arena = [] {
        auto* a = new WindowArena;
        if (!a->Open()) return a;
        // Shots, hit effects and the HUD's texts reach their working sizes.
        a->Frames(600);
        return a;
    }();
    if (!arena->suit) {
        state.SkipWithError(arena->error.c_str());
        return;
    }
    // One call outside the count: backtrace loads its unwinder on first use.
    void* warm[2];
    backtrace(warm, 2);
    g_traceCount = 0;
    g_tracing = true;
    auto shots = [&] { return arena->suit->primaryWeapon ? arena->suit->primaryWeapon->shotsFired() : 0; };
    const int shotsBefore = shots();
    const uint64_t before = g_allocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
        arena->Frame();
        ++frames;
    }
    const uint64_t allocations = g_allocations.load() - before;
    g_tracing = false;
    const double perFrame = frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["drawCalls"] = arena->window.backend()->lastFrameStats().drawCalls;
    const int fired = shots() - shotsBefore;
    state.counters["shots"] = fired;
    state.SetLabel(fired > 0 ? "suit firing at the dummies" : "the suit did not fire");
    std::fprintf(stderr, "%lld frames, %d shots, %d draw calls\n", static_cast<long long>(frames), fired,
                 arena->window.backend()->lastFrameStats().drawCalls);

    // The sources of the traced allocations, most frequent first.
    std::map<std::string, int> bySource;
    const int traced = std::min(g_traceCount.load(), kMaxTraces);
    for (int i = 0; i < traced; ++i)
        ++bySource[SourceOf(g_traces[static_cast<size_t>(i)])];
    std::vector<std::pair<int, std::string>> sorted;
    for (const auto& [name, n] : bySource)
        sorted.emplace_back(n, name);
    std::sort(sorted.rbegin(), sorted.rend());
    if (std::getenv("BULWARK_ALLOC_TRACE"))
        for (int i = 0; i < traced; ++i) {
            const Trace& t = g_traces[static_cast<size_t>(i)];
            backtrace_symbols_fd(t.frames.data(), t.depth, STDERR_FILENO);
            std::fprintf(stderr, "----\n");
        }
    if (!sorted.empty()) {
        std::fprintf(stderr, "Allocations in %lld frames by source (%d traced of %llu):\n",
                     static_cast<long long>(frames), traced, static_cast<unsigned long long>(allocations));
        for (const auto& [n, name] : sorted)
            std::fprintf(stderr, "  %6.2f per frame  %s\n",
                         static_cast<double>(n) * perFrame / static_cast<double>(std::max(traced, 1)),
                         name.c_str());
    }
    if (allocations > 0) {
        std::string why = std::to_string(perFrame) + " heap allocations per frame (want 0)";
        state.SkipWithError(why.c_str());
    }
}
BENCHMARK(BM_WindowArenaFrameAllocations)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600)
    ->Repetitions(2);

}  // namespace
