#include "mission/MinimapPlayerObject.h"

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
    // The arrow points up at yaw 0 (north); on the screen a turn to the right is clockwise.
    transform().SetLocalEulerAngles({0, 0, 90 - c->transform().eulerAngles().y});
}

}  // namespace bulwark
