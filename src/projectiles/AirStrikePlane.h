#pragma once
// The aircraft of the air strike: flies on along its heading and is gone after a few seconds.

#include "platform/core/Component.h"

namespace bulwark {

class AirStrikePlane : public Component {
public:
    float speed = 45.0f;
    float lifetime = 5.0f;

    void Start() override;
    void Update() override;
};

}  // namespace bulwark
