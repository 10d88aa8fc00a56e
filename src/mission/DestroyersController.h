#pragma once
// An object that trails the scene's "Camera" along the x axis at a fixed distance (its height and depth
// stay its own).

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace bulwark {

class GameObject;

class DestroyersController : public Component {
public:
    Ref<GameObject> cameraPos;
    int distanceForCamera = 0;

    void Awake() override;
    void FixedUpdate() override;

private:
    Routine FindCamera();
};

}  // namespace bulwark
