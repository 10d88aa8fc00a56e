#pragma once
// The flying stand-in of the suit in the transition cutscene: it takes off where the suit stood, the
// fight moves on to the next war zone as it does, it flies to that zone's arrival point (a last step
// longer than what is left lands on the point), and on landing hands the suit back there.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace bulwark {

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

    void Start() override;
    void FixedUpdate() override;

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
};

}  // namespace bulwark
