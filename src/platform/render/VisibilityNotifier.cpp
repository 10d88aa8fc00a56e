/*
 * Tests the object's position against the main camera's viewport at each late update and sends a
 * message only when the answer flips.
 */
#include "platform/render/VisibilityNotifier.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace bulwark {

bool VisibilityNotifier::InView() const {
    const Camera* main = Camera::main();
    if (!main) return false;
    const Vec3 v = main->WorldToViewportPoint(transform().position());
    // Points behind the camera fail on z; a margin of 0.1 accepts -0.1 to 1.1.
    return v.z > 0 && v.x >= -margin && v.x <= 1 + margin && v.y >= -margin && v.y <= 1 + margin;
}

void VisibilityNotifier::OnEnable() {
    visible_ = false;
}

void VisibilityNotifier::LateUpdate() {
    const bool now = InView();
    if (now == visible_) return;
    visible_ = now;
    gameObject().SendMessage(now ? "OnBecameVisible" : "OnBecameInvisible");
}

}  // namespace bulwark
