#pragma once
// How a character wants the third-person rig to frame it, carried by the object the rig anchors to:
// the rig's resting offset from the anchor (x to the right for an over-the-shoulder view, y up, negative
// z behind). A rig that takes an anchor with framing uses it as its own offset; its named states (cover,
// zoom, ...) still override it with their own.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bulwark {

class CameraFraming : public Component {
public:
    Vec3 lookOffset{0, 0, -3};
};

}  // namespace bulwark
