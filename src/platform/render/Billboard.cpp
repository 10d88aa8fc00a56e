#include "platform/render/Billboard.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace bulwark {

void Billboard::LateUpdate() {
    const Camera* cam = Camera::main();
    if (!cam) return;
    // One walk up the camera's parents for both axes.
    const Quat view = cam->transform().rotation();
    transform().SetRotation(Quat::LookRotation(view * Vec3::Forward(), view * Vec3::Up()));
}

}  // namespace bulwark
