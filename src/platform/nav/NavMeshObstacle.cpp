#include "platform/nav/NavMeshObstacle.h"

#include <DetourCrowd.h>
#include <DetourTileCache.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace bulwark {

namespace {
// Below this per-frame travel the obstacle counts as standing still.
constexpr float kStillEpsilon = 1e-4f;
}  // namespace

void NavMeshObstacle::OnEnable() {
    system_ = &NavigationSystem::Of(world());
    lastPosition_ = transform().position();
    stillTime_ = 0;
    system_->RegisterObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
    if (system_) system_->UnregisterObstacle(*this);
}

void NavMeshObstacle::OnDestroy() {
    if (system_) system_->UnregisterObstacle(*this);
    system_ = nullptr;
}

void NavMeshObstacle::SetCarving(bool value) {
    if (carving == value) return;
    Detach();
    carving = value;
    if (isActiveAndEnabled() && system_) Attach();
}

void NavMeshObstacle::Attach() {
    // An obstacle alone does not make a deferred mesh: it joins the mesh when something bakes it.
    if (!system_ || !system_->tileCache()) return;
    // A carving obstacle placed while the level loads carves at once; later moves wait for stillness.
    if (carving)
        AddCarve();
    else
        AddAvoidance();
}

void NavMeshObstacle::Detach() {
    RemoveCarve();
    RemoveAvoidance();
}

void NavMeshObstacle::AddCarve() {
    dtTileCache* cache = system_ ? system_->tileCache() : nullptr;
    if (!cache || carvedRef_) return;
    const Transform& t = transform();
    const Vec3 c = t.TransformPoint(center);
    const Vec3 scale = t.lossyScale();
    dtObstacleRef ref = 0;
    dtStatus status = DT_FAILURE;
    if (shape == Shape::Box) {
        const Vec3 half = Vec3::Scale(size, scale) * 0.5f;
        const float centerF[3] = {c.x, c.y, c.z};
        const float halfF[3] = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
        // The tile cache turns boxes the other way round about y (its frame is right-handed).
        const float yaw = -t.eulerAngles().y * kDeg2Rad;
        status = cache->addBoxObstacle(centerF, halfF, yaw, &ref);
    } else {
        const float r = size.x * 0.5f * std::max(std::fabs(scale.x), std::fabs(scale.z));
        const float h = std::fabs(size.y * scale.y);
        const float bottom[3] = {c.x, c.y - h * 0.5f, c.z};
        status = cache->addObstacle(bottom, r, h, &ref);
    }
    if (dtStatusFailed(status)) {
        // The cache's request queue is full: Step tries again next frame.
        return;
    }
    carvedRef_ = ref;
    placedAt_ = c;
}

void NavMeshObstacle::RemoveCarve() {
    if (!carvedRef_) return;
    if (dtTileCache* cache = system_ ? system_->tileCache() : nullptr) cache->removeObstacle(carvedRef_);
    carvedRef_ = 0;
}

void NavMeshObstacle::AddAvoidance() {
    dtCrowd* crowd = system_ ? system_->crowd() : nullptr;
    if (!crowd || crowdIndex_ >= 0) return;
    const Transform& t = transform();
    const Vec3 c = t.TransformPoint(center);
    const Vec3 scale = t.lossyScale();
    const Vec3 full = Vec3::Scale(size, scale);
    const float r = shape == Shape::Box ? 0.5f * std::sqrt(full.x * full.x + full.z * full.z) : 0.5f * full.x;
    const float h = std::fabs(full.y);
    // A motionless crowd member: it looks at no one (so nothing pushes it) and everyone steers around it.
    dtCrowdAgentParams p{};
    p.radius = std::min(std::fabs(r), system_->settings().maxAgentRadius * 2);
    p.height = std::max(h, 0.1f);
    p.maxAcceleration = 0;
    p.maxSpeed = 0;
    p.collisionQueryRange = 0;
    p.pathOptimizationRange = 0;
    p.separationWeight = 0;
    p.updateFlags = 0;
    p.userData = nullptr;
    const float pos[3] = {c.x, c.y - h * 0.5f, c.z};
    crowdIndex_ = crowd->addAgent(pos, &p);
    placedAt_ = c;
}

void NavMeshObstacle::RemoveAvoidance() {
    if (crowdIndex_ < 0) return;
    if (dtCrowd* crowd = system_ ? system_->crowd() : nullptr) crowd->removeAgent(crowdIndex_);
    crowdIndex_ = -1;
}

void NavMeshObstacle::Step(float dt) {
    const Vec3 now = transform().TransformPoint(center);
    const bool still = Vec3::Distance(now, lastPosition_) < kStillEpsilon;
    lastPosition_ = now;
    stillTime_ = still ? stillTime_ + dt : 0;
    const bool displaced = Vec3::Distance(now, placedAt_) > carvingMoveThreshold;

    if (!carving) {
        if (crowdIndex_ >= 0 && Vec3::Distance(now, placedAt_) > kStillEpsilon) {
            RemoveAvoidance();
            AddAvoidance();
        } else if (crowdIndex_ < 0) {
            AddAvoidance();
        }
        return;
    }
    if (carvedRef_ && displaced) {
        RemoveCarve();
        if (!carveOnlyStationary) AddCarve();
    } else if (!carvedRef_ && (!carveOnlyStationary || stillTime_ >= carvingTimeToStationary)) {
        AddCarve();
    }
}

}  // namespace bulwark
