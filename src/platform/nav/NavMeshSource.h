#pragma once
// Static level geometry that the navigation mesh is baked from. A source hands the bake its triangles
// in world space; primitive boxes cover the level blocks, custom triangle lists cover the rest.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bulwark {

class NavMeshSource : public Component {
public:
    enum class Shape { Box, Triangles };

    // Designer fields.
    Shape shape = Shape::Box;
    // Box: centre and full size in the object's local space (a unit cube by default, like the box primitive).
    Vec3 center{};
    Vec3 size{1, 1, 1};
    // Triangles: local-space vertices and index triples, clockwise seen from the front like Mesh (only
    // faces that look up can be walked on).
    std::vector<Vec3> vertices;
    std::vector<int> indices;

    // Appends this source's world-space triangles (vertex positions and index triples).
    void CollectTriangles(std::vector<Vec3>& outVertices, std::vector<int>& outIndices) const;
};

}  // namespace bulwark
