#pragma once
// Shakes the main camera each time its object is enabled (a pooled blast shown again shakes again),
// by `strength` of trauma, less with the camera's distance, none past `radius`. The shake comes at the
// first frame tick after enabling: a pool that enables and parks its copies at set-up shakes nothing.

#include "platform/core/Component.h"

namespace bulwark {

class CameraShakeSource : public Component {
public:
    float strength = 0.5f;
    float radius = 20.0f;

    void OnEnable() override;
    void Update() override;

private:
    bool pending_ = false;
};

}  // namespace bulwark
