/*
 * Each frame's step is scaled by the frame time, keeping the pace independent of frame rate.
 */
#include "mission/AirplaneController.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace bulwark {

void AirplaneController::Update() {
    Transform& t = transform();
    t.SetPosition(t.position() + t.forward() * (speed * world().time().deltaTime));
}

}  // namespace bulwark
