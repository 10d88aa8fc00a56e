#include "platform/nav/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavTypes.h"

namespace bulwark {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Extra distance beyond the stopping distance before a held agent walks on again (it was pushed away).
constexpr float kStoppingHysteresis = 0.25f;
// Agents that straighten on an interval start it in one of this many slots, so not all in one frame.
constexpr int kStraightenSpread = 8;
// A new destination nearer than this to the current path end slides the end instead of planning again.
constexpr float kRetargetSlide = 1.0f;
// Below this speed the agent keeps its facing.
constexpr float kTurnMinSpeed = 0.05f;

Vec3 ToVec(const float* v) {
    return {v[0], v[1], v[2]};
}

bool IsPending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

void NavMeshAgent::OnEnable() {
    system_ = &NavigationSystem::Of(world());
    system_->RegisterAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (system_) system_->UnregisterAgent(*this);
}

void NavMeshAgent::OnDestroy() {
    if (system_) system_->UnregisterAgent(*this);
    system_ = nullptr;
}

void NavMeshAgent::JoinCrowd() {
    dtCrowd* crowd = system_ ? system_->crowd() : nullptr;
    if (!crowd || crowdIndex_ >= 0) return;
    const Vec3 p = transform().position() - Vec3::Up() * baseOffset;
    const float pos[3] = {p.x, p.y, p.z};
    dtCrowdAgentParams params{};
    crowdIndex_ = crowd->addAgent(pos, &params);
    if (crowdIndex_ < 0) {
        Log::Warning("NavMeshAgent: the crowd is full, " + gameObject().name() + " stays off the mesh");
        return;
    }
    straightenTimer_ = system_->crowdSettings().pathOptimizationInterval *
                       static_cast<float>(crowdIndex_ % kStraightenSpread) / kStraightenSpread;
    PushParams();
    if (hasDestination_) RequestTarget();
    syncedChange_ = transform().changeCount();
}

void NavMeshAgent::LeaveCrowd() {
    if (crowdIndex_ < 0) return;
    if (dtCrowd* crowd = system_ ? system_->crowd() : nullptr) crowd->removeAgent(crowdIndex_);
    crowdIndex_ = -1;
}

void NavMeshAgent::PushParams() {
    dtCrowd* crowd = system_ ? system_->crowd() : nullptr;
    if (!crowd || crowdIndex_ < 0) return;
    const int band = nav::PriorityBand(avoidancePriority);
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = height;
    // Held agents keep their path but want no speed; the acceleration limit brakes them.
    p.maxSpeed = (isStopped_ || braking_) ? 0.0f : speed;
    p.maxAcceleration = acceleration;
    const NavCrowdSettings& work = system_->crowdSettings();
    p.collisionQueryRange = radius * work.collisionQueryRadii;
    p.pathOptimizationRange = radius * work.pathOptimizationRadii;
    p.separationWeight = 0.5f + 0.25f * static_cast<float>(band);
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION;
    avoids_ = NeedsAvoidance(p.maxSpeed);
    if (avoids_) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    if (straighten_) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
    if (work.optimizeTopology) p.updateFlags |= DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = static_cast<unsigned char>(band);
    p.queryFilterType = 0;
    p.userData = this;
    crowd->updateAgentParameters(crowdIndex_, &p);
}

bool NavMeshAgent::NeedsAvoidance(float maxSpeed) const {
    if (maxSpeed > 0) return true;
    // An agent with a target and no speed gets a desired speed of 0 from the crowd's steering, and the
    // avoidance of a zero speed can only answer a standstill: its samples are skipped. Without a target
    // the crowd keeps the last desired speed, so such an agent still sidesteps.
    const dtCrowdAgent* ag = system_->crowd()->getAgent(crowdIndex_);
    return ag->targetState == DT_CROWDAGENT_TARGET_NONE;
}

void NavMeshAgent::SetSpeed(float value) {
    speed = value;
    PushParams();
}
void NavMeshAgent::SetAcceleration(float value) {
    acceleration = value;
    PushParams();
}
void NavMeshAgent::SetRadius(float value) {
    radius = value;
    PushParams();
}
void NavMeshAgent::SetHeight(float value) {
    height = value;
    PushParams();
}
void NavMeshAgent::SetAvoidancePriority(int value) {
    avoidancePriority = value;
    PushParams();
}

bool NavMeshAgent::isOnNavMesh() const {
    dtCrowd* crowd = system_ ? system_->crowd() : nullptr;
    if (!crowd || crowdIndex_ < 0) return false;
    const dtCrowdAgent* ag = crowd->getAgent(crowdIndex_);
    return ag && ag->active && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

void NavMeshAgent::RequestTarget() {
    dtPolyRef ref = 0;
    Vec3 nearest;
    if (!nav::FindNearestPoly(*system_, pathTarget_, nav::SearchExtents(system_->settings()), ref, nearest)) {
        system_->crowd()->resetMoveTarget(crowdIndex_);
        return;
    }
    const float pos[3] = {nearest.x, nearest.y, nearest.z};
    system_->crowd()->requestMoveTarget(crowdIndex_, ref, pos);
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    if (!isOnNavMesh()) {
        Log::Error(
            "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    const float tolerance = system_->crowdSettings().destinationTolerance;
    if (hasDestination_ && tolerance > 0 && Vec3::Distance(target, askedTarget_) < tolerance &&
        (hasPath() || pathPending()))
        return true;
    askedTarget_ = target;
    dtPolyRef ref = 0;
    Vec3 nearest;
    // Callers chase a moving point every frame: the polygon under the last destination is tried first.
    if (!nav::FindNearestPolyFrom(*system_, static_cast<dtPolyRef>(destinationPoly_), target,
                                  nav::SearchExtents(system_->settings()), ref, nearest))
        return false;
    destinationPoly_ = ref;
    const float pos[3] = {nearest.x, nearest.y, nearest.z};
    // A destination that only slid a little along a path already found moves the path's end instead
    // of planning again: callers that chase a moving point every frame neither stall nor jitter.
    if (hasPath() && !braking_ && Vec3::Distance(nearest, pathTarget_) < kRetargetSlide) {
        dtCrowdAgent* ag = system_->crowd()->getEditableAgent(crowdIndex_);
        if (ag->corridor.moveTargetPosition(pos, system_->query(), system_->filter())) {
            dtVcopy(ag->targetPos, ag->corridor.getTarget());
            ag->targetRef = ag->corridor.getLastPoly();
            pathTarget_ = ToVec(ag->targetPos);
            destination_ = pathTarget_ + Vec3::Up() * baseOffset;
            return true;
        }
    }
    pathTarget_ = nearest;
    destination_ = pathTarget_ + Vec3::Up() * baseOffset;
    hasDestination_ = true;
    braking_ = false;
    PushParams();
    system_->crowd()->requestMoveTarget(crowdIndex_, ref, pos);
    return true;
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    braking_ = false;
    if (crowdIndex_ < 0) return;
    system_->crowd()->resetMoveTarget(crowdIndex_);
    PushParams();
}

bool NavMeshAgent::Warp(const Vec3& position) {
    if (!system_ || !system_->crowd() || !isActiveAndEnabled()) return false;
    dtPolyRef ref = 0;
    Vec3 nearest;
    const Vec3 base = position - Vec3::Up() * baseOffset;
    if (!nav::FindNearestPoly(*system_, base, nav::SearchExtents(system_->settings()), ref, nearest))
        return false;
    hasDestination_ = false;
    braking_ = false;
    LeaveCrowd();
    transform().SetPosition(nearest + Vec3::Up() * baseOffset);
    JoinCrowd();
    return crowdIndex_ >= 0;
}

void NavMeshAgent::SetStopped(bool stopped) {
    if (isStopped_ == stopped) return;
    isStopped_ = stopped;
    PushParams();
}

bool NavMeshAgent::pathPending() const {
    if (!hasDestination_ || crowdIndex_ < 0 || !system_->crowd()) return false;
    return IsPending(system_->crowd()->getAgent(crowdIndex_)->targetState);
}

bool NavMeshAgent::hasPath() const {
    if (!hasDestination_ || crowdIndex_ < 0 || !system_->crowd()) return false;
    return system_->crowd()->getAgent(crowdIndex_)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    if (!hasPath()) return NavMeshPathStatus::PathInvalid;
    return system_->crowd()->getAgent(crowdIndex_)->partial ? NavMeshPathStatus::PathPartial
                                                            : NavMeshPathStatus::PathComplete;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath()) return kInfinity;
    dtCrowdAgent* ag = system_->crowd()->getEditableAgent(crowdIndex_);
    Vec3 from = ToVec(ag->npos);
    float total = 0;
    // The crowd's own look-ahead corners serve when they already reach the end of the path.
    if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        for (int i = 0; i < ag->ncorners; ++i) {
            const Vec3 c = ToVec(&ag->cornerVerts[i * 3]);
            total += Vec3::Distance(from, c);
            from = c;
        }
        return total;
    }
    constexpr int kMaxCorners = 64;
    float verts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    const int n =
        ag->corridor.findCorners(verts, flags, polys, kMaxCorners, system_->query(), system_->filter());
    for (int i = 0; i < n; ++i) {
        const Vec3 c = ToVec(&verts[i * 3]);
        total += Vec3::Distance(from, c);
        from = c;
    }
    if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END))
        total += Vec3::Distance(from, ToVec(ag->corridor.getTarget()));
    return total;
}

