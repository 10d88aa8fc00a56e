// The window mode: a resizable SDL window with an OpenGL 3.3 context, the game booted into a World and
// stepped at the target frame rate until the window closes. With --screenshot the game runs on a fixed
// 1/60 s step as fast as it can, writes one frame after --at seconds and exits. With --script the script
// drives the run as in the headless mode (fixed 1/60 s frames, as fast as they draw), every frame
// presented, and the run ends with the script.

#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/App.h"
#include "app/Replay.h"
#include "app/ScriptRunner.h"
#include "app/bot/AutoplayBot.h"
#include "app/bot/CampaignBot.h"
#include "content/SoundContent.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"
#include "platform/input/InputSettings.h"
#include "platform/input/InputSystem.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/services/PlatformServices.h"
#include "platform/storage/DataFolder.h"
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

// Frames due on a fixed timeline: each deadline is the last one plus a period, not the frame's start plus
// a period, so the oversleep of one wait shortens the next and the rate holds at its target on average.
// A loop that falls more than a frame behind starts a fresh timeline rather than rushing to catch up.
class FramePacer {
public:
    explicit FramePacer(Clock::time_point start) : due_(start) {}
    void WaitForNextFrame(int rate) {
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
        due_ += period;
        const auto now = Clock::now();
        if (now > due_ + period) {
            due_ = now;
            return;
        }
        std::this_thread::sleep_until(due_);
    }

private:
    Clock::time_point due_;
};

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

// Desktop window behaviour the game asks for through Input and the preferences: fullscreen (F11 or
// Alt+Enter, remembered) and the pointer held captured for mouse look.
class DesktopWindowHooks {
public:
    // `interactive`: a player's run (screenshot and script runs keep the window as asked).
    DesktopWindowHooks(GlWindow& window, bool interactive) : window_(window), interactive_(interactive) {
        std::string why;
        if (!Gamepad::Enable(&why)) std::fprintf(stderr, "bulwark: no gamepad support: %s\n", why.c_str());
        if (interactive && InputSettings::fullscreen()) SetFullscreen(true);
    }
    ~DesktopWindowHooks() {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        Gamepad::Disable();
    }
    // After each frame step: the keys of this frame and the capture the game asked for.
    void AfterFrame() {
        const bool alt = Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt);
        if (Input::GetKeyDown(KeyCode::F11) || (alt && Input::GetKeyDown(KeyCode::Return))) {
            SetFullscreen(!fullscreen_);
            InputSettings::SetFullscreen(fullscreen_);
        } else if (interactive_ && InputSettings::fullscreen() != fullscreen_) {
            // The settings panel's switch takes effect at once.
            SetFullscreen(InputSettings::fullscreen());
        }
        const bool capture = Input::cursorCaptured();
        if (capture != captured_) {
            captured_ = capture;
            SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
        }
    }

