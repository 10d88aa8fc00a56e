/*
 * Turns level triangles into a Detour navigation mesh and moves a crowd of agents over it. A bake
 * rasterises the triangles into tile cache layers (or loads them from NavMeshCache), builds mesh
 * tiles from the layers and adds a crowd; the finished set is installed as impl_, then obstacles
 * attach and agents join. A deferred bake waits in pending_ until a query, an agent's registration
 * or a frame step needs it. Each frame runs obstacles, tile cache, agents, crowd and agents again,
 * in that order. Agents and obstacles must let go before the crowd or mesh they use is dropped.
 */
#include "platform/nav/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavTypes.h"

namespace bulwark {

namespace {

// Shared by the tile cache's capacity, the limits given to NavMeshCache::Load and the loop that
// stores layers, so the number of layers added cannot outgrow the room reserved for them.
constexpr int kMaxLayersPerTile = 8;
// Size of the node pool for path searches; a search that uses it up ends with the best partial
// path found so far.
constexpr int kQueryNodes = 4096;

// Tiles are kept uncompressed: the arena is small and carving then needs no decompression work.
struct PlainCompressor final : dtTileCacheCompressor {
    // A plain copy never grows, so the worst case is the input size itself.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        // The tile cache sizes its buffers from maxCompressedSize, so this only refuses a copy
        // that would run past the end.
        if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Every walkable polygon of a rebuilt tile gets the ground area and the walk flag, and the tile gets
// the layout's off-mesh links (Detour keeps those that start or end in it).
struct GroundMeshProcess final : dtTileCacheMeshProcess {
    const std::vector<NavOffMeshLink>* links = nullptr;

    // Runs each time a tile is built from its layers, at the bake and again after carving, so it
    // reads the link list as it stands at that moment. Mesh tiles loaded from the cache do not
    // pass through here; they already hold their links.
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            // The tile cache's own walkable id is replaced by the ground area first, because the
            // flag below is chosen by the new id. Any other area gets flag 0, which the filter's
            // include mask rejects.
            if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = nav::kAreaGround;
            polyFlags[i] = polyAreas[i] == nav::kAreaGround ? nav::kFlagWalk : 0;
        }
        // With no links the count is 0 and the pointers below are null, so Detour reads none of
        // the arrays.
        const size_t n = links ? links->size() : 0;
        verts_.resize(n * 6);
        radii_.resize(n);
        flags_.assign(n, nav::kFlagWalk);
        areas_.assign(n, nav::kAreaGround);
        dirs_.resize(n);
        ids_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const NavOffMeshLink& l = (*links)[i];
            // Six floats per link, start then end: link 2 fills entries 12 to 17.
            const float v[6] = {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z};
            std::copy(v, v + 6, verts_.begin() + static_cast<std::ptrdiff_t>(i * 6));
            radii_[i] = l.radius;
            // Without the flag the link can only be travelled from start to end.
            dirs_[i] = l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0;
            // Ids are the list position plus one, so the first link has id 1 and 0 never names a
            // link. Changing the order of the list changes the ids in tiles built later.
            ids_[i] = static_cast<unsigned int>(i + 1);
        }
        params->offMeshConCount = static_cast<int>(n);
        params->offMeshConVerts = n ? verts_.data() : nullptr;
        params->offMeshConRad = n ? radii_.data() : nullptr;
        params->offMeshConFlags = n ? flags_.data() : nullptr;
        params->offMeshConAreas = n ? areas_.data() : nullptr;
        params->offMeshConDir = n ? dirs_.data() : nullptr;
        params->offMeshConUserID = n ? ids_.data() : nullptr;
    }

private:
    // Members rather than locals: params keeps raw pointers into these arrays, and Detour reads
    // them after process has returned.
    std::vector<float> verts_, radii_;
    std::vector<unsigned short> flags_;
    std::vector<unsigned char> areas_, dirs_;
    std::vector<unsigned int> ids_;
};

// Smallest power of two not below v: 48 gives 64, 64 stays 64, 0 gives 1. It holds for v up to
// 2^31, the largest power an unsigned int can carry.
unsigned int NextPow2(unsigned int v) {
    unsigned int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Rounds down, so it is exact only for powers of two: 64 gives 6, 65 also gives 6. Zero gives 0.
unsigned int Log2(unsigned int v) {
    unsigned int r = 0;
    while (v >>= 1)
        ++r;
    return r;
}

// Deleter for unique_ptr. Detour and Recast allocate through their own allocators, so their
// objects must go back through the matching free function and not through delete.
template <class T, void (*Free)(T*)>
struct FreeWith {
    void operator()(T* p) const { Free(p); }
};

}  // namespace

