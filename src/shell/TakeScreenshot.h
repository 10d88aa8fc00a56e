#pragma once
// Writes what this object's camera sees to a PNG in the data folder, when asked (TakeHiResShot) or when
// the key "k" goes down. The shot is taken at the late tick, so everything has moved for the frame.

#include <ctime>
#include <string>

#include "platform/core/Component.h"

namespace bulwark {

class TakeScreenshot : public Component {
public:
    int resWidth = 1280;
    int resHeight = 720;
    bool takeHiResShot = false;

    // Asks for a shot at the next late tick.
    void TakeHiResShot() { takeHiResShot = true; }

    // "<data folder>/screenshots/screen_<w>x<h>_<yyyy-MM-dd_HH-mm-ss>.png" in local time.
    static std::string ScreenShotName(const std::string& dataFolder, int width, int height, std::time_t when);

    void LateUpdate() override;
    const NamedOps* GetNamedOps() const override;

    // Path of the last file written (empty before the first).
    const std::string& lastPath() const { return lastPath_; }

private:
    std::string lastPath_;
};

}  // namespace bulwark
