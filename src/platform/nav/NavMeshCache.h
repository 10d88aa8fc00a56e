#pragma once
// Baked tile-cache layers and the mesh tiles built from them, kept on disk and named by a hash of the
// source geometry and the bake settings, so a level whose geometry has not changed loads its layers
// instead of rasterising them again, and its mesh tiles instead of building them from the layers (when
// they were built with the same off-mesh links).
//
// A file is trusted only when its header carries the format version and the same hash, its payload
// checksum matches and every layer and mesh tile fits the mesh it is loaded into; anything else reads as
// a miss.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/nav/NavigationSystem.h"

class dtNavMesh;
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

    // The key of the off-mesh links a mesh tile was built with (they go into every tile).
    static uint64_t LinksKey(const std::vector<NavOffMeshLink>& links);

    // What a layer or a mesh tile must fit to be used by the mesh at hand.
    struct Limits {
        int tilesX = 0;
        int tilesY = 0;
        int maxLayersPerTile = 0;
        int maxLayerSide = 0;  // cells, tile plus its borders
    };
    // What a file holds: the layers (each one as Detour builds it: layer header, then the cells) and the
    // navigation mesh tiles built from them, in the order they joined the mesh.
    struct Contents {
        std::vector<std::vector<unsigned char>> layers;
        // Empty when the file holds none for the links at hand: the mesh is then built from the layers.
        std::vector<std::vector<unsigned char>> meshTiles;
    };
    // Reads what is stored for `key`. False, with nothing in `contents`, when the file is missing, too
    // big, damaged or made for other geometry, settings or version.
    static bool Load(uint64_t key, uint64_t linksKey, const Limits& limits, Contents& contents);
    // Writes every layer of `cache` and every tile of `mesh` (built with the links of `linksKey`) for
    // `key` atomically; false (with a log line) when it cannot.
    static bool Store(uint64_t key, uint64_t linksKey, const dtTileCache& cache, const dtNavMesh& mesh);
};

}  // namespace bulwark