// Everything one bake produces, kept together so it can be installed or dropped as a whole. The
// tile cache holds raw pointers to allocator, compressor and meshProcess in here, so an Impl must
// stay at one address; it is passed on by moving the unique_ptr that owns it.
struct NavigationSystem::Impl {
    PlainCompressor compressor;
    GroundMeshProcess meshProcess;
    dtTileCacheAlloc allocator;
    std::unique_ptr<dtNavMesh, FreeWith<dtNavMesh, dtFreeNavMesh>> navMesh;
    std::unique_ptr<dtNavMeshQuery, FreeWith<dtNavMeshQuery, dtFreeNavMeshQuery>> query;
    std::unique_ptr<dtTileCache, FreeWith<dtTileCache, dtFreeTileCache>> tileCache;
    std::unique_ptr<dtCrowd, FreeWith<dtCrowd, dtFreeCrowd>> crowd;
    dtQueryFilter filter;

    ~Impl() {
        // The crowd and the tile cache point into the mesh.
        crowd.reset();
        tileCache.reset();
        query.reset();
        navMesh.reset();
    }
};

namespace {

// One rasterised tile column: the triangles overlapping it, then its heightfield layers for the cache.
class TileRasterizer {
public:
    // Keeps references only, so the config, vertices and indices must outlive the rasteriser.
    TileRasterizer(const rcConfig& cfg, const std::vector<float>& verts, const std::vector<int>& tris)
        : cfg_(cfg), verts_(verts), tris_(tris) {}

    // Builds the cache layers of tile (tx, ty) from the triangles listed in `triangleIds`.
    bool Build(rcContext& ctx, int tx, int ty, const std::vector<int>& triangleIds,
               dtTileCacheCompressor& comp, dtTileCache& cache) {
        // The copy gets this tile's bounds in x and z; the height range stays that of the whole
        // level. With 48 cells of 0.25 a tile is 12 wide, and with a border of 5 cells tile 2
        // reaches from 22.75 to 37.25 past the origin: 14.5, or 58 cells, which matches the width
        // of 48 + 2 * 5.
        rcConfig tcfg = cfg_;
        const float tileWorld = static_cast<float>(cfg_.tileSize) * cfg_.cs;
        const float border = static_cast<float>(cfg_.borderSize) * cfg_.cs;
        tcfg.bmin[0] = cfg_.bmin[0] + static_cast<float>(tx) * tileWorld - border;
        tcfg.bmin[2] = cfg_.bmin[2] + static_cast<float>(ty) * tileWorld - border;
        tcfg.bmax[0] = cfg_.bmin[0] + static_cast<float>(tx + 1) * tileWorld + border;
        tcfg.bmax[2] = cfg_.bmin[2] + static_cast<float>(ty + 1) * tileWorld + border;

        // A tile that no triangle touches is a success without layers, not a failed bake.
        if (triangleIds.empty()) return true;
        tileTris_.clear();
        // Only the index triples are gathered; they still point into the full vertex array, which
        // is why nv counts all vertices of the level.
        for (int t : triangleIds)
            tileTris_.insert(tileTris_.end(), &tris_[t * 3], &tris_[t * 3] + 3);
        const int nt = static_cast<int>(triangleIds.size());
        const int nv = static_cast<int>(verts_.size() / 3);
        // The slope test only marks triangles that are flat enough, so all must start as
        // unwalkable. Steep ones keep that area but are still rasterised, and so still block the
        // way.
        areas_.assign(static_cast<size_t>(nt), RC_NULL_AREA);

        // The smart pointers free the intermediate fields on each early return below.
        Heightfield solid(rcAllocHeightfield());
        if (!solid || !rcCreateHeightfield(&ctx, *solid, tcfg.width, tcfg.height, tcfg.bmin, tcfg.bmax,
                                           tcfg.cs, tcfg.ch))
            return false;
        rcMarkWalkableTriangles(&ctx, tcfg.walkableSlopeAngle, verts_.data(), nv, tileTris_.data(), nt,
                                areas_.data());
        if (!rcRasterizeTriangles(&ctx, verts_.data(), nv, tileTris_.data(), areas_.data(), nt, *solid,
                                  tcfg.walkableClimb))
            return false;
        // The order matters: this pass makes low steps such as kerbs walkable, and could bring
        // back spans the ledge filter had removed if it ran after it.
        rcFilterLowHangingWalkableObstacles(&ctx, tcfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, tcfg.walkableHeight, *solid);

        Compact chf(rcAllocCompactHeightfield());
        if (!chf || !rcBuildCompactHeightfield(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid, *chf))
            return false;
        // Pulls the walkable area in from walls and edges by the agent radius, so an agent's
        // centre may stand anywhere on the resulting mesh without its body reaching into a wall.
        if (!rcErodeWalkableArea(&ctx, tcfg.walkableRadius, *chf)) return false;
        Layers lset(rcAllocHeightfieldLayerSet());
        // The border has done its work for filtering and erosion by now and is cut off here, so
        // neighbouring tiles meet without overlapping.
        if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, tcfg.borderSize, tcfg.walkableHeight, *lset))
            return false;

