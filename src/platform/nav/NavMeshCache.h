#pragma once
// Baked tile-cache layers kept on disk, named by a hash of the source geometry and the bake settings, so
// a level whose geometry has not changed loads its layers instead of rasterising them again.
//
// A file is trusted only when its header carries the format version and the same hash, its payload
// checksum matches and every layer fits the mesh it is loaded into; anything else reads as a miss.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/nav/NavigationSystem.h"

class dtTileCache;

namespace bulwark {

class NavMeshCache {
public:
    // The folder the cache files live in; empty (the default) keeps nothing on disk.
    static void SetFolder(std::string folder);
    static const std::string& Folder();

    // The key of one bake: the triangle soup (x, y, z per vertex, index triples) and the settings.
    static uint64_t Key(const std::vector<float>& vertices, const std::vector<int>& triangles,
                        const NavMeshBuildSettings& settings);
    // The file for `key` ("<folder>/<16 hex digits>.bin"); empty without a folder.
    static std::string FilePath(uint64_t key);

    // What a layer must fit to be used by the mesh at hand.
    struct Limits {
        int tilesX = 0;
        int tilesY = 0;
        int maxLayersPerTile = 0;
        int maxLayerSide = 0;  // cells, tile plus its borders
    };
    // Reads the layers stored for `key` (each one as Detour builds it: layer header, then the cells).
    // False, with nothing in `layers`, when the file is missing, too big, damaged or made for other
    // geometry, settings or version.
    static bool Load(uint64_t key, const Limits& limits, std::vector<std::vector<unsigned char>>& layers);
    // Writes every layer of `cache` for `key` atomically; false (with a log line) when it cannot.
    static bool Store(uint64_t key, const dtTileCache& cache);
};

}  // namespace bulwark
