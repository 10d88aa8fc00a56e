#pragma once
// Area ids, polygon flags and helpers shared by the navigation system's parts (not for game code).

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/nav/NavigationSystem.h"

namespace bulwark::nav {

constexpr unsigned char kAreaGround = 1;
constexpr unsigned short kFlagWalk = 0x01;
// Avoidance profiles: the crowd holds eight, so priorities 0-99 fall into eight bands.
constexpr int kPriorityBands = 8;

inline unsigned char PriorityBand(int priority) {
    const int p = std::clamp(priority, 0, 99);
    return static_cast<unsigned char>(p * kPriorityBands / 100);
}

// The nearest walkable polygon within `halfExtents` of `position`; false when there is none.
inline bool FindNearestPoly(const NavigationSystem& system, const Vec3& position, const Vec3& halfExtents,
                            dtPolyRef& ref, Vec3& nearest) {
    if (!system.query()) return false;
    const float pos[3] = {position.x, position.y, position.z};
    const float ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    float out[3] = {0, 0, 0};
    ref = 0;
    if (dtStatusFailed(system.query()->findNearestPoly(pos, ext, system.filter(), &ref, out)) || !ref)
        return false;
    nearest = {out[0], out[1], out[2]};
    return true;
}

// FindNearestPoly for a point that moves a little at a time: when `position` stands over `hint` (the
// polygon found last time) within the mesh's climb height, that polygon is the one the full search
// would pick, and its nearest point is found without searching the extents around it.
inline bool FindNearestPolyFrom(const NavigationSystem& system, dtPolyRef hint, const Vec3& position,
                                const Vec3& halfExtents, dtPolyRef& ref, Vec3& nearest) {
    const dtNavMeshQuery* query = system.query();
    if (!query) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (hint && query->isValidPolyRef(hint, system.filter()) &&
        dtStatusSucceed(query->getAttachedNavMesh()->getTileAndPolyByRef(hint, &tile, &poly))) {
        const float pos[3] = {position.x, position.y, position.z};
        float out[3] = {0, 0, 0};
        bool over = false;
        if (dtStatusSucceed(query->closestPointOnPoly(hint, pos, out, &over)) && over &&
            std::abs(out[1] - pos[1]) <= tile->header->walkableClimb) {
            ref = hint;
            nearest = {out[0], out[1], out[2]};
            return true;
        }
    }
    return FindNearestPoly(system, position, halfExtents, ref, nearest);
}

// How far around a point agents and destinations look for the mesh.
inline Vec3 SearchExtents(const NavMeshBuildSettings& s) {
    return {s.maxAgentRadius * 2, s.maxAgentRadius * 1.5f, s.maxAgentRadius * 2};
}

}  // namespace bulwark::nav