Vec3 NavMeshAgent::desiredVelocity() const {
    if (crowdIndex_ < 0 || !system_->crowd()) return {};
    return ToVec(system_->crowd()->getAgent(crowdIndex_)->nvel);
}

Vec3 NavMeshAgent::velocity() const {
    if (crowdIndex_ < 0 || !system_->crowd()) return {};
    return ToVec(system_->crowd()->getAgent(crowdIndex_)->vel);
}

void NavMeshAgent::SetVelocity(const Vec3& v) {
    if (crowdIndex_ < 0 || !system_->crowd()) return;
    dtCrowdAgent* ag = system_->crowd()->getEditableAgent(crowdIndex_);
    const float vel[3] = {v.x, v.y, v.z};
    dtVcopy(ag->vel, vel);
    dtVcopy(ag->dvel, vel);
    dtVcopy(ag->nvel, vel);
}

bool NavMeshAgent::isOnOffMeshLink() const {
    if (crowdIndex_ < 0 || !system_->crowd()) return false;
    return system_->crowd()->getAgent(crowdIndex_)->state == DT_CROWDAGENT_STATE_OFFMESH;
}

Vec3 NavMeshAgent::nextPosition() const {
    if (crowdIndex_ < 0 || !system_->crowd()) return transform().position();
    return ToVec(system_->crowd()->getAgent(crowdIndex_)->npos) + Vec3::Up() * baseOffset;
}

