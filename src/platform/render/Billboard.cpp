#include "platform/render/Billboard.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace bulwark {

void Billboard::LateUpdate() {
    const Camera* cam = Camera::main();
    if (!cam) return;
    const Transform& view = cam->transform();
    transform().SetRotation(Quat::LookRotation(view.forward(), view.up()));
}

}  // namespace bulwark
