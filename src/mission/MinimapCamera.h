#pragma once
// The top-down view under the radar: an orthographic camera high over the radar's centre (the suit),
// north up like the radar, drawing into the radar disc's rectangle on the screen over the main view and
// showing as far as the radar's range, so the blips sit on what they mark.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace bulwark {

class Camera;
namespace ui {
class RadarView;
}

class MinimapCamera : public Component {
public:
    // The radar whose centre, range and rectangle the view follows.
    Ref<ui::RadarView> radar;
    // World units above the centre.
    float height = 80;

    void Awake() override;
    void LateUpdate() override;

    Camera* camera() const { return camera_.Get(); }

private:
    Ref<Camera> camera_;
};

}  // namespace bulwark
