#pragma once
// A UI element that follows a world object on screen: each late tick its rectangle sits where
// `target`'s position plus `offset` projects (the game's camera projection), and its canvas group
// hides it while the point is behind the camera or `target` is gone.

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace bulwark::ui {

class SpeechBubble : public Component {
public:
    Ref<Transform> target;
    Vec3 offset{0, 2.2f, 0};
    // A world point on the screen (pixels, y up) and whether it lies in front of the camera.
    std::function<bool(const Vec3& world, Vec2& screen)> project;

    void Awake() override;
    void LateUpdate() override;
    bool onScreen() const { return onScreen_; }

private:
    bool onScreen_ = false;
};

}  // namespace bulwark::ui
