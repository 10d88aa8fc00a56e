#include "platform/nav/NavMeshSource.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace bulwark {

void NavMeshSource::CollectTriangles(std::vector<Vec3>& outVertices, std::vector<int>& outIndices) const {
    const Mat4 toWorld = transform().localToWorldMatrix();
    const int base = static_cast<int>(outVertices.size());
    // A mirrored transform turns the winding over; swapping two corners keeps up-facing faces up.
    const Vec3 ax = toWorld.MultiplyVector(Vec3::Right());
    const Vec3 ay = toWorld.MultiplyVector(Vec3::Up());
    const Vec3 az = toWorld.MultiplyVector(Vec3::Forward());
    const bool mirrored = Vec3::Dot(Vec3::Cross(ax, ay), az) < 0;
    auto emit = [&](int a, int b, int c) {
        outIndices.push_back(base + a);
        outIndices.push_back(base + (mirrored ? c : b));
        outIndices.push_back(base + (mirrored ? b : c));
    };

    if (shape == Shape::Box) {
        const Vec3 h = size * 0.5f;
        // Corners indexed by bits (x, y, z).
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
            outVertices.push_back(toWorld.MultiplyPoint(center + corner));
        }
        // Two triangles per face, clockwise seen from outside (the cross of the first two edges points out).
        static constexpr int kFaces[6][4] = {{4, 6, 2, 0}, {3, 7, 5, 1}, {1, 5, 4, 0},
                                             {6, 7, 3, 2}, {2, 3, 1, 0}, {5, 7, 6, 4}};
        for (const auto& f : kFaces) {
            emit(f[0], f[1], f[2]);
            emit(f[0], f[2], f[3]);
        }
        return;
    }
    for (const Vec3& v : vertices)
        outVertices.push_back(toWorld.MultiplyPoint(v));
    const int count = static_cast<int>(vertices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        emit(a, b, c);
    }
}

}  // namespace bulwark
