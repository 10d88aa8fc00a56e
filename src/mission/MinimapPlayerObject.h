#pragma once
// The player's arrow in the middle of the radar: it turns with the view (the main camera's yaw), so
// the north-up map shows where the player looks.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace bulwark {

class Camera;

class MinimapPlayerObject : public Component {
public:
    Ref<Camera> camera;

    void OnEnable() override;
    void Update() override;
};

}  // namespace bulwark