        // Floors above one another, such as a bridge and the ground below it, come out as separate
        // layers. Those past the cap are not stored.
        for (int i = 0; i < std::min(lset->nlayers, kMaxLayersPerTile); ++i) {
            const rcHeightfieldLayer& layer = lset->layers[i];
            dtTileCacheLayerHeader header{};
            header.magic = DT_TILECACHE_MAGIC;
            header.version = DT_TILECACHE_VERSION;
            header.tx = tx;
            header.ty = ty;
            header.tlayer = i;
            dtVcopy(header.bmin, layer.bmin);
            dtVcopy(header.bmax, layer.bmax);
            // The header holds cell sizes and bounds in single bytes, so tileSize must not exceed
            // 255.
            header.width = static_cast<unsigned char>(layer.width);
            header.height = static_cast<unsigned char>(layer.height);
            header.minx = static_cast<unsigned char>(layer.minx);
            header.maxx = static_cast<unsigned char>(layer.maxx);
            header.miny = static_cast<unsigned char>(layer.miny);
            header.maxy = static_cast<unsigned char>(layer.maxy);
            header.hmin = static_cast<unsigned short>(layer.hmin);
            header.hmax = static_cast<unsigned short>(layer.hmax);
            unsigned char* data = nullptr;
            int dataSize = 0;
            if (dtStatusFailed(dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas, layer.cons,
                                                     &data, &dataSize)))
                return false;
            // On success the cache owns data and frees it with the tile; on failure it is still
            // ours, hence the dtFree.
            if (dtStatusFailed(cache.addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                dtFree(data);
                return false;
            }
        }
        return true;
    }

private:
    using Heightfield = std::unique_ptr<rcHeightfield, FreeWith<rcHeightfield, rcFreeHeightField>>;
    using Compact =
        std::unique_ptr<rcCompactHeightfield, FreeWith<rcCompactHeightfield, rcFreeCompactHeightfield>>;
    using Layers =
        std::unique_ptr<rcHeightfieldLayerSet, FreeWith<rcHeightfieldLayerSet, rcFreeHeightfieldLayerSet>>;

    // Shared input, the same for each tile.
    const rcConfig& cfg_;
    const std::vector<float>& verts_;
    const std::vector<int>& tris_;
    // Scratch buffers, refilled by each Build call so their capacity is reused from tile to tile.
    std::vector<int> tileTris_;
    std::vector<unsigned char> areas_;
};

// The crowd has no avoidance priorities: each priority band gets a profile in which important agents
// weigh their own course more and the approach of others less; the less important ones give way.
void SetUpAvoidanceProfiles(dtCrowd& crowd, const NavCrowdSettings& settings) {
    // t runs from 0 for band 0 (priorities 0 to 12) to 1 for band 7 (priorities 88 to 99); lower
    // numbers are the more important agents.
    for (int band = 0; band < nav::kPriorityBands; ++band) {
        const float t = static_cast<float>(band) / static_cast<float>(nav::kPriorityBands - 1);
        // Taking profile 0 as the base supplies the one field not set below, the grid size. The
        // others are written on each pass, so it does no harm that band 0 has already replaced
        // profile 0, or that this function runs again on a live crowd.
        dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(0);
        p.velBias = std::clamp(settings.avoidanceVelocityBias, 0.0f, 1.0f);
        // Clamped before the cast, because narrowing alone would wrap: 300 would turn into 44
        // instead of the maximum.
        p.adaptiveDivs =
            static_cast<unsigned char>(std::clamp(settings.avoidanceDivisions, 1, DT_MAX_PATTERN_DIVS));
        p.adaptiveRings =
            static_cast<unsigned char>(std::clamp(settings.avoidanceRings, 1, DT_MAX_PATTERN_RINGS));
        p.adaptiveDepth = static_cast<unsigned char>(std::clamp(settings.avoidanceDepth, 1, 8));
        // Band 0 gets 3.0 for its wanted velocity and 1.5 for time to impact over a 1.5 second
        // horizon; band 7 gets 1.5 and 3.5 over 3 seconds, so it reacts earlier and more strongly
        // to others.
        p.weightDesVel = 3.0f - 1.5f * t;
        p.weightCurVel = 0.75f;
        p.weightSide = 0.5f + 0.5f * t;
        p.weightToi = 1.5f + 2.0f * t;
        p.horizTime = 1.5f + 1.5f * t;
        crowd.setObstacleAvoidanceParams(band, &p);
    }
}

}  // namespace

// The request behind BakeWhenNeeded: a copy of the geometry at the time of the call, so later
// changes to the sources do not reach this bake.
struct NavigationSystem::PendingBake {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    NavMeshBuildSettings settings;
};

NavigationSystem::NavigationSystem(World& world) : world_(world) {}

// The members are still alive in a destructor's body, so agents and obstacles can reach the crowd
// and tile cache while they let go.
NavigationSystem::~NavigationSystem() {
    // Components outlive nothing here (the world destroys objects first), but be safe on odd orders.
    for (NavMeshAgent* a : agents_)
        a->LeaveCrowd();
    for (NavMeshObstacle* o : obstacles_)
        o->Detach();
}

