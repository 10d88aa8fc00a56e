/*
 * Holds the object at a fixed distance from the camera along the world x axis, leaving its y and z
 * alone. Nothing moves until FindCamera has found its object.
 */
#include "mission/DestroyersController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace bulwark {

void DestroyersController::Awake() {
    StartCoroutine(FindCamera());
}

// Looks again every frame, since the camera's object may appear later than this one.
Routine DestroyersController::FindCamera() {
    cameraPos = world().Find("Camera");
    while (!cameraPos.Get()) {
        co_await Wait::NextFrame();
        cameraPos = world().Find("Camera");
    }
}

void DestroyersController::FixedUpdate() {
    GameObject* cam = cameraPos.Get();
    if (!cam) return;
    Vec3 at = transform().position();
    // With the camera at x 100 and a distance of 30, the object sits at x 70.
    at.x = cam->transform().position().x - static_cast<float>(distanceForCamera);
    transform().SetPosition(at);
}

}  // namespace bulwark
