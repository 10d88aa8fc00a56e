#include "platform/render/Mesh.h"

#include <array>
#include <cmath>
#include <mutex>

namespace bulwark {

namespace {

void AddQuad(Mesh& m, const Vec3& center, const Vec3& u, const Vec3& v, const Vec3& normal) {
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const Vec2 corners[4] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
    for (const Vec2& c : corners) {
        m.vertices.push_back(center + u * c.x + v * c.y);
        m.normals.push_back(normal);
        m.uv.push_back({c.x + 0.5f, c.y + 0.5f});
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A flat convex polygon as a fan (FixWinding turns its triangles to face `normal`); texture coordinates
// from the polygon's plane, 0..1 across a unit face.
void AddPolygon(Mesh& m, std::initializer_list<Vec3> points, const Vec3& normal) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const Vec3 u = std::fabs(normal.y) > 0.9f ? Vec3::Right() : Vec3::Cross(Vec3::Up(), normal).Normalized();
    const Vec3 v = Vec3::Cross(normal, u);
    for (const Vec3& p : points) {
        m.vertices.push_back(p);
        m.normals.push_back(normal);
        m.uv.push_back({Vec3::Dot(p, u) + 0.5f, Vec3::Dot(p, v) + 0.5f});
    }
    for (uint32_t k = 1; k + 1 < static_cast<uint32_t>(points.size()); ++k)
        m.indices.insert(m.indices.end(), {base, base + k, base + k + 1});
}

// The unit box with every edge cut at 45 degrees, `b` in from each face.
void AddBevelBox(Mesh& m, float b) {
    const float h = 0.5f, i = 0.5f - b;
    // Faces: the inner square of each side.
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            auto P = [&](float a, float c) {
                Vec3 p{};
                p[axis] = s * h;
                p[(axis + 1) % 3] = a;
                p[(axis + 2) % 3] = c;
                return p;
            };
            Vec3 n{};
            n[axis] = s;
            AddPolygon(m, {P(-i, -i), P(-i, i), P(i, i), P(i, -i)}, n);
        }
    // Edges: one strip between each pair of neighbouring faces.
    for (int a = 0; a < 3; ++a) {
        const int c = (a + 1) % 3, other = (a + 2) % 3;
        for (float sa : {-1.0f, 1.0f})
            for (float sc : {-1.0f, 1.0f}) {
                auto P = [&](float pa, float pc, float po) {
                    Vec3 p{};
                    p[a] = pa;
                    p[c] = pc;
                    p[other] = po;
                    return p;
                };
                Vec3 n{};
                n[a] = sa;
                n[c] = sc;
                AddPolygon(m,
                           {P(sa * h, sc * i, -i), P(sa * h, sc * i, i), P(sa * i, sc * h, i),
                            P(sa * i, sc * h, -i)},
                           n.Normalized());
            }
    }
    // Corners: a triangle where three strips meet.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                AddPolygon(m, {{sx * h, sy * i, sz * i}, {sx * i, sy * h, sz * i}, {sx * i, sy * i, sz * h}},
                           Vec3{sx, sy, sz}.Normalized());
}

// Triangles face the side their vertex normals point to (clockwise seen from there, left-handed).
void FixWinding(Mesh& m) {
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3& a = m.vertices[m.indices[i]];
        const Vec3& b = m.vertices[m.indices[i + 1]];
        const Vec3& c = m.vertices[m.indices[i + 2]];
        Vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
        if (Vec3::Dot(Vec3::Cross(b - a, c - a), n) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

// A surface of revolution around y: `profile` gives (radius, y, normal-in-profile) for each ring.
struct Ring {
    float radius;
    float y;
    Vec2 normal;  // (outward, up)
};

// Where the `s`th of `segments` points lies around y, and how far out it sits for a unit radius. A count
// that is no multiple of four turns half a step and reaches out a little, so the polygon still spans
// the full width along both x and z.
struct AroundY {
    float angle, reach;
};
AroundY Around(int s, int segments) {
    const float phase = segments % 4 == 0 ? 0.0f : kPi / (2.0f * static_cast<float>(segments));
    return {2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments) + phase,
            1.0f / std::cos(phase)};
}

void AddLathe(Mesh& m, const std::vector<Ring>& rings, int segments) {
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (size_t r = 0; r < rings.size(); ++r) {
        for (int s = 0; s <= segments; ++s) {
            const AroundY at = Around(s, segments);
            float cx = std::cos(at.angle), cz = std::sin(at.angle);
            const float radius = rings[r].radius * at.reach;
            m.vertices.push_back({cx * radius, rings[r].y, cz * radius});
            m.normals.push_back(
                Vec3{cx * rings[r].normal.x, rings[r].normal.y, cz * rings[r].normal.x}.Normalized());
            m.uv.push_back({static_cast<float>(s) / static_cast<float>(segments),
                            static_cast<float>(r) / static_cast<float>(rings.size() - 1)});
        }
    }
    uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < rings.size(); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t i0 = base + r * stride + s, i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
            if (rings[r].radius > 1e-6f) m.indices.insert(m.indices.end(), {i0, i2, i1});
            if (rings[r + 1].radius > 1e-6f) m.indices.insert(m.indices.end(), {i1, i2, i3});
        }
}

void AddDisc(Mesh& m, float y, float radius, bool up, int segments) {
    uint32_t center = static_cast<uint32_t>(m.vertices.size());
    Vec3 n = up ? Vec3::Up() : Vec3::Down();
    m.vertices.push_back({0, y, 0});
    m.normals.push_back(n);
    m.uv.push_back({0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        const AroundY at = Around(s, segments);
        const float a = at.angle;
        m.vertices.push_back({std::cos(a) * radius * at.reach, y, std::sin(a) * radius * at.reach});
        m.normals.push_back(n);
        m.uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
        m.indices.insert(m.indices.end(), {center, center + 1 + s, center + 2 + s});
}

std::vector<Ring> Hemisphere(float radius, float yCenter, bool top, int rings) {
    std::vector<Ring> out;
    for (int i = 0; i <= rings; ++i) {
        // From the pole to the equator (top) or the equator to the pole (bottom).
        float t = static_cast<float>(i) / static_cast<float>(rings);
        float phi = top ? (kPi * 0.5f) * (1.0f - t) : -(kPi * 0.5f) * t;
        float c = std::cos(phi), s = std::sin(phi);
        out.push_back({c * radius, yCenter + s * radius, {c, s}});
    }
    return out;
}

// Segments around and rings per half of the round primitives, by level of detail. The six-segment level
// is for props a dozen pixels across, where four segments read as facets and eight cost twice the
// triangles a software rasteriser bins one by one; it also shares its poles (the other levels keep
// their vertices as they always were).
struct Detail {
    int segments, sphereRings, capsuleRings;
    bool sharedPoles;
};
constexpr Detail kDetails[Mesh::kDetailLevels] = {
    {20, 8, 5, false}, {12, 5, 3, false}, {8, 3, 2, false}, {6, 2, 2, true}, {4, 2, 1, false}};

// One vertex per pole instead of one per segment: the pole's copies differ only in their texture
// coordinate, and each shaded vertex is serial work for a software rasteriser.
void SharePoles(Mesh& m) {
    std::vector<uint32_t> remap(m.vertices.size());
    std::vector<uint32_t> kept;
    for (uint32_t v = 0; v < m.vertices.size(); ++v) {
        const Vec3& p = m.vertices[v];
        remap[v] = static_cast<uint32_t>(kept.size());
        if (std::fabs(p.x) < 1e-6f && std::fabs(p.z) < 1e-6f)
            for (uint32_t k = 0; k < kept.size(); ++k) {
                const Vec3& q = m.vertices[kept[k]];
                if (std::fabs(q.x) < 1e-6f && std::fabs(q.z) < 1e-6f && q.y == p.y &&
                    Vec3::Dot(m.normals[kept[k]], m.normals[v]) > 0.999f) {
                    remap[v] = k;
                    break;
                }
            }
        if (remap[v] == kept.size()) kept.push_back(v);
    }
    Mesh out;
    for (uint32_t v : kept) {
        out.vertices.push_back(m.vertices[v]);
        out.normals.push_back(m.normals[v]);
        out.uv.push_back(m.uv[v]);
    }
    for (uint32_t& i : m.indices)
        i = remap[i];
    m.vertices = std::move(out.vertices);
    m.normals = std::move(out.normals);
    m.uv = std::move(out.uv);
}

void Build(Mesh& m, PrimitiveType type, int level) {
    const Detail& d = kDetails[std::clamp(level, 0, Mesh::kDetailLevels - 1)];
    const int kSegments = d.segments;
    switch (type) {
        case PrimitiveType::Box:
            m.name = "Cube";
            AddQuad(m, {0.5f, 0, 0}, {0, 0, 1}, {0, 1, 0}, Vec3::Right());
            AddQuad(m, {-0.5f, 0, 0}, {0, 0, -1}, {0, 1, 0}, Vec3::Left());
            AddQuad(m, {0, 0.5f, 0}, {1, 0, 0}, {0, 0, 1}, Vec3::Up());
            AddQuad(m, {0, -0.5f, 0}, {1, 0, 0}, {0, 0, -1}, Vec3::Down());
            AddQuad(m, {0, 0, 0.5f}, {-1, 0, 0}, {0, 1, 0}, Vec3::Forward());
            AddQuad(m, {0, 0, -0.5f}, {1, 0, 0}, {0, 1, 0}, Vec3::Back());
            break;
        case PrimitiveType::Sphere: {
            m.name = "Sphere";
            std::vector<Ring> rings = Hemisphere(0.5f, 0, true, d.sphereRings);
            std::vector<Ring> bottom = Hemisphere(0.5f, 0, false, d.sphereRings);
            rings.insert(rings.end(), bottom.begin() + 1, bottom.end());
            AddLathe(m, rings, kSegments);
            if (d.sharedPoles) SharePoles(m);
            break;
        }
        case PrimitiveType::Capsule: {
            m.name = "Capsule";
            std::vector<Ring> rings = Hemisphere(0.5f, 0.5f, true, d.capsuleRings);
            std::vector<Ring> bottom = Hemisphere(0.5f, -0.5f, false, d.capsuleRings);
            rings.insert(rings.end(), bottom.begin(), bottom.end());
            AddLathe(m, rings, kSegments);
            if (d.sharedPoles) SharePoles(m);
            break;
        }
        case PrimitiveType::Cylinder:
            m.name = "Cylinder";
            AddLathe(m, {{0.5f, 1.0f, {1, 0}}, {0.5f, -1.0f, {1, 0}}}, kSegments);
            AddDisc(m, 1.0f, 0.5f, true, kSegments);
            AddDisc(m, -1.0f, 0.5f, false, kSegments);
            break;
        case PrimitiveType::Plane:
            m.name = "Plane";
            // A 10 x 10 grid: lighting is per vertex, so point lights need vertices to fall off across it.
            for (int cz = 0; cz < 10; ++cz)
                for (int cx = 0; cx < 10; ++cx)
                    AddQuad(m, {static_cast<float>(cx) - 4.5f, 0, static_cast<float>(cz) - 4.5f}, {1, 0, 0},
                            {0, 0, 1}, Vec3::Up());
            break;
        case PrimitiveType::Quad:
            m.name = "Quad";
            AddQuad(m, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, Vec3::Back());
            break;
        case PrimitiveType::Wedge: {
            m.name = "Wedge";
            const float h = 0.5f;
            AddPolygon(m, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, Vec3::Down());
            AddPolygon(m, {{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, Vec3::Back());
            AddPolygon(m, {{-h, h, -h}, {-h, -h, h}, {h, -h, h}, {h, h, -h}}, Vec3{0, 1, 1}.Normalized());
            AddPolygon(m, {{h, -h, -h}, {h, h, -h}, {h, -h, h}}, Vec3::Right());
            AddPolygon(m, {{-h, -h, -h}, {-h, h, -h}, {-h, -h, h}}, Vec3::Left());
            break;
        }
        case PrimitiveType::BevelBox:
            m.name = "Bevelled Box";
            AddBevelBox(m, 0.08f);
            break;
    }
    FixWinding(m);
    m.RecalculateBounds();
}

}  // namespace

MeshBounds TransformBounds(const MeshBounds& b, const Mat4& m) {
    Vec3 e{};
    // Extents of the transformed box: the sum of the absolute axis contributions.
    for (int row = 0; row < 3; ++row)
        e[row] = std::fabs(m.At(row, 0)) * b.extents.x + std::fabs(m.At(row, 1)) * b.extents.y +
                 std::fabs(m.At(row, 2)) * b.extents.z;
    return {m.MultiplyPoint(b.center), e};
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
    } else {
        Vec3 lo = vertices[0], hi = vertices[0];
        for (const Vec3& v : vertices)
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], v[i]);
                hi[i] = std::max(hi[i], v[i]);
            }
        bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3{});
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        Vec3 n = Vec3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals)
        n = n.Normalized();
    MarkChanged();
}

