#pragma once
// Makes its object's point light flare each time the object is enabled: `intensity` at once, fading to
// nothing over `time` seconds of game time (the flash of a blast or a muzzle), then switched off.

#include "platform/core/Component.h"

namespace bulwark {

class LightFlash : public Component {
public:
    float intensity = 3.0f;
    float time = 0.2f;

    void OnEnable() override;
    void Update() override;

private:
    float age_ = 0;
};

}  // namespace bulwark
