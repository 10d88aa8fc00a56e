#include "platform/nav/NavMeshCache.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <tuple>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"

namespace bulwark {

namespace {

// Raise when the bake or the file layout changes, so older files read as misses (2: the word-wise
// payload checksum, the mesh tiles after the layers).
constexpr uint32_t kFormatVersion = 2;
constexpr char kMagic[4] = {'B', 'W', 'N', 'M'};
// A file larger than this is not a cache we wrote (the arena's is a few hundred KiB).
constexpr uint64_t kMaxFileSize = 64ull << 20;

struct FileHeader {
    char magic[4];
    uint32_t version;
    uint64_t key;
    uint32_t layerCount;
    uint32_t meshTileCount;
    uint64_t checksum;  // of everything after the header
};
// After the header: layerCount times (uint32 size, layer), the links key (uint64), then meshTileCount
// times (uint32 size, mesh tile).
static_assert(sizeof(FileHeader) == 32);

// 64-bit FNV-1a: cheap, and plenty to tell one level's geometry from another's.
class Hasher {
public:
    void Add(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 0x100000001b3ull;
        }
    }
    template <class T>
    void AddValue(const T& value) {
        Add(&value, sizeof value);
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

// The payload's checksum: four lanes over 8-byte words, turned after each multiply so high bits reach
// low ones. A byte at a time, one multiply chain took a third of the load of a big arena's file.
uint64_t PayloadChecksum(const unsigned char* data, size_t size) {
    constexpr uint64_t kPrime = 0x100000001b3ull;
    uint64_t lanes[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9e3779b97f4a7c15ull,
                         0xc2b2ae3d27d4eb4full};
    size_t at = 0;
    for (; at + sizeof lanes <= size; at += sizeof lanes)
        for (size_t k = 0; k < 4; ++k) {
            uint64_t word = 0;
            std::memcpy(&word, data + at + k * sizeof word, sizeof word);
            lanes[k] = std::rotl((lanes[k] ^ word) * kPrime, 29);
        }
    Hasher h;
    for (const uint64_t lane : lanes)
        h.AddValue(lane);
    h.Add(data + at, size - at);
    h.AddValue(size);
    return h.value();
}

std::string& FolderSetting() {
    static std::string folder;
    return folder;
}

const int kLayerHeaderSize = dtAlign4(static_cast<int>(sizeof(dtTileCacheLayerHeader)));

// Whether one stored layer fits the mesh it is about to join (the checksum catches damage; this catches
// a layer that would make Detour read past its cells).
bool LayerFits(const std::vector<unsigned char>& layer, const NavMeshCache::Limits& limits) {
    if (layer.size() < static_cast<size_t>(kLayerHeaderSize)) return false;
    dtTileCacheLayerHeader h{};
    std::memcpy(&h, layer.data(), sizeof h);
    if (h.magic != DT_TILECACHE_MAGIC || h.version != DT_TILECACHE_VERSION) return false;
    if (h.tx < 0 || h.tx >= limits.tilesX || h.ty < 0 || h.ty >= limits.tilesY) return false;
    if (h.tlayer < 0 || h.tlayer >= limits.maxLayersPerTile) return false;
    if (h.width == 0 || h.height == 0 || h.width > limits.maxLayerSide || h.height > limits.maxLayerSide)
        return false;
    if (h.minx > h.maxx || h.maxx >= h.width || h.miny > h.maxy || h.maxy >= h.height) return false;
    // The layers are stored uncompressed: heights, areas and connections, one byte each per cell.
    const size_t cells = static_cast<size_t>(h.width) * h.height;
    return layer.size() == static_cast<size_t>(kLayerHeaderSize) + cells * 3;
}

// Whether one stored mesh tile fits the mesh it is about to join. Detour trusts a tile's counts and
// indices: each must stay inside the tile's own arrays, which must fill the data exactly.
bool MeshTileFits(const std::vector<unsigned char>& tile, const NavMeshCache::Limits& limits) {
    if (tile.size() < sizeof(dtMeshHeader)) return false;
    dtMeshHeader h{};
    std::memcpy(&h, tile.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
    if (h.x < 0 || h.x >= limits.tilesX || h.y < 0 || h.y >= limits.tilesY || h.layer < 0 ||
        h.layer >= limits.maxLayersPerTile)
        return false;
    // Counts far beyond any tile of ours would only overflow the sizes below.
    constexpr int kMaxCount = 1 << 20;
    for (int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                  h.detailTriCount, h.bvNodeCount, h.offMeshConCount, h.offMeshBase})
        if (n < 0 || n > kMaxCount) return false;
    // Detour writes its link free list into the last link slot.
    if (h.maxLinkCount == 0 || h.offMeshBase + h.offMeshConCount != h.polyCount ||
        h.detailMeshCount < h.offMeshBase)
        return false;
    auto bytes = [](size_t each, int count) {
        return static_cast<size_t>(dtAlign4(static_cast<int>(each) * count));
    };
    // Where each array starts, in Detour's order.
    const size_t vertsAt = bytes(sizeof(dtMeshHeader), 1);
    const size_t polysAt = vertsAt + bytes(sizeof(float) * 3, h.vertCount);
    const size_t linksAt = polysAt + bytes(sizeof(dtPoly), h.polyCount);
    const size_t detailsAt = linksAt + bytes(sizeof(dtLink), h.maxLinkCount);
    const size_t detailVertsAt = detailsAt + bytes(sizeof(dtPolyDetail), h.detailMeshCount);
    const size_t detailTrisAt = detailVertsAt + bytes(sizeof(float) * 3, h.detailVertCount);
    const size_t bvNodesAt = detailTrisAt + bytes(4, h.detailTriCount);
    const size_t offMeshAt = bvNodesAt + bytes(sizeof(dtBVNode), h.bvNodeCount);
    const size_t end = offMeshAt + bytes(sizeof(dtOffMeshConnection), h.offMeshConCount);
    if (tile.size() != end) return false;

    const unsigned char* data = tile.data();
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly p{};
        std::memcpy(&p, data + polysAt + sizeof(dtPoly) * static_cast<size_t>(i), sizeof p);
        const bool offMeshPoly = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        if (offMeshPoly != (i >= h.offMeshBase)) return false;
        if (p.vertCount < (offMeshPoly ? 2 : 3) || p.vertCount > DT_VERTS_PER_POLYGON) return false;
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return false;
            const unsigned short nei = p.neis[j];
            if (nei != 0 && !(nei & DT_EXT_LINK) && nei > h.polyCount) return false;
        }
        if (offMeshPoly) continue;
        dtPolyDetail d{};
        std::memcpy(&d, data + detailsAt + sizeof(dtPolyDetail) * static_cast<size_t>(i), sizeof d);
        if (static_cast<uint64_t>(d.vertBase) + d.vertCount > static_cast<uint64_t>(h.detailVertCount) ||
            static_cast<uint64_t>(d.triBase) + d.triCount > static_cast<uint64_t>(h.detailTriCount))
            return false;
        for (unsigned t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = data + detailTrisAt + (static_cast<size_t>(d.triBase) + t) * 4;
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= p.vertCount + d.vertCount) return false;
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode n{};
        std::memcpy(&n, data + bvNodesAt + sizeof(dtBVNode) * static_cast<size_t>(i), sizeof n);
        if (n.i >= h.polyCount || -n.i > h.bvNodeCount - i) return false;
    }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        dtOffMeshConnection c{};
        std::memcpy(&c, data + offMeshAt + sizeof(dtOffMeshConnection) * static_cast<size_t>(i), sizeof c);
        if (c.poly < h.offMeshBase || c.poly >= h.polyCount) return false;
    }
    return true;
}

