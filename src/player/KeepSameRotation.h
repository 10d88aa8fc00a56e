#pragma once
// Keeps an object (a label, a life bar) turned like the main camera.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace bulwark {

class Transform;

class KeepSameRotation : public Component {
public:
    Ref<Transform> cameraTransform;

    void Awake() override;
    void Update() override;
};

}  // namespace bulwark
