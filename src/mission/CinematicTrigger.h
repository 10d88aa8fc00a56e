#pragma once
// A volume that starts the transition cutscene when the suit enters it: it switches its cinematic
// object on (its ChangeCinematicState runs) and goes.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace bulwark {

class GameObject;

class CinematicTrigger : public Component {
public:
    Ref<GameObject> cinematic;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace bulwark
