#pragma once
// A missile's flight: the object flies along its forward axis, speeding up from `startSpeed` to
// `maxSpeed`, and turns towards `target` (aiming `targetHeight` above its origin) at up to `turnRate`
// degrees per second. Without a target it keeps its heading. After `lifetime` seconds in flight the
// object deactivates itself, which hands a pooled missile back.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace bulwark {

class GameObject;

class MissileEffect : public Component {
public:
    Ref<GameObject> target;
    float startSpeed = 8.0f;
    float maxSpeed = 38.0f;
    float acceleration = 40.0f;
    float turnRate = 220.0f;
    float targetHeight = 1.0f;
    float lifetime = 6.0f;

    float speed() const { return speed_; }

    void OnEnable() override;
    void Update() override;

private:
    float speed_ = 0;
    float age_ = 0;
};

}  // namespace bulwark
