/*
 * While enabled, copies the pose of virtualCamera, or of its own object when none is set, onto the
 * main camera each late tick, keeping that camera's CameraController disabled meanwhile.
 */
#include "platform/character/CameraBrain.h"

#include "platform/character/CameraController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace bulwark {

void CameraBrain::SetRigEnabled(bool on) {
    // The main camera is looked up on each call, and without one nothing is switched.
    if (Camera* main = Camera::main())
        if (CameraController* rig = main->GetComponent<CameraController>()) rig->SetEnabled(on);
}

void CameraBrain::OnEnable() {
    SetRigEnabled(false);
}

void CameraBrain::OnDisable() {
    SetRigEnabled(true);
}

void CameraBrain::LateUpdate() {
    Camera* main = Camera::main();
    if (!main) return;
    const Transform* pose = virtualCamera.Get() ? virtualCamera.Get() : &transform();
    main->transform().SetPositionAndRotation(pose->position(), pose->rotation());
}

}  // namespace bulwark
