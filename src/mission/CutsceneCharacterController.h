#pragma once
// The stand-in of the suit in the transition cutscene: it appears a step ahead of the suit, walks the
// navigation mesh to "Player Destination" and takes off where it meets the "EnterSubway" volume (at
// once when there is no destination, no mesh or no path, and when the walk takes longer than
// walkSeconds, so the cutscene always ends); the fight moves on to the next war zone as it takes off,
// it flies to that zone's arrival point (a last step longer than what is left lands on the point), and
// on landing hands the suit back there.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace bulwark {

class Collider;
class GameObject;
class NavMeshAgent;
class Rigidbody;
class Transform;

class CutsceneCharacterController : public Component {
public:
    Ref<Transform> playerFinishDestination;
    Ref<Rigidbody> rb;
    float transitionSpeed = 0;  // units per second
    bool subwayTransition = false;
    Ref<GameObject> player;
    Ref<GameObject> trigger;
    Ref<NavMeshAgent> agent;
    std::vector<Ref<GameObject>> thrusters;
    // The walk before the flight: its destination (null: the object named "Player Destination") and
    // the longest it may take.
    Ref<Transform> walkDestination;
    float walkSeconds = 0;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    void StartNavmesh();
    void SetDestination();
    void FinishTransition();
    void Finish();
    void ReEnableTrigger();

    // One physics step of the flight from `from` toward `to`: the next position, landing exactly on
    // `to` when the step reaches it.
    static Vec3 FlightStep(const Vec3& from, const Vec3& to, float step);

private:
    Routine Takeoff();
    Routine ReEnableAfter(float delay);
    Routine WalkTimeout(float seconds);

    bool walking_ = false;
    bool tookOff_ = false;
};

}  // namespace bulwark
