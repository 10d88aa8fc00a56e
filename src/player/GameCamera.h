#pragma once
// A touch-driven orbit camera that follows the suit from behind and turns the suit with it: touches on
// the right half of the screen turn yaw and pitch, pitch stays within pitchMinMax, the rotation is
// smoothed and the camera sits dstFromTarget behind its target.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/UiDrawList.h"

namespace bulwark {

class Transform;

class GameCamera : public Component {
public:
    float touchSensitivity = 10.0f;
    Vec2 pitchMinMax{-40.0f, 85.0f};
    float dstFromTarget = 2.0f;
    Vec3 currentRotation{};
    Ref<Transform> target;
    float rotationSmoothTime = 0.12f;
    Vec3 rotationSmoothVelocity{};
    float yaw = 0;
    float pitch = 0;
    Ref<Transform> player;
    ui::UiRect touchArea;

    GameCamera();

    void Start() override;
    void LateUpdate() override;

private:
    void TouchPass(float dt);
};

}  // namespace bulwark
