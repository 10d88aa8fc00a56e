#pragma once
// A volume that starts the transition cutscene when the suit enters it: it switches its cinematic
// object on (its ChangeCinematicState runs) and goes. Outside the objectives fromObjective to
// untilObjective it lets the suit pass: a zone whose fight comes later is not entered early, and a
// group that has come into play is not cleared by the flight.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace bulwark {

class GameObject;

class CinematicTrigger : public Component {
public:
    Ref<GameObject> cinematic;
    int fromObjective = 0;
    int untilObjective = -1;  // -1: to the mission's end
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace bulwark