void NavMeshAgent::CrowdSettingsChanged() {
    PushParams();
}

void NavMeshAgent::BeforeCrowdUpdate(float dt) {
    if (crowdIndex_ < 0) return;
    // With an interval the path is straightened in one frame of each, the agents spread over it.
    const float interval = system_->crowdSettings().pathOptimizationInterval;
    const bool straighten = interval <= 0 || (straightenTimer_ -= dt) <= 0;
    if (straighten && interval > 0) straightenTimer_ += interval;
    if (straighten != straighten_) {
        straighten_ = straighten;
        PushParams();
    } else if (NeedsAvoidance(system_->crowd()->getAgent(crowdIndex_)->params.maxSpeed) != avoids_) {
        // The target came or went since the parameters were pushed.
        PushParams();
    }
    // Moved from outside (placed by a pool, teleported): the agent starts again from there.
    if (updatePosition && transform().changeCount() != syncedChange_) {
        syncedChange_ = transform().changeCount();
        if (Vec3::Distance(transform().position(), nextPosition()) > 1e-3f) {
            LeaveCrowd();
            JoinCrowd();
            if (crowdIndex_ < 0) return;
        }
    }
    if (!hasDestination_ || stoppingDistance <= 0 || !hasPath()) {
        if (braking_) {
            braking_ = false;
            PushParams();
        }
        return;
    }
    const float remaining = remainingDistance();
    if (!braking_ && remaining <= stoppingDistance) {
        braking_ = true;
        PushParams();
    } else if (braking_ && remaining > stoppingDistance + kStoppingHysteresis) {
        braking_ = false;
        PushParams();
    }
}

void NavMeshAgent::AfterCrowdUpdate(float dt) {
    if (crowdIndex_ < 0) return;
    const dtCrowdAgent* ag = system_->crowd()->getAgent(crowdIndex_);
    if (!ag->active) return;
    Transform& t = transform();
    if (updatePosition) t.SetPosition(ToVec(ag->npos) + Vec3::Up() * baseOffset);
    if (updateRotation) {
        const Vec3 flat{ag->vel[0], 0, ag->vel[2]};
        if (flat.Length() > kTurnMinSpeed) {
            const Quat want = Quat::LookRotation(flat);
            t.SetRotation(Quat::RotateTowards(t.rotation(), want, angularSpeed * dt));
        }
    }
    syncedChange_ = t.changeCount();
}

}  // namespace bulwark
