#pragma once
// A turntable: while a finger touches the screen, the object turns about its up axis by the first
// touch's horizontal movement this frame, one degree per pixel.

#include "platform/core/Component.h"

namespace bulwark {

class PlayerMenuRotation : public Component {
public:
    void Update() override;
};

}  // namespace bulwark
