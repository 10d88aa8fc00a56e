/*
 * Adds the first touch's sideways movement to the current rotation, storing no angle and setting
 * no limit.
 */
#include "menus/PlayerMenuRotation.h"

#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace bulwark {

void PlayerMenuRotation::Update() {
    if (Input::touchCount() < 1) return;
    const float degrees = Input::GetTouch(0).deltaPosition.x;
    if (degrees != 0) transform().Rotate({0, degrees, 0});
}

}  // namespace bulwark
