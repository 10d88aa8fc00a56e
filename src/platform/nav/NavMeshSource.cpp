#include "platform/nav/NavMeshSource.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace bulwark {

void NavMeshSource::CollectTriangles(std::vector<Vec3>& outVertices, std::vector<int>& outIndices) const {
    const Mat4 toWorld = transform().localToWorldMatrix();
    const int base = static_cast<int>(outVertices.size());
    if (shape == Shape::Box) {
        const Vec3 h = size * 0.5f;
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
            outVertices.push_back(toWorld.MultiplyPoint(center + corner));
        }
        // Corners indexed by bits (x, y, z).
        // Two triangles per face, clockwise seen from outside (the cross of the first two edges points out).
        static constexpr int kFaces[6][4] = {{4, 6, 2, 0}, {3, 7, 5, 1}, {1, 5, 4, 0},
                                             {6, 7, 3, 2}, {2, 3, 1, 0}, {5, 7, 6, 4}};
        for (const auto& f : kFaces) {
            const int tri[6] = {f[0], f[1], f[2], f[0], f[2], f[3]};
            for (int k : tri)
                outIndices.push_back(base + k);
        }
        return;
    }
    for (const Vec3& v : vertices)
        outVertices.push_back(toWorld.MultiplyPoint(v));
    const int count = static_cast<int>(vertices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] < 0 || indices[i + 1] < 0 || indices[i + 2] < 0) continue;
        if (indices[i] >= count || indices[i + 1] >= count || indices[i + 2] >= count) continue;
        for (int k = 0; k < 3; ++k)
            outIndices.push_back(base + indices[i + k]);
    }
}

}  // namespace bulwark
