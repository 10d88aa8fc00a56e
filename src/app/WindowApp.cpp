// The window mode: a resizable SDL window with an OpenGL 3.3 context, the game booted into a World and
// stepped at the target frame rate until the window closes. With --screenshot the game runs on a fixed
// 1/60 s step as fast as it can, writes one frame after --at seconds and exits. With --script the script
// drives the run as in the headless mode (fixed 1/60 s frames, as fast as they draw), every frame
// presented, and the run ends with the script.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <thread>

#include "app/App.h"
#include "app/ScriptRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/UiDrawList.h"
#include "shell/SaveController.h"

namespace bulwark {

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFixedStep = 1.0f / 60.0f;  // --screenshot and --script runs

// Frames per second the loop aims at: the game controller's target, else 60 (vsync stays off, the
// loop paces itself, which also holds under Xvfb where there is no vertical sync to wait for).
int PacedRate() {
    int rate = Application::targetFrameRate();
    return rate > 0 ? rate : 60;
}

// The frame as the window shows it: drawn at the game's resolution with the UI, scaled to the window's
// drawable size, written as a PNG.
bool WriteWindowFrame(Renderer& renderer, GlWindow& window, const std::string& path, std::string& why) {
    const DrawList& list = renderer.BuildDrawList(Screen::width(), Screen::height());
    Image image;
    if (!window.backend()->DrawToImageScaled(list, window.drawableWidth(), window.drawableHeight(), image)) {
        why = "the renderer could not draw the screenshot";
        return false;
    }
    try {
        WritePng(path, image.ToRgb());
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
    std::printf("Wrote %s (%dx%d, game resolution %dx%d)\n", path.c_str(), image.width, image.height,
                list.width, list.height);
    std::fflush(stdout);
    return true;
}

// A save or preference write that fails is told once, in the window's title and on stderr; the game
// plays on and the next save occasion tries again. A later write that works clears the notice.
class StorageNotice {
public:
    void Update(GlWindow& window) {
        SaveController::PollWrites();
        const SaveStatus& save = SaveController::Status();
        const std::string& why = !save.writeError.empty() ? save.writeError : Preferences::WriteError();
        const std::string what = !save.writeError.empty() ? "the save" : "the preferences";
        if (why.empty()) {
            if (shown_) SDL_SetWindowTitle(window.sdl(), "Bulwark");
            shown_ = false;
            return;
        }
        if (shown_) return;
        shown_ = true;
        std::fprintf(stderr,
                     "bulwark: could not write %s: %s (the game goes on and tries again at the next save)\n",
                     what.c_str(), why.c_str());
        SDL_SetWindowTitle(window.sdl(), ("Bulwark - could not write " + what + ": " + why).c_str());
    }

private:
    bool shown_ = false;
};

}  // namespace

int RunWindow(const AppOptions& options) {
    GlWindow window;
    GlWindow::Options wo;
    wo.width = options.width > 0 ? options.width : 1280;
    wo.height = options.height > 0 ? options.height : 720;
    wo.resizable = true;
    wo.vsync = false;
    std::string error;
    // A script is read whole before the window opens: a bad line runs nothing.
    ScriptRunner runner;
    runner.frameTime = kFixedStep;
    if (!options.script.empty() && !runner.LoadFile(options.script, error)) {
        std::fprintf(stderr, "bulwark: script %s: %s\n", options.script.c_str(), error.c_str());
        return 2;
    }
    if (!window.Open(wo, error)) {
        std::fprintf(stderr, "bulwark: cannot open a window: %s\n", error.c_str());
        return 2;
    }
    Screen::ReportSize(window.drawableWidth(), window.drawableHeight());
    Input::Reset();

    // Saves are written on a worker so a flush to disk never holds up a frame.
    SaveController::SetWriteInBackground(true);
    StorageNotice notice;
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

    if (!options.script.empty()) {
        std::printf("Running script %s (%zu commands)\n", options.script.c_str(), runner.commands().size());
        std::fflush(stdout);
        runner.afterFrame = [&] {
            notice.Update(window);
            window.Swap();
            return window.PumpEvents();
        };
        runner.screenshot = [&](const std::string& file, std::string& why) {
            return WriteWindowFrame(renderer, window, file, why);
        };
        const int code = runner.Run(world, std::cout, error);
        std::cout.flush();
        if (code != 0)
            std::fprintf(stderr, "bulwark: script %s: %s\n", options.script.c_str(), error.c_str());
        // The exit waits for the save still being written.
        SaveController::FinishWrites();
        return code;
    }

    const bool shooting = !options.screenshot.empty();
    int exitCode = 0;
    auto last = Clock::now();
    const auto started = last;
    uint64_t frames = 0;
    double busySeconds = 0;  // stepping and drawing, without the pacing sleep
    while (window.PumpEvents()) {
        auto frameStart = Clock::now();
        float dt = shooting ? kFixedStep : std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        world.Step(dt);
        notice.Update(window);
        window.Swap();
        ++frames;
        busySeconds += std::chrono::duration<double>(Clock::now() - frameStart).count();
        // Real game seconds (unscaled), so a paused game still reaches its shot.
        if (shooting && world.time().unscaledTime + 1e-6 >= static_cast<double>(options.screenshotAt)) {
            std::string why;
            exitCode = WriteWindowFrame(renderer, window, options.screenshot, why) ? 0 : 1;
            if (exitCode != 0) std::fprintf(stderr, "bulwark: %s\n", why.c_str());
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
    // The exit waits for the save still being written.
    SaveController::FinishWrites();
    return exitCode;
}

}  // namespace bulwark
