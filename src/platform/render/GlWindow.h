#pragma once
// An SDL window with an OpenGL 3.3 core context and the GL backend drawing into it. Hidden windows serve
// off-screen rendering (tests, screenshots) on a display without showing anything.

#include <memory>
#include <string>

struct SDL_Window;

namespace bulwark {

class GlBackend;

class GlWindow {
public:
    struct Options {
        std::string title = "Bulwark";
        int width = 1280;
        int height = 720;
        bool hidden = false;
        bool resizable = true;
        bool vsync = false;
    };

    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Opens the window and its context; false with `error` set when there is no display or no GL 3.3.
    bool Open(const Options& options, std::string& error);

    // Sets what the GL driver reads from the environment when it starts (main thread, before another
    // thread runs: the environment is not safe to change while others read it). Open calls it too.
    static void PrepareDriverEnvironment();
    // Loads the GL driver's library on the calling thread (a worker, while the main thread opens the
    // window), so the window's context finds it mapped and relocated. Does nothing where Mesa's
    // software rasteriser is not found.
    static void PreloadDriver();
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // Events of the window: input goes to Input; returns false once the window was asked to close.
    // Reports the drawable size to Screen on a resize.
    bool PumpEvents();
    void Swap();

    int drawableWidth() const;
    int drawableHeight() const;
    SDL_Window* sdl() const { return window_; }
    const std::shared_ptr<GlBackend>& backend() const { return backend_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::shared_ptr<GlBackend> backend_;
    bool ownsVideo_ = false;
};

}  // namespace bulwark