// Creates the world's navigation system on first use, so callers need not set one up.
NavigationSystem& NavigationSystem::Of(World& world) {
    if (auto* s = world.GetSystem<NavigationSystem>()) return *s;
    return world.AddSystem<NavigationSystem>(world);
}

// May run a whole deferred bake before it answers. Code that must not start one asks MeshBuilt
// instead.
bool NavigationSystem::HasNavMesh() const {
    BakePendingNow();
    return MeshBuilt();
}
bool NavigationSystem::MeshBuilt() const {
    return impl_ && impl_->navMesh;
}
// Works on the Impl passed in because a bake calls it before impl_ is set. The old crowd is freed
// at once, so its members must have left already.
bool NavigationSystem::MakeCrowd(Impl& impl) const {
    impl.crowd.reset(dtAllocCrowd());
    if (!impl.crowd || !impl.crowd->init(std::max(crowdSettings_.maxAgents, 1), settings_.maxAgentRadius,
                                         impl.navMesh.get()))
        return false;
    // The crowd has filters of its own; copying ours makes steering and path queries accept the
    // same polygons.
    if (dtQueryFilter* f = impl.crowd->getEditableFilter(0)) *f = impl.filter;
    SetUpAvoidanceProfiles(*impl.crowd, crowdSettings_);
    return true;
}

// Before a bake this only stores the values, which the next bake's crowd then uses. On a live
// crowd, a change of size needs a new crowd, while other changes are applied in place.
void NavigationSystem::SetCrowdSettings(const NavCrowdSettings& crowdSettings) {
    // Compared before the old settings are overwritten on the next line.
    const bool resize = crowdSettings.maxAgents != crowdSettings_.maxAgents;
    crowdSettings_ = crowdSettings;
    if (resize && crowd()) {
        // A crowd of another size is made afresh and its members join it again.
        for (NavMeshAgent* a : agents_)
            a->LeaveCrowd();
        for (NavMeshObstacle* o : obstacles_)
            o->Detach();
        if (!MakeCrowd(*impl_)) {
            Log::Error("Navigation: could not set up a crowd of " + std::to_string(crowdSettings_.maxAgents));
            impl_->crowd.reset();
            return;
        }
        // Obstacles go in before agents, the same order as after a bake.
        for (NavMeshObstacle* o : obstacles_)
            o->Attach();
        for (NavMeshAgent* a : agents_)
            a->JoinCrowd();
        return;
    }
    if (dtCrowd* c = crowd()) {
        SetUpAvoidanceProfiles(*c, crowdSettings_);
        // The profiles live in the crowd and are already updated; this call lets each agent react
        // to the new settings as well.
        for (NavMeshAgent* a : agents_)
            a->CrowdSettingsChanged();
    }
}

// This and the three accessors below show impl_ as it is: null before a bake, and without starting
// a deferred one.
dtCrowd* NavigationSystem::crowd() const {
    return impl_ ? impl_->crowd.get() : nullptr;
}
dtNavMeshQuery* NavigationSystem::query() const {
    return impl_ ? impl_->query.get() : nullptr;
}
dtTileCache* NavigationSystem::tileCache() const {
    return impl_ ? impl_->tileCache.get() : nullptr;
}
const dtQueryFilter* NavigationSystem::filter() const {
    return impl_ ? &impl_->filter : nullptr;
}

// Calls f for each tile in use. The mesh allocates all its slots up front, and an empty slot has
// no header.
template <class F>
static void ForEachTile(const dtNavMesh& mesh, F&& f) {
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header) f(*tile);
    }
}

int NavigationSystem::tileCount() const {
    int n = 0;
    if (HasNavMesh()) ForEachTile(*impl_->navMesh, [&](const dtMeshTile&) { ++n; });
    return n;
}

// Detour stores off-mesh links as polygons too, so they are part of each tile's count.
int NavigationSystem::polygonCount() const {
    int n = 0;
    if (HasNavMesh()) ForEachTile(*impl_->navMesh, [&](const dtMeshTile& t) { n += t.header->polyCount; });
    return n;
}

void NavigationSystem::CollectSourceTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    // By the activation switches rather than activeInHierarchy, so a scene builder can bake the level
    // it has just laid out before the scene's objects go live.
    auto switchedOn = [](const GameObject& o) {
        // Walks up to the root, so one switched-off ancestor leaves the source out of the bake.
        for (const Transform* t = &o.transform(); t; t = t->parent())
            if (!t->gameObject().activeSelf()) return false;
        return true;
    };
    for (NavMeshSource* source : world_.FindObjectsOfType<NavMeshSource>(true))
        if (source->enabled() && switchedOn(source->gameObject()))
            source->CollectTriangles(vertices, indices);
}

