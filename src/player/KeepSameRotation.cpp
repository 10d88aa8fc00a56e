/*
 * Copies the main camera's rotation onto this object at each update.
 */
#include "player/KeepSameRotation.h"

#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace bulwark {

namespace {

Transform* MainCameraTransform() {
    Camera* main = Camera::main();
    return main ? &main->transform() : nullptr;
}

}  // namespace

void KeepSameRotation::Awake() {
    cameraTransform = MainCameraTransform();
}

void KeepSameRotation::Update() {
    // Looks again while the handle is null, for instance when no main camera existed at Awake;
    // until then the rotation is left alone.
    if (!cameraTransform) cameraTransform = MainCameraTransform();
    if (Transform* cam = cameraTransform.Get()) transform().SetRotation(cam->rotation());
}

}  // namespace bulwark
