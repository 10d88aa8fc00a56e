#pragma once
// A volume that starts the transition cutscene when the suit enters it: it switches its cinematic
// object on (its ChangeCinematicState runs) and goes. Before the mission reaches `fromObjective` it lets
// the suit pass (a zone whose fight comes later is not entered early).

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace bulwark {

class GameObject;

class CinematicTrigger : public Component {
public:
    Ref<GameObject> cinematic;
    int fromObjective = 0;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace bulwark