bool NavigationSystem::Bake(const NavMeshBuildSettings& settings) {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    CollectSourceTriangles(vertices, indices);
    return BakeTriangles(vertices, indices, settings);
}

// Drops the current mesh straight away, so nothing keeps walking on the old level while the
// request waits. A second call replaces the first request, and clearing pendingScanned_ lets
// FrameStep look for agents again.
void NavigationSystem::BakeWhenNeeded(const NavMeshBuildSettings& settings) {
    Clear();
    auto pending = std::make_unique<PendingBake>();
    CollectSourceTriangles(pending->vertices, pending->indices);
    pending->settings = settings;
    pending_ = std::move(pending);
    pendingScanned_ = false;
}

void NavigationSystem::BakePendingNow() const {
    if (!pending_) return;
    // The system itself is never const: only the query signatures are.
    auto& self = const_cast<NavigationSystem&>(*this);
    // Taken out of pending_ before the bake for two reasons: BakeTriangles resets pending_, which
    // would free the vectors it is reading, and HasNavMesh calls made during the bake must not
    // start it again. A failed bake is therefore not retried.
    std::unique_ptr<PendingBake> pending = std::move(self.pending_);
    self.BakeTriangles(pending->vertices, pending->indices, pending->settings);
}

// A finished mesh does not change by itself: the link appears with the next bake, or in a tile
// that is rebuilt for carving.
void NavigationSystem::AddOffMeshLink(const NavOffMeshLink& link) {
    links_.push_back(link);
}

void NavigationSystem::ClearOffMeshLinks() {
    links_.clear();
}

// Agents and obstacles let go while the crowd and tile cache still exist; impl_ goes last. Both
// lists are kept, so the next bake puts the same members back. The pending request and the links
// are left alone.
void NavigationSystem::Clear() {
    origin_ = NavMeshOrigin::None;
    for (NavMeshAgent* a : agents_)
        a->LeaveCrowd();
    for (NavMeshObstacle* o : obstacles_)
        o->Detach();
    impl_.reset();
}

