#pragma once
// A character that walks the navigation mesh: one DetourCrowd agent steered to its destination with
// local avoidance of the other agents. The transform follows the agent when updatePosition is set and
// turns towards the walking direction at angularSpeed when updateRotation is set.
//
// Moving the transform from outside (a pool placing an enemy, a teleport) moves the agent there on
// the next frame step, keeping its destination. Disabling the component takes the agent out of the crowd.
//
// Avoidance priority (0 most important, 99 least): the crowd has no priorities of its own, so the
// priority picks the agent's avoidance profile: important agents hold their course and the less
// important ones give way and keep more distance.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/nav/NavigationSystem.h"

namespace bulwark {

class NavMeshAgent : public Component {
public:
    // Designer fields (read when the agent joins the crowd; use the setters at run time).
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;  // height of the transform above the mesh surface
    int avoidancePriority = 50;
    bool updatePosition = true;
    bool updateRotation = true;

    void SetSpeed(float value);
    void SetAcceleration(float value);
    void SetRadius(float value);
    void SetHeight(float value);
    void SetAvoidancePriority(int value);

    // Asks for a path to `target`. False when the agent is not on the mesh.
    bool SetDestination(const Vec3& target);
    const Vec3& destination() const { return destination_; }
    // Drops the current path; the agent slows to a halt.
    void ResetPath();
    // Moves the agent to the mesh point nearest `position` at once and drops its path. False when
    // there is no mesh near the position.
    bool Warp(const Vec3& position);

    // Holds the agent on its path (it brakes) or lets it go on.
    bool isStopped() const { return isStopped_; }
    void SetStopped(bool stopped);

    bool isOnNavMesh() const;
    bool hasPath() const;
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    // Length of the path still to walk; infinity while no path is known.
    float remainingDistance() const;
    // The crowd's steering wish and the velocity it moved with in the last step.
    Vec3 desiredVelocity() const;
    Vec3 velocity() const;
    // The simulated position on the mesh (what the transform follows when updatePosition is set).
    Vec3 nextPosition() const;
    // Sets the velocity the agent moves with now (the crowd steers on from it).
    void SetVelocity(const Vec3& velocity);
    // The agent is crossing an off-mesh link (a jump baked into the mesh).
    bool isOnOffMeshLink() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Called by the navigation system.
    void JoinCrowd();
    void LeaveCrowd();
    void BeforeCrowdUpdate(float dt);
    void AfterCrowdUpdate(float dt);
    void CrowdSettingsChanged();
    int crowdIndex() const { return crowdIndex_; }

private:
    void PushParams();
    void RequestTarget();
    // Whether the crowd's velocity sampling can change this agent's course at `maxSpeed`.
    bool NeedsAvoidance(float maxSpeed) const;
    NavigationSystem* system_ = nullptr;
    int crowdIndex_ = -1;
    Vec3 destination_{};
    Vec3 pathTarget_{};             // destination snapped to the mesh
    Vec3 askedTarget_{};            // the point last given to SetDestination, as given
    uint64_t destinationPoly_ = 0;  // the polygon the last destination was found on
    bool hasDestination_ = false;
    bool isStopped_ = false;
    bool braking_ = false;       // within stopping distance: held still, path kept
    bool straighten_ = true;     // the crowd straightens the path in this frame
    bool avoids_ = true;         // the pushed parameters ask for velocity sampling
    float straightenTimer_ = 0;  // seconds until the next straightening (with an interval)
    uint64_t syncedChange_ = 0;  // transform change count after our last write
};

}  // namespace bulwark
