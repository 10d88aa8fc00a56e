#pragma once
// Turns its object to face the main camera every late tick (halos, glints): its -Z side, where a Quad
// primitive faces, looks at the camera, with the camera's up.

#include "platform/core/Component.h"

namespace bulwark {

class Billboard : public Component {
public:
    void OnEnable() override { LateUpdate(); }
    void LateUpdate() override;
};

}  // namespace bulwark
