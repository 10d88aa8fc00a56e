#pragma once
// The aircraft of the air strike: flies on along its heading and is gone after a few seconds (back
// to its pool when it came from one).

#include "platform/core/Component.h"

namespace bulwark {

class AirStrikePlane : public Component {
public:
    float speed = 45.0f;
    float lifetime = 5.0f;

    void OnEnable() override;
    void Update() override;

private:
    float age_ = 0;
};

}  // namespace bulwark
