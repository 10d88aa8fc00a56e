#pragma once
// A camera rig's brain: while it is active the main camera holds the pose of its virtual camera (a
// cutscene's framing) and the camera's follow rig is off; switched off, the rig follows again.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace bulwark {

class CameraBrain : public Component {
public:
    // The pose the camera takes; null: the brain's own transform.
    Ref<Transform> virtualCamera;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void SetRigEnabled(bool on);
};

}  // namespace bulwark