// Reads one (uint32 size, bytes) frame at `at`; false when the data ends first.
bool ReadFrame(const std::vector<unsigned char>& bytes, size_t& at, std::vector<unsigned char>& out) {
    uint32_t size = 0;
    if (bytes.size() - at < sizeof size) return false;
    std::memcpy(&size, bytes.data() + at, sizeof size);
    at += sizeof size;
    if (bytes.size() - at < size) return false;
    out.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
               bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
    return true;
}

void AppendFrame(std::vector<unsigned char>& bytes, const unsigned char* data, int size) {
    const auto frameSize = static_cast<uint32_t>(size);
    const auto* sizeBytes = reinterpret_cast<const unsigned char*>(&frameSize);
    bytes.insert(bytes.end(), sizeBytes, sizeBytes + sizeof frameSize);
    bytes.insert(bytes.end(), data, data + size);
}

}  // namespace

void NavMeshCache::SetFolder(std::string folder) {
    FolderSetting() = std::move(folder);
}

const std::string& NavMeshCache::Folder() {
    return FolderSetting();
}

uint64_t NavMeshCache::Key(const std::vector<float>& vertices, const std::vector<int>& triangles,
                           const NavMeshBuildSettings& s) {
    Hasher h;
    h.AddValue(kFormatVersion);
    h.AddValue(static_cast<int>(DT_TILECACHE_VERSION));
    h.AddValue(vertices.size());
    h.Add(vertices.data(), vertices.size() * sizeof(float));
    h.AddValue(triangles.size());
    h.Add(triangles.data(), triangles.size() * sizeof(int));
    // Field by field, so padding never reaches the hash.
    for (float f : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope,
                    s.regionMinSize, s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError,
                    s.detailSampleDistance, s.detailSampleMaxError, s.maxAgentRadius})
        h.AddValue(f);
    for (int i : {s.tileSize, s.maxObstacles})
        h.AddValue(i);
    return h.value();
}

std::string NavMeshCache::FilePath(uint64_t key) {
    if (Folder().empty()) return {};
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
    return (std::filesystem::path(Folder()) / name).string();
}