// Builds into a local Impl and installs it near the end, so an early return leaves the system
// without a mesh and never with half of one. The previous mesh is gone in either case.
bool NavigationSystem::BakeTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                                     const NavMeshBuildSettings& settings) {
    Clear();
    // An explicit bake overrides a waiting one. It also keeps the polygonCount call below from
    // starting another bake through HasNavMesh.
    pending_.reset();
    settings_ = settings;
    const auto started = std::chrono::steady_clock::now();
    if (vertices.empty() || indices.size() < 3) {
        Log::Error("NavMesh bake: no static geometry to bake");
        return false;
    }

    std::vector<float> verts;
    verts.reserve(vertices.size() * 3);
    for (const Vec3& v : vertices)
        verts.insert(verts.end(), {v.x, v.y, v.z});
    const int nv = static_cast<int>(vertices.size());
    std::vector<int> tris;
    tris.reserve(indices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        // A triple with an index outside the vertices is dropped whole, and one or two indices
        // left over at the end are ignored.
        if (std::min({indices[i], indices[i + 1], indices[i + 2]}) < 0) continue;
        if (std::max({indices[i], indices[i + 1], indices[i + 2]}) >= nv) continue;
        tris.insert(tris.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    const int nt = static_cast<int>(tris.size() / 3);

    rcConfig cfg{};
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    // World sizes become cells, rounded to the strict side: at a cell height of 0.3, a height of
    // 2.0 becomes 7 cells and a climb of 0.5 becomes 1; at a cell size of 0.25, a radius of 0.6
    // becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(settings.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = settings.edgeMaxError;
    cfg.minRegionArea = static_cast<int>(settings.regionMinSize * settings.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(settings.regionMergeSize * settings.regionMergeSize);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = settings.tileSize;
    // Erosion and the filters need to see the neighbours' geometry, so each tile is rasterised
    // with a margin of the radius plus three cells. A radius of 3 and a tile of 48 give a field 48
    // + 2 * 6 = 60 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = settings.detailSampleDistance < 0.9f ? 0 : cfg.cs * settings.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * settings.detailSampleMaxError;
    // Room above the highest surface so agents standing on top of it fit in the heightfield.
    cfg.bmax[1] += settings.agentHeight;

    int gw = 0, gh = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gw, &gh);
    // Rounded up so a partly filled last tile counts: 100 cells in tiles of 48 give (100 + 47) /
    // 48 = 3.
    const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
    const int th = (gh + cfg.tileSize - 1) / cfg.tileSize;

    auto impl = std::make_unique<Impl>();
    impl->meshProcess.links = &links_;
    impl->filter.setIncludeFlags(nav::kFlagWalk);
    impl->filter.setExcludeFlags(0);

    dtTileCacheParams tcparams{};
    dtVcopy(tcparams.orig, cfg.bmin);
    tcparams.cs = cfg.cs;
    tcparams.ch = cfg.ch;
    tcparams.width = cfg.tileSize;
    tcparams.height = cfg.tileSize;
    // The tile cache takes agent sizes in world units, unlike rcConfig above, which counts cells.
    tcparams.walkableHeight = settings.agentHeight;
    tcparams.walkableRadius = settings.agentRadius;
    tcparams.walkableClimb = settings.agentMaxClimb;
    tcparams.maxSimplificationError = settings.edgeMaxError;
    tcparams.maxTiles = tw * th * kMaxLayersPerTile;
    tcparams.maxObstacles = settings.maxObstacles;
    // A lambda because a cache load that breaks off needs a second, empty tile cache.
    auto makeTileCache = [&] {
        impl->tileCache.reset(dtAllocTileCache());
        return impl->tileCache && dtStatusSucceed(impl->tileCache->init(
                                      &tcparams, &impl->allocator, &impl->compressor, &impl->meshProcess));
    };
    if (!makeTileCache()) {
        Log::Error("NavMesh bake: could not set up the tile cache");
        return false;
    }

    // A 32-bit polygon reference shares 22 bits between tile and polygon index, leaving 10 for the
    // salt that exposes stale references. A grid of 3 by 2 tiles needs 48 slots, rounded to 64: 6
    // bits for tiles and 16 for polygons, or 65536 per tile. The cap of 14 bits always leaves 8
    // for polygons.
    const unsigned int tileBits =
        std::min(Log2(NextPow2(static_cast<unsigned int>(tw * th * kMaxLayersPerTile))), 14u);
    dtNavMeshParams params{};
    dtVcopy(params.orig, cfg.bmin);
    params.tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    params.tileHeight = static_cast<float>(cfg.tileSize) * cfg.cs;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    // The query is bound to one mesh, so the two are always made anew together.
    auto makeNavMesh = [&] {
        impl->navMesh.reset(dtAllocNavMesh());
        if (!impl->navMesh || dtStatusFailed(impl->navMesh->init(&params))) {
            Log::Error("NavMesh bake: could not set up the navigation mesh");
            return false;
        }
        impl->query.reset(dtAllocNavMeshQuery());
        if (!impl->query || dtStatusFailed(impl->query->init(impl->navMesh.get(), kQueryNodes))) {
            Log::Error("NavMesh bake: could not set up the mesh query");
            return false;
        }
        return true;
    };
    if (!makeNavMesh()) return false;

    // Layers baked before from the same geometry and settings load instead of rasterising again.
    const uint64_t cacheKey = NavMeshCache::Key(verts, tris, settings);
    // Links have a key of their own because they shape the mesh tiles but not the layers.
    const uint64_t linksKey = NavMeshCache::LinksKey(links_);
    const NavMeshCache::Limits limits{tw, th, kMaxLayersPerTile, cfg.width};
    NavMeshCache::Contents cached;
    bool fromCache = NavMeshCache::Load(cacheKey, linksKey, limits, cached);
    const std::vector<std::vector<unsigned char>>& cachedLayers = cached.layers;
    for (size_t i = 0; fromCache && i < cachedLayers.size(); ++i) {
        const int size = static_cast<int>(cachedLayers[i].size());
        // Copied into Detour's own memory, since the tile cache will release it with dtFree.
        auto* data = static_cast<unsigned char*>(dtAlloc(cachedLayers[i].size(), DT_ALLOC_PERM));
        if (!data) {
            fromCache = false;
            break;
        }
        std::memcpy(data, cachedLayers[i].data(), cachedLayers[i].size());
        // Ownership passes to the tile cache only when the tile is accepted.
        if (dtStatusFailed(impl->tileCache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(data);
            fromCache = false;
        }
    }
    // A load that broke off may have left some layers behind; rasterising on top of them would
    // clash, so it starts from an empty cache. If nothing was read, the first one is still empty.
    if (!fromCache && !cachedLayers.empty() && !makeTileCache()) {
        Log::Error("NavMesh bake: could not set up the tile cache");
        return false;
    }

    if (!fromCache) {
        // Bin the triangles by the tiles their footprint (plus the tile border) touches.
        const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
        // Widened by the same border Build uses. With tiles 12 wide and a border of 1.25, a
        // triangle from x 5 to 11 lies wholly in tile 0 but reaches 12.25, so tile 1 gets it too.
        const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
        std::vector<std::vector<int>> binned(static_cast<size_t>(tw * th));
        for (int t = 0; t < nt; ++t) {
            float minX = verts[tris[t * 3] * 3], maxX = minX, minZ = verts[tris[t * 3] * 3 + 2], maxZ = minZ;
            for (int k = 1; k < 3; ++k) {
                const float* v = &verts[tris[t * 3 + k] * 3];
                minX = std::min(minX, v[0]);
                maxX = std::max(maxX, v[0]);
                minZ = std::min(minZ, v[2]);
                maxZ = std::max(maxZ, v[2]);
            }
            auto cell = [&](float v, float orig, int n) {
                // floor sends values just below the origin to -1, and the clamp brings them back
                // to tile 0; the far edge is held to the last tile in the same way.
                return std::clamp(static_cast<int>(std::floor((v - orig) / tileWorld)), 0, n - 1);
            };
            const int x0 = cell(minX - border, cfg.bmin[0], tw), x1 = cell(maxX + border, cfg.bmin[0], tw);
            const int z0 = cell(minZ - border, cfg.bmin[2], th), z1 = cell(maxZ + border, cfg.bmin[2], th);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x)
                    binned[static_cast<size_t>(z * tw + x)].push_back(t);
        }

        // False turns off Recast's logging and timers.
        rcContext ctx(false);
        TileRasterizer rasterizer(cfg, verts, tris);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
                if (!rasterizer.Build(ctx, x, y, binned[static_cast<size_t>(y * tw + x)], impl->compressor,
                                      *impl->tileCache)) {
                    // One failed tile ends the bake, so a mesh with a hole in it is never
                    // installed.
                    Log::Error("NavMesh bake: tile " + std::to_string(x) + "," + std::to_string(y) +
                               " failed");
                    return false;
                }
    }
    // Mesh tiles built before from these layers and links join the mesh as they are; otherwise (or when
    // one does not join) the mesh is built from the layers.
    bool meshFromCache = fromCache && !cached.meshTiles.empty();
    for (size_t i = 0; meshFromCache && i < cached.meshTiles.size(); ++i) {
        const std::vector<unsigned char>& tile = cached.meshTiles[i];
        auto* data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
        if (!data) {
            meshFromCache = false;
            break;
        }
        std::memcpy(data, tile.data(), tile.size());
        // As with the layers, a refused tile is still ours to free.
        if (dtStatusFailed(
                impl->navMesh->addTile(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            meshFromCache = false;
        }
    }
    // Some tiles may have joined before one was refused, so the mesh and its query are replaced
    // before everything is built from the layers.
    if (fromCache && !cached.meshTiles.empty() && !meshFromCache && !makeNavMesh()) return false;
    if (!meshFromCache)
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
                impl->tileCache->buildNavMeshTilesAt(x, y, impl->navMesh.get());

    // Made only now because the crowd is bound to the mesh, which could still be replaced up to
    // this point.
    if (!MakeCrowd(*impl)) {
        Log::Error("NavMesh bake: could not set up the crowd");
        return false;
    }

    // Installed before the check because polygonCount reads impl_. No agent or obstacle has joined
    // yet, so an empty mesh can simply be dropped again.
    impl_ = std::move(impl);
    if (polygonCount() == 0) {
        Log::Error("NavMesh bake: no walkable surface in the static geometry");
        impl_.reset();
        return false;
    }
    // Counts as Cache when the layers were loaded, even if the mesh tiles had to be built from
    // them.
    origin_ = fromCache ? NavMeshOrigin::Cache : NavMeshOrigin::Baked;
    // Only a mesh that came out whole is worth keeping.
    if (!fromCache || !meshFromCache)
        NavMeshCache::Store(cacheKey, linksKey, *impl_->tileCache, *impl_->navMesh);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    char line[128];
    std::snprintf(line, sizeof line, "NavMesh: %d tiles %s in %.1f ms", tileCount(),
                  meshFromCache ? "loaded from the cache"
                  : fromCache   ? "built from the cached layers"
                                : "baked",
                  ms);
    Log::Info(line);
    // Attached after the mesh is stored, so the cached copy holds no carved footprints.
    for (NavMeshObstacle* o : obstacles_)
        o->Attach();
    // Carves the footprints now rather than over the coming frames, so agents join a mesh that
    // already has them cut out.
    FlushObstacleUpdates();
    for (NavMeshAgent* a : agents_)
        a->JoinCrowd();
    return true;
}

// Returns the default hit when there is no mesh or nothing is near enough.
NavMeshHit NavigationSystem::SamplePosition(const Vec3& position, float maxDistance) const {
    NavMeshHit hit;
    dtPolyRef ref = 0;
    Vec3 nearest;
    if (!HasNavMesh() || !nav::FindNearestPoly(*this, position, Vec3::One() * maxDistance, ref, nearest))
        return hit;
    const float d = Vec3::Distance(nearest, position);
    // The search covers a box, whose corners lie further away than maxDistance: with 2, a point
    // offset by 1.5 in both x and z is found but is 2.12 away and is refused.
    if (d > maxDistance) return hit;
    hit.position = nearest;
    hit.distance = d;
    hit.hit = true;
    return hit;
}

// Finds a corridor of polygons first, then pulls a straight line through it to get the corners.
// The corners begin at the start point moved onto the mesh, not at `from` itself.
NavMeshPathStatus NavigationSystem::CalculatePath(const Vec3& from, const Vec3& to,
                                                  std::vector<Vec3>& corners) const {
    // Cleared before any early return, so an invalid path never leaves old corners behind.
    corners.clear();
    if (!HasNavMesh()) return NavMeshPathStatus::PathInvalid;
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 startPoint, endPoint;
    if (!nav::FindNearestPoly(*this, from, nav::SearchExtents(settings_), startRef, startPoint) ||
        !nav::FindNearestPoly(*this, to, nav::SearchExtents(settings_), endRef, endPoint))
        return NavMeshPathStatus::PathInvalid;
    const float start[3] = {startPoint.x, startPoint.y, startPoint.z};
    const float end[3] = {endPoint.x, endPoint.y, endPoint.z};
    dtNavMeshQuery& q = *impl_->query;
    // A path of more polygons is cut off here; its last polygon is then not endRef, so it is
    // reported as partial.
    constexpr int kMaxPolys = 512;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    const dtStatus status =
        q.findPath(startRef, endRef, start, end, &impl_->filter, polys, &npolys, kMaxPolys);
    if (dtStatusFailed(status) || npolys == 0) return NavMeshPathStatus::PathInvalid;
    float target[3];
    dtVcopy(target, end);
    // If the corridor stops short, the real end lies outside it, so the line is drawn to the
    // closest point on the last polygon reached.
    if (polys[npolys - 1] != endRef) q.closestPointOnPoly(polys[npolys - 1], end, target, nullptr);
    constexpr int kMaxCorners = 256;
    float straight[kMaxCorners * 3];
    int ncorners = 0;
    q.findStraightPath(start, target, polys, npolys, straight, nullptr, nullptr, &ncorners, kMaxCorners);
    for (int i = 0; i < ncorners; ++i)
        corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
    return (polys[npolys - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT))
               ? NavMeshPathStatus::PathPartial
               : NavMeshPathStatus::PathComplete;
}

// One update rebuilds at most one tile, so it is repeated until nothing is queued. The cap keeps
// the loop finite.
void NavigationSystem::FlushObstacleUpdates() {
    if (!MeshBuilt()) return;
    for (int i = 0; i < 1024; ++i) {
        bool upToDate = false;
        impl_->tileCache->update(0, impl_->navMesh.get(), &upToDate);
        if (upToDate) break;
    }
}

void NavigationSystem::FrameStep(float dt) {
    // Once after a deferred request: a scene whose agents all wait in pools still bakes while it loads,
    // not at the first enemy's release.
    if (pending_ && !pendingScanned_) {
        // Set before the search, so the scene is scanned once per request and not on each frame.
        // If it holds no agent, the request waits for a query or a registration.
        pendingScanned_ = true;
        if (!world_.FindObjectsOfType<NavMeshAgent>(true).empty()) BakePendingNow();
    }
    // A paused frame stops here, after the deferred bake had its chance.
    if (!MeshBuilt() || dt <= 0) return;
    // Obstacles go first so that footprints they add or remove are queued for the tile cache
    // update below.
    for (NavMeshObstacle* o : obstacles_)
        o->Step(dt);
    // A single call per frame spreads carving out: a footprint over several tiles takes several
    // frames to show fully.
    impl_->tileCache->update(dt, impl_->navMesh.get());
    for (NavMeshAgent* a : agents_)
        a->BeforeCrowdUpdate(dt);
    // Agents hand over their wishes before this step and read the outcome after it, so all of them
    // move from the same state.
    impl_->crowd->update(dt, nullptr);
    for (NavMeshAgent* a : agents_)
        a->AfterCrowdUpdate(dt);
}

// Clear leaves the pending request alone, so it is dropped here; otherwise the old scene's
// geometry could be baked in the next one.
void NavigationSystem::SceneUnloading() {
    Clear();
    pending_.reset();
    // The next scene's layout brings its own jumps.
    links_.clear();
}

// Registering twice keeps a single entry. The list must not change while FrameStep walks it.
void NavigationSystem::RegisterAgent(NavMeshAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
    // The bake places every registered agent, this one included.
    if (pending_) BakePendingNow();
    // Still needed when no bake was waiting. After a bake that succeeded just above, the agent is
    // asked a second time, so JoinCrowd has to accept one that is already in.
    agent.JoinCrowd();
}

// Leaves the crowd first, while the system still counts it as a member.
void NavigationSystem::UnregisterAgent(NavMeshAgent& agent) {
    agent.LeaveCrowd();
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

void NavigationSystem::RegisterObstacle(NavMeshObstacle& obstacle) {
    if (std::find(obstacles_.begin(), obstacles_.end(), &obstacle) == obstacles_.end())
        obstacles_.push_back(&obstacle);
    // Unlike an agent, an obstacle does not start a deferred bake; that bake attaches it once it
    // runs.
    obstacle.Attach();
}

void NavigationSystem::UnregisterObstacle(NavMeshObstacle& obstacle) {
    // Detached before it is forgotten, because Clear and later bakes only reach obstacles in the
    // list.
    obstacle.Detach();
    obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), &obstacle), obstacles_.end());
}

}  // namespace bulwark
