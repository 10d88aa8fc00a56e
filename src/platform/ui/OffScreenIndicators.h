#pragma once
// Arrows at the screen's edge toward the markers out of view: every enabled RadarMarker that asks for
// an off-screen indicator and whose object projects outside the screen (or behind the camera) gets an
// arrow `margin` pixels inside the edge, turned toward it. The projection is the game's (the main
// camera); the arrows are a fixed set of images made once.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace bulwark::ui {

class Image;

class OffScreenIndicators : public Component {
public:
    // A world point on the screen (pixels, y up) and whether it lies in front of the camera.
    std::function<bool(const Vec3& world, Vec2& screen)> project;
    float margin = 28;
    Vec2 arrowSize{26, 26};
    int capacity = 64;
    // The arrow's picture, pointing right (the marker's colour tints it).
    std::shared_ptr<Sprite> arrow;

    void Awake() override;
    void LateUpdate() override;

    int shown() const { return shown_; }

private:
    std::vector<Image*> arrows_;
    int shown_ = 0;
};

}  // namespace bulwark::ui