uint64_t NavMeshCache::LinksKey(const std::vector<NavOffMeshLink>& links) {
    Hasher h;
    h.AddValue(links.size());
    for (const NavOffMeshLink& l : links) {
        for (float f : {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z, l.radius})
            h.AddValue(f);
        h.AddValue(static_cast<unsigned char>(l.bidirectional));
    }
    return h.value();
}

bool NavMeshCache::Load(uint64_t key, uint64_t linksKey, const Limits& limits, Contents& contents) {
    contents.layers.clear();
    contents.meshTiles.clear();
    const std::string path = FilePath(key);
    if (path.empty()) return false;
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(path, error);
    if (error) return false;
    auto reject = [&](const char* why) {
        Log::Warning("NavMesh cache: ignoring " + path + " (" + why + "), baking again");
        contents.layers.clear();
        contents.meshTiles.clear();
        return false;
    };
    if (size < sizeof(FileHeader) || size > kMaxFileSize) return reject("size out of range");

    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return reject("unreadable");

    FileHeader header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) return reject("not a navigation cache");
    if (header.version != kFormatVersion) return reject("another version");
    if (header.key != key) return reject("made for other geometry");
    if (PayloadChecksum(bytes.data() + sizeof header, bytes.size() - sizeof header) != header.checksum)
        return reject("damaged");
    const uint64_t maxLayers =
        static_cast<uint64_t>(limits.tilesX) * limits.tilesY * static_cast<uint64_t>(limits.maxLayersPerTile);
    if (header.layerCount == 0 || header.layerCount > maxLayers) return reject("layer count out of range");
    if (header.meshTileCount > maxLayers) return reject("mesh tile count out of range");

    std::set<std::tuple<int, int, int>> seen;
    size_t at = sizeof header;
    contents.layers.reserve(header.layerCount);
    for (uint32_t i = 0; i < header.layerCount; ++i) {
        std::vector<unsigned char> layer;
        if (!ReadFrame(bytes, at, layer)) return reject("truncated");
        if (!LayerFits(layer, limits)) return reject("a layer does not fit the mesh");
        dtTileCacheLayerHeader h{};
        std::memcpy(&h, layer.data(), sizeof h);
        if (!seen.emplace(h.tx, h.ty, h.tlayer).second) return reject("a layer is stored twice");
        contents.layers.push_back(std::move(layer));
    }
    uint64_t storedLinksKey = 0;
    if (bytes.size() - at < sizeof storedLinksKey) return reject("truncated");
    std::memcpy(&storedLinksKey, bytes.data() + at, sizeof storedLinksKey);
    at += sizeof storedLinksKey;
    // Tiles built with other links are read past and left: the mesh is built from the layers.
    const bool useTiles = storedLinksKey == linksKey;
    seen.clear();
    if (useTiles) contents.meshTiles.reserve(header.meshTileCount);
    std::vector<unsigned char> tile;
    for (uint32_t i = 0; i < header.meshTileCount; ++i) {
        if (!ReadFrame(bytes, at, tile)) return reject("truncated");
        if (!useTiles) continue;
        if (!MeshTileFits(tile, limits)) return reject("a mesh tile does not fit the mesh");
        dtMeshHeader h{};
        std::memcpy(&h, tile.data(), sizeof h);
        if (!seen.emplace(h.x, h.y, h.layer).second) return reject("a mesh tile is stored twice");
        contents.meshTiles.push_back(std::move(tile));
    }
    if (at != bytes.size()) return reject("trailing bytes");
    return true;
}

bool NavMeshCache::Store(uint64_t key, uint64_t linksKey, const dtTileCache& cache, const dtNavMesh& mesh) {
    const std::string path = FilePath(key);
    if (path.empty()) return false;
    std::vector<unsigned char> bytes(sizeof(FileHeader));
    FileHeader header{};
    for (int i = 0; i < cache.getTileCount(); ++i) {
        const dtCompressedTile* tile = cache.getTile(i);
        if (!tile || !tile->header || !tile->data || tile->dataSize <= 0) continue;
        AppendFrame(bytes, tile->data, tile->dataSize);
        ++header.layerCount;
    }
    const size_t linksKeyAt = bytes.size();
    bytes.resize(linksKeyAt + sizeof linksKey);
    std::memcpy(bytes.data() + linksKeyAt, &linksKey, sizeof linksKey);
    // In slot order, which is the order they joined a freshly made mesh: loaded in it, each gets the
    // same tile slot and so the same polygon references as when it was built.
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header || !tile->data || tile->dataSize <= 0) continue;
        AppendFrame(bytes, tile->data, tile->dataSize);
        ++header.meshTileCount;
    }
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kFormatVersion;
    header.key = key;
    header.checksum = PayloadChecksum(bytes.data() + sizeof header, bytes.size() - sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    try {
        std::filesystem::create_directories(Folder());
        WriteFileAtomically(path, bytes.data(), bytes.size());
    } catch (const std::exception& e) {
        Log::Warning(std::string("NavMesh cache: not written: ") + e.what());
        return false;
    }
    return true;
}

}  // namespace bulwark
