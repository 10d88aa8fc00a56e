#include "platform/nav/NavMeshCache.h"

#include <DetourCommon.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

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

// Raise when the bake or the file layout changes, so older files read as misses.
constexpr uint32_t kFormatVersion = 1;
constexpr char kMagic[4] = {'B', 'W', 'N', 'M'};
// A file larger than this is not a cache we wrote (the arena's is a few hundred KiB).
constexpr uint64_t kMaxFileSize = 64ull << 20;

struct FileHeader {
    char magic[4];
    uint32_t version;
    uint64_t key;
    uint32_t layerCount;
    uint32_t reserved;
    uint64_t checksum;  // of everything after the header
};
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

bool NavMeshCache::Load(uint64_t key, const Limits& limits, std::vector<std::vector<unsigned char>>& layers) {
    layers.clear();
    const std::string path = FilePath(key);
    if (path.empty()) return false;
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(path, error);
    if (error) return false;
    auto reject = [&](const char* why) {
        Log::Warning("NavMesh cache: ignoring " + path + " (" + why + "), baking again");
        layers.clear();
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
    Hasher checksum;
    checksum.Add(bytes.data() + sizeof header, bytes.size() - sizeof header);
    if (checksum.value() != header.checksum) return reject("damaged");
    const uint64_t maxLayers =
        static_cast<uint64_t>(limits.tilesX) * limits.tilesY * static_cast<uint64_t>(limits.maxLayersPerTile);
    if (header.layerCount == 0 || header.layerCount > maxLayers) return reject("layer count out of range");

    std::set<std::tuple<int, int, int>> seen;
    size_t at = sizeof header;
    for (uint32_t i = 0; i < header.layerCount; ++i) {
        uint32_t layerSize = 0;
        if (bytes.size() - at < sizeof layerSize) return reject("truncated");
        std::memcpy(&layerSize, bytes.data() + at, sizeof layerSize);
        at += sizeof layerSize;
        if (bytes.size() - at < layerSize) return reject("truncated");
        std::vector<unsigned char> layer(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(at + layerSize));
        at += layerSize;
        if (!LayerFits(layer, limits)) return reject("a layer does not fit the mesh");
        dtTileCacheLayerHeader h{};
        std::memcpy(&h, layer.data(), sizeof h);
        if (!seen.emplace(h.tx, h.ty, h.tlayer).second) return reject("a layer is stored twice");
        layers.push_back(std::move(layer));
    }
    if (at != bytes.size()) return reject("trailing bytes");
    return true;
}

bool NavMeshCache::Store(uint64_t key, const dtTileCache& cache) {
    const std::string path = FilePath(key);
    if (path.empty()) return false;
    std::vector<unsigned char> bytes(sizeof(FileHeader));
    uint32_t layerCount = 0;
    for (int i = 0; i < cache.getTileCount(); ++i) {
        const dtCompressedTile* tile = cache.getTile(i);
        if (!tile || !tile->header || !tile->data || tile->dataSize <= 0) continue;
        const auto size = static_cast<uint32_t>(tile->dataSize);
        const auto* sizeBytes = reinterpret_cast<const unsigned char*>(&size);
        bytes.insert(bytes.end(), sizeBytes, sizeBytes + sizeof size);
        bytes.insert(bytes.end(), tile->data, tile->data + tile->dataSize);
        ++layerCount;
    }
    FileHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kFormatVersion;
    header.key = key;
    header.layerCount = layerCount;
    Hasher checksum;
    checksum.Add(bytes.data() + sizeof header, bytes.size() - sizeof header);
    header.checksum = checksum.value();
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
