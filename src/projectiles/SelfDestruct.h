#pragma once
// A one-off effect copy (the suit's explosion) removes itself after `lifetime` seconds.

#include "platform/core/Component.h"

namespace bulwark {

class SelfDestruct : public Component {
public:
    float lifetime = 3.0f;

    void Start() override;
};

}  // namespace bulwark
