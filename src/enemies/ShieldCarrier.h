#pragma once
// On an enemy that carries shields: each time the enemy is activated (taken from its pool for a new
// life), its shields come back whole, broken or not.

#include "platform/core/Component.h"

namespace bulwark {

class ShieldCarrier : public Component {
public:
    void OnEnable() override;
};

}  // namespace bulwark
