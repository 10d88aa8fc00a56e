/*
 * Turns each enabling into one Impulse at the next Update; pending_ keeps later updates from
 * repeating it.
 */
#include "platform/render/CameraShakeSource.h"

#include "platform/core/GameObject.h"
#include "platform/render/CameraShake.h"

namespace bulwark {

void CameraShakeSource::OnEnable() {
    pending_ = true;
}

void CameraShakeSource::Update() {
    if (!pending_) return;
    pending_ = false;
    CameraShake::Impulse(world(), transform().position(), strength, radius);
}

}  // namespace bulwark
