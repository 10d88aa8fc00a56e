#pragma once
// Triangle meshes: the primitives the game's art is built from (box, sphere, capsule, cylinder,
// plane, quad, wedge, bevelled box) and custom meshes built in code. Primitives are unit sized like their
// colliders: a box of side 1, a sphere of diameter 1, a capsule and a cylinder 2 high and 1 wide, a plane of
// 10 x 10 facing up. A wedge fills the box's lower half diagonally: full height at the back (-z), a sharp
// edge along the bottom front (+z). A bevelled box is the box with its edges and corners cut off.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace bulwark {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad, Wedge, BevelBox };

// Axis-aligned box by centre and half size.
struct MeshBounds {
    Vec3 center{};
    Vec3 extents{};
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
};

// Bounds of `b` after the transform `m` (still axis-aligned, so it may grow).
MeshBounds TransformBounds(const MeshBounds& b, const Mat4& m);

// Inverse transpose of the upper 3x3 of `m` (normals under non-uniform scale), column-major.
void NormalMatrix(const Mat4& m, float out[9]);

// One material slot's range of the index list.
struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class Mesh {
public:
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;       // one per vertex (RecalculateNormals fills them)
    std::vector<Vec2> uv;            // optional, one per vertex
    std::vector<uint32_t> indices;   // triangles, clockwise seen from the front (left-handed)
    std::vector<SubMesh> subMeshes;  // empty: one sub-mesh over all indices

    // Call after changing the arrays; bumps the version so backends re-upload.
    void RecalculateBounds();
    void RecalculateNormals();
    void MarkChanged() { ++version_; }
    const MeshBounds& bounds() const { return bounds_; }
    uint64_t version() const { return version_; }
    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh GetSubMesh(int index) const;
    size_t triangleCount() const { return indices.size() / 3; }

    // The shared, read-only primitive of that type (built once). Round primitives come in levels of
    // detail (0 finest); the renderer swaps in coarser ones for small, far objects.
    static constexpr int kDetailLevels = 5;
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type, int level = 0);
    // The level of `mesh` when it is one of the shared round primitives (and its type), else -1.
    static int PrimitiveLevel(const Mesh* mesh, PrimitiveType& type);
    // A fresh primitive to modify (custom meshes start from these or from empty).
    static std::shared_ptr<Mesh> Create(PrimitiveType type);

private:
    MeshBounds bounds_{};
    uint64_t version_ = 1;
};

}  // namespace bulwark