SubMesh Mesh::GetSubMesh(int index) const {
    if (subMeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
    index = std::clamp(index, 0, static_cast<int>(subMeshes.size()) - 1);
    return subMeshes[static_cast<size_t>(index)];
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type, int level) {
    static std::array<std::array<std::shared_ptr<const Mesh>, kDetailLevels>, 8> cache;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    bool round =
        type == PrimitiveType::Sphere || type == PrimitiveType::Capsule || type == PrimitiveType::Cylinder;
    level = round ? std::clamp(level, 0, kDetailLevels - 1) : 0;
    auto& slot = cache[static_cast<size_t>(type)][static_cast<size_t>(level)];
    if (!slot) {
        auto m = std::make_shared<Mesh>();
        Build(*m, type, level);
        slot = m;
    }
    return slot;
}

int Mesh::PrimitiveLevel(const Mesh* mesh, PrimitiveType& type) {
    struct Entry {
        const Mesh* mesh;
        PrimitiveType type;
        int level;
    };
    static const std::vector<Entry> table = [] {
        std::vector<Entry> t;
        for (PrimitiveType p : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder})
            for (int level = 0; level < kDetailLevels; ++level)
                t.push_back({Primitive(p, level).get(), p, level});
        return t;
    }();
    for (const Entry& e : table)
        if (e.mesh == mesh) {
            type = e.type;
            return e.level;
        }
    return -1;
}

std::shared_ptr<Mesh> Mesh::Create(PrimitiveType type) {
    auto m = std::make_shared<Mesh>();
    Build(*m, type, 0);
    return m;
}

// Inverse transpose of the upper 3x3 (normals under non-uniform scale), column-major.
void NormalMatrix(const Mat4& m, float out[9]) {
    float a = m.At(0, 0), b = m.At(0, 1), c = m.At(0, 2);
    float d = m.At(1, 0), e = m.At(1, 1), f = m.At(1, 2);
    float g = m.At(2, 0), h = m.At(2, 1), i = m.At(2, 2);
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    float inv = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // inverse(M)^T = cofactor(M) / det; column-major: out[col * 3 + row].
    float cof[3][3] = {{A, B, C},
                       {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                       {b * f - c * e, -(a * f - c * d), a * e - b * d}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out[col * 3 + row] = cof[row][col] * inv;
}

}  // namespace bulwark
