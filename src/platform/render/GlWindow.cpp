#include "platform/render/GlWindow.h"

#include <SDL.h>
#include <dlfcn.h>
#include <limits.h>
#include <sched.h>

#include <cstdlib>
#include <string>

#include "platform/core/Screen.h"
#include "platform/input/SdlInput.h"
#include "platform/render/GlBackend.h"

namespace bulwark {

GlWindow::~GlWindow() {
    Close();
}

namespace {

// Mesa's software rasteriser starts one thread per online CPU; pinned to fewer cores (taskset) the extra
// threads only take turns, so match it to the CPUs this process may run on unless the user chose.
void MatchSoftwareRasteriserThreads() {
    if (std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return;
    int n = CPU_COUNT(&set);
    if (n > 0) setenv("LP_NUM_THREADS", std::to_string(n).c_str(), 0);
}

}  // namespace

void GlWindow::PrepareDriverEnvironment() {
    MatchSoftwareRasteriserThreads();
}

void GlWindow::PreloadDriver() {
    // Mesa's drivers sit in the "dri" folder beside its GLX library, unless LIBGL_DRIVERS_PATH moves
    // them. The software rasteriser is the driver wherever the display has no GPU (and, where one file
    // serves every Mesa driver, the same file as the hardware ones). What is loaded here stays loaded
    // for the process, as GLX keeps its driver once loaded.
    std::string folder;
    if (const char* moved = std::getenv("LIBGL_DRIVERS_PATH"); moved && *moved) {
        folder = moved;
        folder = folder.substr(0, folder.find(':'));
    } else if (void* glx = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL)) {
        char origin[PATH_MAX] = {};
        if (dlinfo(glx, RTLD_DI_ORIGIN, origin) == 0) folder = std::string(origin) + "/dri";
    }
    if (!folder.empty()) dlopen((folder + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
}

bool GlWindow::Open(const Options& o, std::string& error) {
    Close();
    PrepareDriverEnvironment();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("SDL video: ") + SDL_GetError();
            return false;
        }
        ownsVideo_ = true;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                               o.height, flags);
    if (!window_) {
        error = std::string("SDL window: ") + SDL_GetError();
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    backend_ = std::make_shared<GlBackend>();
    if (!backend_->ok()) {
        error = backend_->error();
        Close();
        return false;
    }
    backend_->SetPresentSize(drawableWidth(), drawableHeight());
    Screen::ReportSize(drawableWidth(), drawableHeight());
    return true;
}

void GlWindow::Close() {
    // GL objects go while their context is still current.
    if (backend_) backend_->ReleaseGpu();
    backend_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

bool GlWindow::PumpEvents() {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            open = false;
        // A resize becomes the game's resolution; frames are presented at the new drawable size.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            if (backend_) backend_->SetPresentSize(drawableWidth(), drawableHeight());
            Screen::ReportSize(drawableWidth(), drawableHeight());
        }
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        InjectSdlWindowEvent(e, ww, wh);
    }
    return open;
}

void GlWindow::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

int GlWindow::drawableWidth() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GlWindow::drawableHeight() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

}  // namespace bulwark
