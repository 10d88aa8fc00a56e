/*
 * Renders a camera off-screen and writes the picture as a PNG, one file for each request. The late
 * tick takes the request, picks a camera, renders, builds a time-stamped path and writes the file.
 * A missing camera, a refused render or a failed write is logged and ends the attempt, and
 * lastPath_ changes only after a successful write.
 */
#include "shell/TakeScreenshot.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/storage/DataFolder.h"

namespace bulwark {

std::string TakeScreenshot::ScreenShotName(const std::string& dataFolder, int width, int height,
                                           std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    // The stamp has one-second resolution, so two shots of the same size within one second get the
    // same path.
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    return dataFolder + "/screenshots/screen_" + std::to_string(width) + "x" + std::to_string(height) + "_" +
           stamp + ".png";
}

void TakeScreenshot::LateUpdate() {
    if (!takeHiResShot && !Input::GetKeyDown(KeyCode::K)) return;
    // Cleared before the checks below, so a shot that fails is logged once and not retried on
    // every later frame.
    takeHiResShot = false;
    Camera* camera = GetComponent<Camera>();
    if (!camera) camera = Camera::main();
    if (!camera || resWidth <= 0 || resHeight <= 0) {
        Log::Error("Screenshot skipped: no camera to render");
        return;
    }
    Image image;
    if (!Renderer::Of(world()).RenderToImage(resWidth, resHeight, image, camera, false)) {
        Log::Error("Screenshot skipped: the renderer cannot draw off-screen (" +
                   std::string(Renderer::Of(world()).backend().name()) + " backend)");
        return;
    }
    std::string path = ScreenShotName(DataFolder::Path(), resWidth, resHeight, std::time(nullptr));
    // The folder is made when missing rather than failing the first shot.
    std::error_code ec;
    // With the error_code overload a failure to make the folder does not throw here, outside the
    // try block; control goes on to the write.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    try {
        WritePng(path, image.ToRgb());
    } catch (const std::exception& e) {
        Log::Error(std::string("Screenshot not written: ") + e.what());
        return;
    }
    lastPath_ = path;
    Log::Info("Took screenshot to: " + path);
}

const NamedOps* TakeScreenshot::GetNamedOps() const {
    static const NamedOps ops =
        NamedOps(Component::GetNamedOps()).Add("TakeHiResShot", &TakeScreenshot::TakeHiResShot);
    return &ops;
}

}  // namespace bulwark
