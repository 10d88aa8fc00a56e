#pragma once
// The 1280 x 720 GL window a benchmark process draws its frames into (under xvfb-run and Mesa's software
// renderer); null, with the reason, without a display.

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/GlWindow.h"

namespace bulwark::bench {

inline GlWindow* SharedWindow(std::string& error) {
    static std::unique_ptr<GlWindow> window;
    static std::string why;
    static bool tried = false;
    if (!tried) {
        tried = true;
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            why = "no DISPLAY: run under xvfb-run";
        } else {
            auto w = std::make_unique<GlWindow>();
            GlWindow::Options o;
            o.width = 1280;
            o.height = 720;
            o.resizable = false;
            if (w->Open(o, why)) window = std::move(w);
        }
    }
    error = why;
    return window.get();
}

}  // namespace bulwark::bench
