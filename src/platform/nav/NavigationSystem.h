#pragma once
// Navigation over Recast/Detour: a tiled navigation mesh baked from the level's static geometry, a
// DetourCrowd that moves the agents, and a tile cache that carves obstacles into the mesh at run time.
//
// The level calls Bake() once its static geometry (NavMeshSource components) is in place, or
// BakeWhenNeeded() to take the geometry then and bake only once something uses the mesh. Agents and
// obstacles created before the bake join the mesh when it is ready. With a cache folder set
// (NavMeshCache), a bake of geometry and settings seen before loads the stored layers instead. The crowd is
// updated in the frame step with the scaled frame time, so it stops while the time scale is 0.
//
// Carving: a carving NavMeshObstacle becomes a tile-cache obstacle (box rotated about y, or cylinder);
// the affected tiles are rebuilt from their cached layers in the next frame steps, and the crowd replans
// paths that crossed them. A non-carving obstacle is a motionless crowd member that agents steer around.

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"

class dtCrowd;
class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
class dtTileCache;

namespace bulwark {

class NavMeshAgent;
class NavMeshObstacle;

// A jump the layout allows between two points of the mesh (a gap, a ledge): agents whose path crosses
// it leave the mesh at `start` and land at `end` (and back when bidirectional).
struct NavOffMeshLink {
    Vec3 start{};
    Vec3 end{};
    float radius = 0.6f;  // how near `start` an agent must come to take it
    bool bidirectional = true;
};

// Bake parameters; the defaults suit human-sized agents on a level built in metres.
struct NavMeshBuildSettings {
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.9f;
    float agentMaxSlope = 45.0f;  // degrees
    int tileSize = 48;            // cells per tile side
    float regionMinSize = 8.0f;   // cells (squared into an area)
    float regionMergeSize = 20.0f;
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6.0f;  // cells
    float detailSampleMaxError = 1.0f;  // cells
    int maxObstacles = 256;
    float maxAgentRadius = 2.0f;  // the crowd's placement search reaches this far around an agent
};

// Where the current mesh came from.
enum class NavMeshOrigin { None, Baked, Cache };

// How much work the crowd does for each agent in a frame; the defaults do the most. (Each agent steers
// around at most six neighbours: the crowd's own fixed limit.)
struct NavCrowdSettings {
    float collisionQueryRadii = 12.0f;    // neighbours and walls are looked for within this many radii
    float pathOptimizationRadii = 30.0f;  // the path is straightened this many radii ahead
    float pathOptimizationInterval = 0;   // seconds between an agent's straightenings (0: every frame)
    bool optimizeTopology = true;         // the crowd re-plans corridors that went the long way
    // Velocity samples of the avoidance: divisions of a ring, rings, refinement steps, and how far the
    // samples lean towards the wanted velocity (0: centred on a standstill, 1: on the wanted velocity).
    int avoidanceDivisions = 7;
    int avoidanceRings = 2;
    int avoidanceDepth = 3;
    float avoidanceVelocityBias = 0.5f;
    // Agents the crowd holds at once; an agent beyond them stays off the mesh.
    int maxAgents = 512;
    // A destination asked for within this distance of the last one asked for is let go while the agent
    // still has (or awaits) its path there: callers that chase a point every frame cost nothing while it
    // stands nearly still (0: every destination counts).
    float destinationTolerance = 0;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// The result of a nearest-point query.
struct NavMeshHit {
    Vec3 position{};
    float distance = 0;
    bool hit = false;
};

class NavigationSystem : public WorldSystem {
public:
    explicit NavigationSystem(World& world);
    ~NavigationSystem() override;

    // The world's navigation system, created on first use.
    static NavigationSystem& Of(World& world);

    // Bakes the mesh from every active NavMeshSource in the world. Returns false (with a log line) when
    // nothing walkable came out. Replaces any previous mesh; agents and obstacles are placed again.
    bool Bake(const NavMeshBuildSettings& settings = {});
    // Takes the geometry of every active NavMeshSource now and bakes it when the mesh is first needed: an
    // agent is enabled, the mesh is queried, or the first frame step finds agents in the world (pooled
    // ones too). A scene without agents or queries never bakes.
    void BakeWhenNeeded(const NavMeshBuildSettings& settings = {});
    bool bakePending() const { return pending_ != nullptr; }
    // Bakes from a triangle soup given in world space.
    bool BakeTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                       const NavMeshBuildSettings& settings = {});
    // Off-mesh links baked into the mesh by the next Bake (and into every tile rebuilt after it); a scene
    // load drops them with the mesh.
    void AddOffMeshLink(const NavOffMeshLink& link);
    void ClearOffMeshLinks();
    const std::vector<NavOffMeshLink>& offMeshLinks() const { return links_; }
    // Drops the mesh (agents leave it until the next bake).
    void Clear();
    // Whether there is a mesh to walk and query (a deferred bake is made now).
    bool HasNavMesh() const;
    NavMeshOrigin origin() const { return origin_; }
    const NavMeshBuildSettings& settings() const { return settings_; }
    int tileCount() const;
    int polygonCount() const;

    // The crowd's work per agent; a change reaches the crowd and its agents at once.
    void SetCrowdSettings(const NavCrowdSettings& crowdSettings);
    const NavCrowdSettings& crowdSettings() const { return crowdSettings_; }

    // Queries on the baked mesh.
    // Nearest point on the mesh within `maxDistance` of `position`.
    NavMeshHit SamplePosition(const Vec3& position, float maxDistance) const;
    // Path corners from `from` to `to` (both snapped to the mesh); invalid when either is off it.
    NavMeshPathStatus CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

    // Runs pending obstacle carving now (tests and the level call it after placing obstacles).
    void FlushObstacleUpdates();

    void FrameStep(float dt) override;
    void SceneUnloading() override;

    // Engine internals for the agent and obstacle components.
    dtCrowd* crowd() const;
    dtNavMeshQuery* query() const;
    dtTileCache* tileCache() const;
    const dtQueryFilter* filter() const;
    void RegisterAgent(NavMeshAgent& agent);
    void UnregisterAgent(NavMeshAgent& agent);
    void RegisterObstacle(NavMeshObstacle& obstacle);
    void UnregisterObstacle(NavMeshObstacle& obstacle);
    World& world() const { return world_; }

private:
    struct Impl;
    struct PendingBake;
    // Whether the mesh is built, without making a deferred one.
    bool MeshBuilt() const;
    void CollectSourceTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;
    // A fresh crowd on `impl`'s mesh with the current crowd settings; false when it cannot be made.
    bool MakeCrowd(Impl& impl) const;
    // Bakes a pending request now (queries are const, but the mesh they need is made on demand).
    void BakePendingNow() const;

    World& world_;
    NavMeshBuildSettings settings_{};
    NavMeshOrigin origin_ = NavMeshOrigin::None;
    std::unique_ptr<PendingBake> pending_;
    bool pendingScanned_ = false;
    NavCrowdSettings crowdSettings_{};
    std::unique_ptr<Impl> impl_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    std::vector<NavOffMeshLink> links_;
};

}  // namespace bulwark
