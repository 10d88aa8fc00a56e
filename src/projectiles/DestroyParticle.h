#pragma once
// Returns its object to its pool a fixed time after it was enabled (scaled time), by deactivation. Disabling
// cancels the pending return, so an object handed back early and used again is not returned by the old
// schedule.

#include "platform/core/Component.h"

namespace bulwark {

class DestroyParticle : public Component {
public:
    float second = 1.0f;  // seconds to live

    void OnEnable() override;
    void OnDisable() override;
    // The scheduled return (callable by name: "ReturnObject").
    void ReturnObject();
    const NamedOps* GetNamedOps() const override;
};

}  // namespace bulwark
