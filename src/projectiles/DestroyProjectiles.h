#pragma once
// A trigger volume that takes stray shots: every shot of any side that enters it shows its impact
// effect with sound and is deactivated back into its pool.

#include "platform/core/Component.h"

namespace bulwark {

class DestroyProjectiles : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace bulwark
