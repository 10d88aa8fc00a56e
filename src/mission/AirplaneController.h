#pragma once
// A plane of the scenery that flies straight ahead.

#include "platform/core/Component.h"

namespace bulwark {

class AirplaneController : public Component {
public:
    float speed = 0;  // units per second
    void Update() override;
};

}  // namespace bulwark