private:
    void SetFullscreen(bool on) {
        if (SDL_SetWindowFullscreen(window_.sdl(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
            fullscreen_ = on;
    }
    GlWindow& window_;
    bool interactive_ = false;
    bool fullscreen_ = false;
    bool captured_ = false;
};

// A save or preference write that fails is told once per failure streak: a card in the game that the
// player closes, the window's title and stderr. The game plays on under the card and the next save
// occasion tries again; a later write that works clears the notice.
class StorageNotice {
public:
    void Update(GlWindow& window, World& world) {
        SaveController::PollWrites();
        const SaveStatus& save = SaveController::Status();
        const std::string& why = !save.writeError.empty() ? save.writeError : Preferences::WriteError();
        const char* what = !save.writeError.empty() ? "the save" : "the preferences";
        if (why.empty()) {
            if (shown_) SDL_SetWindowTitle(window.sdl(), "Bulwark");
            shown_ = false;
            return;
        }
        if (shown_) return;
        shown_ = true;
        std::fprintf(stderr,
                     "bulwark: could not write %s: %s (the game goes on and tries again at the next save)\n",
                     what, why.c_str());
        SDL_SetWindowTitle(window.sdl(),
                           (std::string("Bulwark - could not write ") + what + ": " + why).c_str());
        ServiceCard card;
        card.name = "StorageNotice";
        card.title = "Progress not saved";
        card.lines = {std::string("Could not write ") + what + ":", why,
                      "The game goes on and tries again at the next save."};
        card.buttons = {{"StorageNoticeClose", "OK"}};
        PlatformServices::Of(world).presenter().Show(card, [](const std::string&) {});
    }

private:
    bool shown_ = false;
};

}  // namespace

int RunWindow(const AppOptions& given) {
    MarkStartupPhase("to main");
    // A replay starts as its file recorded it, in a fresh data folder.
    ReplayStart replay;
    if (!given.replay.empty())
        if (const int code = PrepareReplay(given, replay)) return code;
    const AppOptions& options = given.replay.empty() ? given : replay.run;
    const auto entered = Clock::now();
    auto sinceEntered = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - entered).count();
    };
    // Mesa keeps the shaders it compiles in the data folder's cache, so later starts skip compiling them
    // (a cache folder the user chose still wins). The driver's environment is set before the worker
    // below starts: it is not safe to change while another thread reads it.
    if (!options.dataDir.empty()) DataFolder::Set(options.dataDir);
    const std::filesystem::path shaderCache = std::filesystem::path(DataFolder::Path()) / "cache" / "shaders";
    std::error_code cacheError;
    std::filesystem::create_directories(shaderCache, cacheError);
    if (!cacheError) setenv("MESA_SHADER_CACHE_DIR", shaderCache.c_str(), 0);
    GlWindow::PrepareDriverEnvironment();
    // On another core while the main thread opens the window: the GL driver is loaded, then the menu
    // music made (before the menu plays it; a sound not made yet starts once it is).
    std::jthread warmUp([] {
        GlWindow::PreloadDriver();
        StartSoundSynthesis();
    });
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
    const double windowOpenMs = sinceEntered();
    MarkStartupPhase("window and GL");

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
    // A recording keeps the data folder's files as the run found them, before boot writes any.
    std::unique_ptr<RunRecorder> recorder;
    if (!options.record.empty()) recorder = std::make_unique<RunRecorder>(options);
    BootGame(world, options);
    const double bootedMs = sinceEntered();
    MarkStartupPhase("rest of boot");
    DesktopWindowHooks desktop(
        window, options.script.empty() && options.screenshot.empty() && options.replay.empty());
    // In the window the bot plays where a person can watch it (the window's own input still counts).
    std::unique_ptr<AutoplayBot> bot;
    if (options.bot) bot = AutoplayBot::ForArena(options.seed);
    std::unique_ptr<CampaignBot> campaign;
    if (options.autoplay)
        campaign = std::make_unique<CampaignBot>(LoadBotTuning(), options.seed, options.autoplayFrom,
                                                 options.autoplayTo, stdout);
    if (recorder) recorder->Start();
    // The recording is written when the run ends; a failure to write it fails the run.
    auto finishRecording = [&](int code) {
        std::string why;
        if (recorder && !recorder->Finish(world, why)) {
            std::fprintf(stderr, "bulwark: %s\n", why.c_str());
            return code != 0 ? code : 1;
        }
        return code;
    };

    if (!options.replay.empty()) {
        // At the recorded pace, drawn as it goes.
        const auto began = Clock::now();
        double played = 0;
        const int code = PlayReplay(world, replay, [&] {
            played += static_cast<double>(world.time().unscaledDeltaTime);
            desktop.AfterFrame();
            window.Swap();
            std::this_thread::sleep_until(
                began + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(played)));
            return window.PumpEvents();
        });
        SaveController::FinishWrites();
        return code;
    }

    if (!options.script.empty()) {
        std::printf("Running script %s (%zu commands)\n", options.script.c_str(), runner.commands().size());
        std::fflush(stdout);
        runner.afterFrame = [&] {
            if (recorder) recorder->EndFrame(world, kFixedStep);
            desktop.AfterFrame();
            notice.Update(window, world);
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
        return finishRecording(code);
    }

    const bool shooting = !options.screenshot.empty();
    int exitCode = 0;
    auto last = Clock::now();
    const auto started = last;
    uint64_t frames = 0;
    FramePacer pacer(started);
    // The steady rate leaves out the first frame, which waits for first-use work (uploads, shader variants).
    auto steadyStart = started;
    double busySeconds = 0;  // stepping and drawing, without the pacing sleep
    while (window.PumpEvents()) {
        auto frameStart = Clock::now();
        float dt = shooting ? kFixedStep : std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        if (bot) bot->Tick(world, dt);
        if (campaign) {
            campaign->Tick(world, dt);
            if (campaign->finished()) break;
        }
        world.Step(dt);
        if (frames == 0) MarkStartupPhase("first step and draw");
        if (recorder) recorder->EndFrame(world, dt);
        desktop.AfterFrame();
        notice.Update(window, world);
        window.Swap();
        ++frames;
        if (frames == 1) MarkStartupPhase("swap");
        if (frames == 1 && options.log) {
            std::fprintf(
                stderr,
                "Window: first frame drawn %.0f ms after the process started (window and GL %.0f ms, "
                "boot %.0f ms, first frame %.0f ms)\n",
                MillisecondsSinceProcessStart(), windowOpenMs, bootedMs - windowOpenMs,
                sinceEntered() - bootedMs);
            std::fprintf(stderr, "Window: start-up phases in ms (wall/CPU of the main thread): %s\n",
                         StartupPhases().c_str());
        }
        busySeconds += std::chrono::duration<double>(Clock::now() - frameStart).count();
        if (frames == 1) steadyStart = Clock::now();
        // Real game seconds (unscaled), so a paused game still reaches its shot.
        if (shooting && world.time().unscaledTime + 1e-6 >= static_cast<double>(options.screenshotAt)) {
            std::string why;
            exitCode = WriteWindowFrame(renderer, window, options.screenshot, why) ? 0 : 1;
            if (exitCode != 0) std::fprintf(stderr, "bulwark: %s\n", why.c_str());
            break;
        }
        if (!shooting) pacer.WaitForNextFrame(PacedRate());
    }
    if (options.log && frames > 0) {
        const auto end = Clock::now();
        double wall = std::chrono::duration<double>(end - started).count();
        double steady = std::chrono::duration<double>(end - steadyStart).count();
        std::fprintf(
            stderr,
            "Window: %llu frames in %.1f s (%.1f fps, %.1f fps after the first frame, %.2f ms of work "
            "per frame, paced at %d fps)\n",
            static_cast<unsigned long long>(frames), wall, static_cast<double>(frames) / wall,
            steady > 0 ? static_cast<double>(frames - 1) / steady : 0.0,
            busySeconds * 1000.0 / static_cast<double>(frames), PacedRate());
    }
    if (campaign) {
        campaign->PrintSummary();
        if (exitCode == 0 && campaign->finished() && !campaign->allWon()) exitCode = 1;
    }
    // The exit waits for the save still being written.
    SaveController::FinishWrites();
    return finishRecording(exitCode);
}

}  // namespace bulwark
