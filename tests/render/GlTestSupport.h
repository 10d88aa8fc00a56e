#pragma once
// A hidden GL window shared by the tests of one process, and a small scene builder.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "render/Display.h"

namespace bulwark::test {

// The process-wide hidden window; null (and the test skipped) when no display or GL 3.3.
// One window for the whole process, never closed: the process exit takes it down with the display, and
// the GL driver's memory stays reachable (a closed context leaves allocations the leak checker reports).
struct SharedGl {
    SharedGl() {
        if (!Display::Ensure(error)) return;
        auto w = std::make_unique<GlWindow>();
        GlWindow::Options o;
        o.hidden = true;
        o.width = 320;
        o.height = 240;
        if (w->Open(o, error)) window = std::move(w);
    }
    std::unique_ptr<GlWindow> window;
    std::string error;
};

inline GlWindow* SharedWindow(std::string& why) {
    static SharedGl* gl = new SharedGl;
    why = gl->error;
    return gl->window.get();
}

// Camera at (0, 0, -5) looking along +z at the origin, on a black background.
inline Camera& AddCamera(World& world, Color background = Color::Black()) {
    GameObject& o = world.CreateObject("Main Camera");
    o.SetTag("MainCamera");
    o.transform().SetPosition({0, 0, -5});
    auto* cam = o.AddComponent<Camera>();
    cam->backgroundColor = background;
    return *cam;
}

inline void ExpectColorNear(const Color& got, const Color& want, float tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

}  // namespace bulwark::test
