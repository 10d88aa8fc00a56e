#include "mission/MinimapPlayerObject.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace bulwark {

void MinimapPlayerObject::OnEnable() {
    if (!camera) camera = Camera::main();
}

void MinimapPlayerObject::Update() {
    if (!camera) camera = Camera::main();
    const Camera* c = camera.Get();
    if (!c) return;
    // The yaw from the view's direction (Euler angles may carry it as a roll and a flipped pitch). The
    // arrow points up at yaw 0 (north); on the screen a turn to the right is clockwise.
    const Vec3 f = c->transform().forward();
    const float yaw = std::atan2(f.x, f.z) * 180.0f / kPi;
    transform().SetLocalEulerAngles({0, 0, 90 - yaw});
}

}  // namespace bulwark
