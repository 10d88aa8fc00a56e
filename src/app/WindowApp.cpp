// The window mode: a resizable SDL window with an OpenGL 3.3 context, the game booted into a World and
// stepped at the target frame rate until the window closes. With --screenshot the game runs on a fixed
// 1/60 s step as fast as it can, writes one frame after --at seconds and exits.

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>

#include "app/App.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiDrawList.h"

namespace bulwark {

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kScreenshotStep = 1.0f / 60.0f;

// Frames per second the loop aims at: the game controller's target, else 60 (vsync stays off, the
// loop paces itself, which also holds under Xvfb where there is no vertical sync to wait for).
int PacedRate() {
    int rate = Application::targetFrameRate();
    return rate > 0 ? rate : 60;
}

bool WriteScreenshot(Renderer& renderer, const AppOptions& options) {
    Image image;
    if (!renderer.RenderToImage(options.width, options.height, image)) {
        std::fprintf(stderr, "bulwark: the renderer could not draw the screenshot\n");
        return false;
    }
    try {
        WritePng(options.screenshot, image.ToRgb());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bulwark: %s\n", e.what());
        return false;
    }
    std::printf("Wrote %s (%dx%d) after %.2f s\n", options.screenshot.c_str(), image.width, image.height,
                static_cast<double>(options.screenshotAt));
    return true;
}

}  // namespace

int RunWindow(const AppOptions& options) {
    GlWindow window;
    GlWindow::Options wo;
    wo.width = options.width > 0 ? options.width : 1280;
    wo.height = options.height > 0 ? options.height : 720;
    wo.resizable = true;
    wo.vsync = false;
    std::string error;
    if (!window.Open(wo, error)) {
        std::fprintf(stderr, "bulwark: cannot open a window: %s\n", error.c_str());
        return 2;
    }
    Screen::ReportSize(window.drawableWidth(), window.drawableHeight());
    Input::Reset();

    // Declared after the window so it goes first: components leave the renderer before GL goes away.
    World world;
    InputSystem::Of(world);
    Renderer& renderer = Renderer::Of(world);
    renderer.SetBackend(window.backend());
    ui::UiDrawList uiList;
    renderer.SetUiSource(
        {[&] {
             ui::BuildUiDrawList(world, uiList);
             return &uiList;
         },
         [](const ui::UiDrawCommand& c, std::vector<ui::UiVertex>& out) { ui::BuildQuadTriangles(c, out); }});
    BootGame(world, options);

    const bool shooting = !options.screenshot.empty();
    int exitCode = 0;
    auto last = Clock::now();
    const auto started = last;
    uint64_t frames = 0;
    double busySeconds = 0;  // stepping and drawing, without the pacing sleep
    while (window.PumpEvents()) {
        auto frameStart = Clock::now();
        float dt = shooting ? kScreenshotStep : std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        world.Step(dt);
        window.Swap();
        ++frames;
        busySeconds += std::chrono::duration<double>(Clock::now() - frameStart).count();
        // Real game seconds (unscaled), so a paused game still reaches its shot.
        if (shooting && world.time().unscaledTime + 1e-6 >= static_cast<double>(options.screenshotAt)) {
            exitCode = WriteScreenshot(renderer, options) ? 0 : 1;
            break;
        }
        if (!shooting) {
            auto due = frameStart + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(1.0 / PacedRate()));
            std::this_thread::sleep_until(due);
        }
    }
    if (options.log && frames > 0) {
        double wall = std::chrono::duration<double>(Clock::now() - started).count();
        std::fprintf(stderr,
                     "Window: %llu frames in %.1f s (%.1f fps, %.2f ms of work per frame, paced at %d fps)\n",
                     static_cast<unsigned long long>(frames), wall, static_cast<double>(frames) / wall,
                     busySeconds * 1000.0 / static_cast<double>(frames), PacedRate());
    }
    return exitCode;
}

}  // namespace bulwark
