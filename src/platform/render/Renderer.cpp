/*
 * Turns the components registered with a world into one draw list per frame and hands it to a
 * backend. Components add and remove themselves through overloads that keep plain pointers; a
 * build then resets the list, rebuilds static batches if they are stale, and makes one pass per
 * camera in depth order. A pass gathers lights first, then the shadow map, then meshes, lines,
 * trails, particles and texts, because mesh draws pick from the pass's lights and casters are
 * culled by its shadow matrix. UI commands come last and are merged into batches. Dynamic geometry
 * of all passes and the UI share a single vertex array, addressed by ranges, and scratch vectors,
 * passes and text layouts are kept between builds to save allocations.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorGrading.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/StableSort.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/UiDrawList.h"

namespace bulwark {

namespace {

// A point p lies on the inner side when Dot(n, p) + d is zero or more. The normal is not unit
// length, so that sum is a scaled distance, good for its sign and for comparison with values
// scaled the same way.
struct Plane {
    Vec3 n;
    float d;
};

// Frustum planes of a view-projection matrix (OpenGL clip space), pointing inwards.
std::array<Plane, 6> FrustumPlanes(const Mat4& vp) {
    // Reads a row of the matrix. The dot product of row r with a world point gives that point's
    // clip coordinate r, which is why planes can be built from rows.
    auto row = [&](int r) { return Vec4{vp.At(r, 0), vp.At(r, 1), vp.At(r, 2), vp.At(r, 3)}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Clip space keeps -w <= x <= w, and the same for y and z. The left limit, x + w >= 0, is row
    // 3 plus row 0 applied to the point, and the right limit is row 3 minus row 0; s picks the
    // side.
    auto make = [](Vec4 a, Vec4 b, float s) {
        return Plane{{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z}, a.w + s * b.w};
    };
    // Order: left, right, bottom, top, near, far.
    return {make(r3, r0, 1),  make(r3, r0, -1), make(r3, r1, 1),
            make(r3, r1, -1), make(r3, r2, 1),  make(r3, r2, -1)};
}

// Tests a box against the planes, rejecting it when it lies wholly outside one of them. It is
// conservative: a box beyond a corner of the frustum can straddle two planes and still pass, which
// costs a draw but loses nothing that should be seen.
bool Visible(const std::array<Plane, 6>& planes, const MeshBounds& b) {
    for (const Plane& p : planes) {
        // Half the box's reach along the plane's normal. For n = (1, 0, 0) and extents (2, 1, 1)
        // it is 2, so a centre 3 outside is rejected and one 1.5 outside is kept. Both sides of
        // the comparison grow with the length of n, so the planes need no normalising.
        float r =
            b.extents.x * std::fabs(p.n.x) + b.extents.y * std::fabs(p.n.y) + b.extents.z * std::fabs(p.n.z);
        if (Vec3::Dot(p.n, b.center) + p.d < -r) return false;
    }
    return true;
}

// Component by component, alpha included, so a tint with alpha 0.5 also halves the opacity.
Color Mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A soft round spot for particles without a texture of their own.
const std::shared_ptr<Texture>& SoftParticleTexture() {
    // Built on first use and shared by all callers for the rest of the run.
    static const std::shared_ptr<Texture> tex = [] {
        auto t = std::make_shared<Texture>();
        t->name = "SoftParticle";
        t->width = t->height = 64;
        t->rgba.resize(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Maps pixel centres to -1..1 around the middle: x = 0 gives -0.984 and x = 63
                // gives 0.984, so the spot is symmetric.
                float dx = (static_cast<float>(x) + 0.5f) / 32.0f - 1.0f,
                      dy = (static_cast<float>(y) + 0.5f) / 32.0f - 1.0f;
                // Distances above 1, in the corners, would go negative and are clamped to
                // transparent.
                float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                uint8_t* p = &t->rgba[static_cast<size_t>(y * 64 + x) * 4];
                p[0] = p[1] = p[2] = 255;
                // Squaring softens the rim: half way out a is 0.5 and the alpha is 64, not 128.
                // The colour stays white throughout, so the particle's own colour decides the hue.
                p[3] = static_cast<uint8_t>(std::lround(a * a * 255.0f));
            }
        return t;
    }();
    return tex;
}

// Stands in for particle systems whose material is null. One instance serves them all, so a change
// to it would show in every such system.
const std::shared_ptr<Material>& DefaultParticleMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create("Default-Particle", Color::White(), BlendMode::Additive);
        mat->unlit = true;
        mat->mainTexture = SoftParticleTexture();
        return mat;
    }();
    return m;
}

// Static renderers merged into batches. Round primitives stay out: they swap in coarser meshes as they
// shrink on screen, which a merged mesh cannot, and drawn instanced they cost a software rasteriser far
// fewer vertices than at full detail.
bool Batched(const MeshRenderer& mr) {
    // PrimitiveLevel needs somewhere to write the primitive's type; here just the sign of its
    // result matters, negative meaning the mesh is not one of the round primitives.
    PrimitiveType round{};
    return mr.isStatic() && mr.mesh() && Mesh::PrimitiveLevel(mr.mesh().get(), round) < 0;
}

// Registering the same component twice leaves one entry, so it is not drawn twice. The search is
// linear and new entries go to the end, which keeps registration order.
template <class T>
void AddUnique(std::vector<T*>& v, T* x) {
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}

// Removing something that was not registered does nothing; the order of the rest is kept.
template <class T>
void Erase(std::vector<T*>& v, T* x) {
    std::erase(v, x);
}

// Builds camera-facing geometry into the list's vertices for one camera.
class DynamicBuilder {
public:
    // Holds references to the list, the pass and the scratch vector, so it must not outlive the
    // BuildPass call that makes it. The camera axes are worked out once here and reused for each
    // billboard.
    DynamicBuilder(DrawList& list, CameraPass& pass, const Vec3& camPos, const Quat& camRot,
                   std::vector<Vec3>& sides)
        : list_(list),
          pass_(pass),
          sides_(sides),
          camPos_(camPos),
          forward_(camRot * Vec3::Forward()),
          right_(camRot * Vec3::Right()),
          up_(camRot * Vec3::Up()) {}

    const Vec3& right() const { return right_; }
    const Vec3& up() const { return up_; }

    // Starts a draw at the current end of the shared vertex array. Whatever is pushed until End
    // belongs to it, so two draws must not be open at the same time.
    void Begin() {
        first_ = static_cast<uint32_t>(list_.vertices.size());
        sum_ = {};
    }
    // Takes the corners in order around the quad and writes the triangles a, b, c and a, c, d: six
    // vertices, as draws carry no indices. The corners are summed once each for the centre that
    // End works out.
    void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Color ca, Color cb, Color cc,
              Color cd, Vec2 ua = {0, 0}, Vec2 ub = {0, 1}, Vec2 uc = {1, 1}, Vec2 ud = {1, 0}) {
        auto& v = list_.vertices;
        v.push_back({a, ua, ca});
        v.push_back({b, ub, cb});
        v.push_back({c, uc, cc});
        v.push_back({a, ua, ca});
        v.push_back({c, uc, cc});
        v.push_back({d, ud, cd});
        sum_ += a + b + c + d;
    }
    // Closes the draw; blended draws go to the sorted list, opaque ones to the opaque list.
    void End(const Material* material, BlendMode fallbackBlend,
             const std::shared_ptr<Texture>& fallbackTexture = nullptr) {
        // An empty draw is dropped here, so callers may Begin and End without checking whether
        // anything was added.
        uint32_t count = static_cast<uint32_t>(list_.vertices.size()) - first_;
        if (count == 0) return;
        DrawItem item;
        item.kind = DrawKind::Dynamic;
        item.firstVertex = first_;
        item.vertexCount = count;
        item.material = material;
        item.blend = material ? material->blend : fallbackBlend;
        // A material's own texture wins over the fallback; with neither, the draw is plain vertex
        // colour.
        item.texture = material && material->mainTexture ? material->mainTexture : fallbackTexture;
        item.textureMode = item.texture ? TextureMode::Color : TextureMode::None;
        item.lit = false;
        // Six vertices make a quad of four summed corners, so 12 vertices mean 2 quads and a
        // division by 8. The average gives the whole draw one depth for sorting, so quads within a
        // draw stay in the order they were added.
        Vec3 centre = sum_ / (static_cast<float>(count) / 6.0f * 4.0f);
        item.sortDepth = Vec3::Dot(centre - camPos_, forward_);
        (item.blend == BlendMode::Opaque ? pass_.opaque : pass_.blended).push_back(std::move(item));
        ++list_.stats.dynamicDraws;
    }

    // A ribbon facing the camera through `pts`, with width and colour given per point.
    void Ribbon(const std::vector<Vec3>& pts, const std::vector<float>& widths,
                const std::vector<Color>& colors) {
        size_t n = pts.size();
        if (n < 2) return;
        sides_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            // The direction at a point runs from its previous neighbour to its next, which smooths
            // the bend; the first and last points use the one neighbour they have.
            Vec3 t = pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1];
            Vec3 view = pts[i] - camPos_;
            // Perpendicular to both the ribbon and the line of sight, which turns the flat side to
            // the camera.
            Vec3 side = Vec3::Cross(t, view);
            // The cross product vanishes where the ribbon points straight at the camera or
            // neighbouring points coincide. The camera's up axis is tried next and its right axis
            // last, so Normalized is not handed a zero vector.
            if (side.SqrLength() < 1e-12f) side = Vec3::Cross(t, up_);
            if (side.SqrLength() < 1e-12f) side = right_;
            // Half the width goes to either side of the point. Neighbouring segments share this
            // offset, so their edges meet without gaps.
            sides_[i] = side.Normalized() * (widths[i] * 0.5f);
        }
        for (size_t i = 0; i + 1 < n; ++i) {
            // Texture u runs along the ribbon by point index, not by length: with 3 points the
            // segments cover 0 to 0.5 and 0.5 to 1, however long they are.
            float v0 = static_cast<float>(i) / static_cast<float>(n - 1),
                  v1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
            Quad(pts[i] - sides_[i], pts[i] + sides_[i], pts[i + 1] + sides_[i + 1],
                 pts[i + 1] - sides_[i + 1], colors[i], colors[i], colors[i + 1], colors[i + 1], {v0, 0},
                 {v0, 1}, {v1, 1}, {v1, 0});
        }
    }

private:
    DrawList& list_;
    CameraPass& pass_;
    // Grows to the longest ribbon and is overwritten by the next one.
    std::vector<Vec3>& sides_;  // the renderer's, reused
    Vec3 camPos_, forward_, right_, up_;
    uint32_t first_ = 0;
    // Sum of the quad corners since Begin.
    Vec3 sum_{};
};

}  // namespace

// Destroys the passes along with their vectors. Between builds the renderer uses ResetList
// instead, which saves that storage for reuse.
void DrawList::Clear() {
    width = height = 0;
    passes.clear();
    vertices.clear();
    ui.clear();
    stats = {};
}

// Returns the world's renderer and adds one on the first call, so components can register without
// caring who came first.
Renderer& Renderer::Of(World& world) {
    if (auto* r = world.GetSystem<Renderer>()) return *r;
    return world.AddSystem<Renderer>(world);
}

// Starting with a null backend means backend_ can be used without a check; SetBackend keeps that
// rule by replacing a null argument in the same way.
Renderer::Renderer(World& world) : world_(world), backend_(std::make_shared<NullBackend>()) {}
Renderer::~Renderer() = default;

void Renderer::SetBackend(std::shared_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_shared<NullBackend>();
}

void Renderer::Add(Camera* c) {
    AddUnique(cameras_, c);
}
void Renderer::Remove(Camera* c) {
    Erase(cameras_, c);
    // Shadow history is found by the camera's address. Left behind, the entry could be taken up by
    // a later camera allocated at the same place.
    std::erase_if(shadowHistory_, [c](const ShadowHistory& h) { return h.camera == c; });
}
void Renderer::Add(Light* l) {
    AddUnique(lights_, l);
}
void Renderer::Remove(Light* l) {
    Erase(lights_, l);
}
void Renderer::Add(MeshRenderer* r) {
    AddUnique(meshes_, r);
    // The batches are rebuilt at the next build, not here, so loading a level with many static
    // renderers costs one rebuild.
    if (r->isStatic()) staticDirty_ = true;
}
void Renderer::Remove(MeshRenderer* r) {
    Erase(meshes_, r);
    // Batches hold copies of the geometry, so a removed renderer would go on being drawn until
    // they are rebuilt. The flag is read from r, which must still be intact when this is called.
    if (r->isStatic()) staticDirty_ = true;
}
void Renderer::Add(LineRenderer* r) {
    AddUnique(lines_, r);
}
void Renderer::Remove(LineRenderer* r) {
    Erase(lines_, r);
}
void Renderer::Add(TrailRenderer* r) {
    AddUnique(trails_, r);
}
void Renderer::Remove(TrailRenderer* r) {
    Erase(trails_, r);
}
void Renderer::Add(ParticleSystem* p) {
    AddUnique(particles_, p);
}
void Renderer::Remove(ParticleSystem* p) {
    Erase(particles_, p);
}
void Renderer::Add(TextMesh* t) {
    AddUnique(texts_, t);
}
void Renderer::Remove(TextMesh* t) {
    Erase(texts_, t);
}

// Returns a sorted copy; cameras_ itself stays in registration order, on which mainCamera relies.
std::vector<Camera*> Renderer::cameras() const {
    std::vector<Camera*> out, buffer;
    SortCameras(out, buffer);
    return out;
}

// Lower depth draws first, so higher ones land on top. The sort is stable, so cameras of equal
// depth keep their registration order from frame to frame. Both vectors are the caller's, so their
// storage can be reused.
void Renderer::SortCameras(std::vector<Camera*>& out, std::vector<Camera*>& buffer) const {
    out.assign(cameras_.begin(), cameras_.end());
    StableSort(out, buffer, [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

void Renderer::ResetList() {
    // Passes go back to the spare stock with their vectors' storage, so a steady frame allocates nothing.
    for (CameraPass& pass : list_.passes)
        sparePasses_.push_back(std::move(pass));
    // The passes were moved from above, so this discards empty shells and not the storage.
    list_.passes.clear();
    list_.vertices.clear();
    list_.ui.clear();
    list_.stats = {};
    list_.width = list_.height = 0;
}

// Adds a pass to the list, from the spare stock when there is one. The pass comes back with
// default fields and empty vectors that keep their capacity.
CameraPass& Renderer::NextPass() {
    if (sparePasses_.empty()) return list_.passes.emplace_back();
    CameraPass& pass = list_.passes.emplace_back(std::move(sparePasses_.back()));
    sparePasses_.pop_back();
    // The four vectors are taken out before the pass is overwritten with a fresh one and put back
    // afterwards. Assigning CameraPass{} directly would throw their storage away, while skipping
    // it would leak the last frame's settings into this one.
    std::vector<DrawLight> lights = std::move(pass.lights);
    std::vector<DrawItem> opaque = std::move(pass.opaque), blended = std::move(pass.blended),
                          casters = std::move(pass.shadowCasters);
    lights.clear();
    opaque.clear();
    blended.clear();
    casters.clear();
    pass = CameraPass{};
    pass.lights = std::move(lights);
    pass.opaque = std::move(opaque);
    pass.blended = std::move(blended);
    pass.shadowCasters = std::move(casters);
    return pass;
}

// The first registered camera with the tag wins, then the first registered at all; depth plays no
// part. Null when no camera is registered.
Camera* Renderer::mainCamera() const {
    for (Camera* c : cameras_)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return cameras_.empty() ? nullptr : cameras_.front();
}

// Draws the frame at the window's size. With a backend that draws nothing it returns before
// building, so builds_ and framesDrawn_ stay where they are.
void Renderer::LateStep(float) {
    if (!backend_->drawsFrames()) return;
    BuildDrawList(Screen::width(), Screen::height());
    backend_->DrawFrame(list_);
    ++framesDrawn_;
}

// Returns a reference to the renderer's own list, which the next build overwrites. With `only`
// set, that camera alone gets a pass, whether or not it is registered.
const DrawList& Renderer::BuildDrawList(int width, int height, const Camera* only, bool withUi) {
    auto start = std::chrono::steady_clock::now();
    // Counts builds for images as well as for the window. ChooseShadowMap uses it to tell how long
    // ago a camera's pass was last built.
    ++builds_;
    ResetList();
    // Must come before the passes, which draw from the batches.
    if (staticDirty_) BuildStaticBatches();
    // At least one pixel a side, for minimised windows or zero sizes; the viewport's aspect ratio
    // divides by the height.
    list_.width = std::max(1, width);
    list_.height = std::max(1, height);
    list_.clearColor = clearColor;
    list_.smoothUpscale = settings.smoothUpscale;
    if (only) {
        BuildPass(*only, list_.width, list_.height);
    } else {
        SortCameras(sortedCameras_, cameraBuffer_);
        for (const Camera* c : sortedCameras_)
            BuildPass(*c, list_.width, list_.height);
    }
    // Added after the passes, so the UI's vertices follow theirs in the shared array.
    if (withUi) BuildUi();
    list_.stats.cameras = static_cast<int>(list_.passes.size());
    list_.stats.vertices = list_.vertices.size();
    lastBuildSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return list_;
}

// Builds the list even when the backend cannot draw, and replaces the one of the last window
// frame. The result is the backend's: NullBackend returns false and leaves `out` untouched.
bool Renderer::RenderToImage(int width, int height, Image& out, const Camera* only, bool withUi) {
    BuildDrawList(width, height, only, withUi);
    return backend_->DrawToImage(list_, out);
}

// Decides whether the pass draws a new shadow map or keeps the camera's last one, and sets the
// matrix and stamp to match. An unchanged stamp means the same map; a new one means the map is to
// be drawn from `fresh`.
void Renderer::ChooseShadowMap(const Camera& camera, CameraPass& pass, const Mat4& fresh, const Vec3& centre,
                               const Vec3& direction, float radius) {
    // Every drawing of any renderer's map has its own stamp, so a backend shared by several worlds never
    // keeps another's map.
    static uint64_t nextStamp = 0;
    ShadowHistory* h = nullptr;
    for (ShadowHistory& e : shadowHistory_)
        if (e.camera == &camera) h = &e;
    // A new entry has no map yet; its stamp of 0 fails the test below and forces a drawing.
    if (!h) {
        h = &shadowHistory_.emplace_back();
        h->camera = &camera;
    }
    // With an interval of 3 a drawing sets age 0, the next two builds raise it to 1 and 2, and the
    // third redraws, since 2 + 1 is not below 3. With 1 the age test always fails, so each build
    // redraws. Zero and negative settings count as 1.
    const int interval = std::max(1, settings.shadows.redrawInterval);
    // A cut or a jump of the camera, a turned sun, another map size or a pass not built for a while want a
    // new map at once.
    const bool serves = h->stamp != 0 && builds_ - h->frame <= static_cast<uint64_t>(interval) &&
                        h->age + 1 < interval && h->mapSize == settings.shadows.mapSize &&
                        Vec3::Dot(h->direction, direction) > 0.9999f &&
                        (h->centre - centre).Length() < radius * 0.1f && h->radius == radius;
    if (serves) {
        ++h->age;
    } else {
        // Incremented before use, so stamps start at 1 and 0 stays free to mean that nothing has
        // been drawn.
        h->stamp = ++nextStamp;
        // Everything the test above compares is stored with the drawing, so drift is measured from
        // when the map was drawn and small steps over several frames add up.
        h->viewProj = fresh;
        h->centre = centre;
        h->direction = direction;
        h->radius = radius;
        h->mapSize = settings.shadows.mapSize;
        h->age = 0;
    }
    // Updated on both paths, so a pass that is built regularly does not look abandoned.
    h->frame = builds_;
    // The stored matrix, not `fresh`: a kept map must be looked up through the matrix it was drawn
    // with, or its shadows would slide with the camera.
    pass.shadowViewProj = h->viewProj;
    pass.shadowStamp = h->stamp;
}

// Merges static meshes by material, layer and ground cell. Transforms and materials are read now
// and baked in, so a later change to a static renderer shows once staticDirty_ has been set again.
void Renderer::BuildStaticBatches() {
    staticDirty_ = false;
    staticBatches_.clear();
    // Batches are cut by ground cells, so the frustum still culls the level piece by piece.
    constexpr float kCell = 16.0f;
    struct Key {
        const Material* material;
        int layer, cellX, cellZ;
        bool operator<(const Key& o) const {
            // std::less orders pointers to unrelated objects, which a plain < does not guarantee.
            if (material != o.material) return std::less<const Material*>()(material, o.material);
            if (layer != o.layer) return layer < o.layer;
            return cellX != o.cellX ? cellX < o.cellX : cellZ < o.cellZ;
        }
    };
    // Maps to an index and not a pointer, because staticBatches_ may move its elements as it
    // grows.
    std::map<Key, size_t> index;
    for (const MeshRenderer* mr : meshes_) {
        const auto& mesh = mr->mesh();
        if (!Batched(*mr) || mesh->indices.empty()) continue;
        const Mat4 model = mr->transform().localToWorldMatrix();
        const MeshBounds wb = TransformBounds(mesh->bounds(), model);
        float nm[9];
        // Normals need a matrix of their own: under uneven scaling the model matrix would tilt
        // them off their surfaces.
        NormalMatrix(model, nm);
        const int layer = mr->gameObject().layer();
        const auto& mats = mr->materials();
        // A renderer without materials still gets one slot, drawn with the default material.
        const size_t slots = std::max<size_t>(1, mats.size());
        for (size_t i = 0; i < slots; ++i) {
            const std::shared_ptr<Material>& m = i < mats.size() && mats[i] ? mats[i] : Material::Default();
            // The cell comes from the centre of the bounds, so a mesh goes whole into one cell
            // even if it spans several. Floor keeps cells even across the origin: x = 20 falls in
            // cell 1 and x = -3 in cell -1, where truncation would put -3 in cell 0.
            const Key key{m.get(), layer, static_cast<int>(std::floor(wb.center.x / kCell)),
                          static_cast<int>(std::floor(wb.center.z / kCell))};
            // The size before insertion is the index the new batch is about to take.
            auto [it, added] = index.try_emplace(key, staticBatches_.size());
            if (added) {
                StaticBatch& b = staticBatches_.emplace_back();
                b.mesh = std::make_shared<Mesh>();
                b.mesh->name = "Static batch (" + m->name + ")";
                b.material = m;
                b.layer = layer;
            }
            Mesh& out = *staticBatches_[it->second].mesh;
            // Slots beyond the last submesh draw that submesh again, with their own material.
            const SubMesh sm = mesh->GetSubMesh(std::min(static_cast<int>(i), mesh->subMeshCount() - 1));
            // Indices count from the start of their own mesh, so they are shifted by the vertices
            // already merged. After a mesh of 24 vertices, the next one's index 0 becomes 24.
            const uint32_t base = static_cast<uint32_t>(out.vertices.size());
            for (size_t v = 0; v < mesh->vertices.size(); ++v) {
                out.vertices.push_back(model.MultiplyPoint(mesh->vertices[v]));
                // Missing normals point up and missing texture coordinates are zero, so the three
                // vertex arrays stay the same length.
                const Vec3 n = v < mesh->normals.size() ? mesh->normals[v] : Vec3::Up();
                out.normals.push_back(Vec3{nm[0] * n.x + nm[3] * n.y + nm[6] * n.z,
                                           nm[1] * n.x + nm[4] * n.y + nm[7] * n.z,
                                           nm[2] * n.x + nm[5] * n.y + nm[8] * n.z}
                                          .Normalized());
                out.uv.push_back(v < mesh->uv.size() ? mesh->uv[v] : Vec2{});
            }
            // Keeps a submesh range that runs past the index array from reading outside it.
            const uint32_t end = std::min<uint32_t>(sm.firstIndex + sm.indexCount,
                                                    static_cast<uint32_t>(mesh->indices.size()));
            for (uint32_t k = sm.firstIndex; k < end; ++k)
                out.indices.push_back(base + mesh->indices[k]);
        }
    }
    // Done once all the meshes are in; culling uses these bounds, already in world space.
    for (StaticBatch& b : staticBatches_) {
        b.mesh->RecalculateBounds();
        b.mesh->MarkChanged();
        b.bounds = b.mesh->bounds();
    }
}

// Fills one camera's pass from top to bottom. The order matters: matrices and frustum first, then
// lights, then the shadow matrix, then the draws that use all of these, and sorting at the end.
void Renderer::BuildPass(const Camera& cam, int width, int height) {
    CameraPass& pass = NextPass();
    const ViewRect& r = cam.rect;
    // The camera's rect is in fractions of the target: x = 0.5 on a width of 1280 gives 640. The
    // sizes are kept to at least one pixel, so the aspect ratio is not a division by zero.
    pass.viewportX = static_cast<int>(std::lround(std::clamp(r.x, 0.0f, 1.0f) * static_cast<float>(width)));
    pass.viewportY = static_cast<int>(std::lround(std::clamp(r.y, 0.0f, 1.0f) * static_cast<float>(height)));
    pass.viewportWidth = std::max(1, static_cast<int>(std::lround(r.width * static_cast<float>(width))));
    pass.viewportHeight = std::max(1, static_cast<int>(std::lround(r.height * static_cast<float>(height))));
    float aspect = static_cast<float>(pass.viewportWidth) / static_cast<float>(pass.viewportHeight);
    pass.view = cam.worldToCameraMatrix();
    pass.projection = cam.ProjectionMatrix(aspect);
    pass.clearColor =
        cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox;
    pass.settings = settings;
    // Sky, fog and shadows belong to cameras that clear to the skybox; overlay cameras with other
    // flags go without them.
    const bool worldView = cam.clearFlags == CameraClearFlags::Skybox;
    pass.drawSky = worldView && settings.sky.enabled;
    pass.fog = worldView && settings.fog.enabled;
    // A camera that clears nothing also keeps the depth of the cameras before it, so its geometry
    // can be hidden by theirs.
    pass.clearDepth = cam.clearFlags != CameraClearFlags::Nothing;
    pass.background = cam.backgroundColor;
    pass.ambient = ambientLight;
    // Grading is optional; without the component the pass keeps its default.
    if (const ColorGrading* grading = cam.GetComponent<ColorGrading>())
        pass.grade = grading->EffectiveMatrix();
    const Transform& ct = cam.transform();
    Vec3 camPos = ct.position();
    Quat camRot = ct.rotation();
    Vec3 forward = camRot * Vec3::Forward();
    pass.position = camPos;
    // Projection times view takes world points to clip space, so the planes come out in world
    // space, like the bounds tested against them.
    auto planes = FrustumPlanes(pass.projection * pass.view);
    // Pixels covered by one world unit at distance 1 (perspective) or anywhere (orthographic).
    float pixelsPerUnitAt1 =
        static_cast<float>(pass.viewportHeight) * 0.5f /
        (cam.orthographic ? cam.orthographicSize : std::tan(cam.fieldOfView * kDeg2Rad * 0.5f));
    // The layer is masked to 0..31 to keep the shift within the bits of the mask.
    auto inMask = [&](const Component& c) {
        return (cam.cullingMask & (1 << (c.gameObject().layer() & 31))) != 0;
    };

    // Lights: every directional one, then the point lights that reach nearest to the camera.
    std::vector<std::pair<float, const Light*>>& points = pointLights_;
    points.clear();
    const Light* shadowCaster = nullptr;
    const Light* firstSun = nullptr;
    const bool shadowed = worldView && settings.shadows.enabled && settings.shadows.mapSize > 0;
    for (const Light* l : lights_) {
        if (!inMask(*l)) continue;
        if (l->type == LightType::Directional) {
            // sunLight is an index into pass.lights, negative until the first directional light in
            // the mask is found.
            if (pass.sunLight < 0) {
                pass.sunLight = static_cast<int>(pass.lights.size());
                firstSun = l;
            }
            // The first light marked to cast gets the one map. Its index is the size before the
            // push below, the place it is about to take.
            if (l->shadows && !shadowCaster && shadowed) {
                shadowCaster = l;
                pass.shadowLight = static_cast<int>(pass.lights.size());
            }
            pass.lights.push_back(
                {LightType::Directional, {}, l->transform().forward(), l->color, l->intensity, 0});
        } else {
            // The key is the distance to the edge of the light's reach. One 30 away with range 25
            // scores 5 and ranks before one 12 away with range 3, which scores 9; it is negative
            // when the camera stands within the range.
            points.push_back({Vec3::Distance(l->transform().position(), camPos) - l->range, l});
        }
    }
    if (!shadowCaster && firstSun && shadowed && settings.shadows.firstSunCasts) {
        shadowCaster = firstSun;
        pass.shadowLight = pass.sunLight;
    }
    StableSort(points, pointLightBuffer_, [](const auto& a, const auto& b) { return a.first < b.first; });
    // Point lights beyond the limit are left out of the pass altogether.
    for (size_t i = 0; i < points.size() && i < static_cast<size_t>(Light::kMaxPointLights); ++i) {
        const Light* l = points[i].second;
        pass.lights.push_back(
            {LightType::Point, l->transform().position(), {}, l->color, l->intensity, l->range});
    }

    // The shadow map covers a box around what the camera sees up to the shadow distance, seen from the
    // light; its centre moves in whole texels so edges do not crawl as the camera moves.
    std::array<Plane, 6> shadowPlanes{};
    if (shadowCaster) {
        // The box is centred one radius ahead of the camera, so a distance of 40 gives a radius of
        // 20 and cover from the camera to 40 ahead. The minimum of 1 keeps the texel size and the
        // projection from collapsing.
        const float radius = std::max(1.0f, settings.shadows.distance * 0.5f);
        const Vec3 dir = shadowCaster->transform().forward();
        // For a light shining nearly straight up or down the up axis would be almost parallel to
        // its direction and give no usable rotation, so forward takes its place.
        const Quat rot = Quat::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
        const Quat inv = rot.Inverse();
        // The centre in the light's own axes, where x and y run along the map and z along the
        // light.
        Vec3 centre = inv * (camPos + forward * radius);
        // With a radius of 20 and 1024 texels a side, a texel is about 0.039 units. Depth needs no
        // snapping, as moving along z does not shift anything across the map.
        const float texel = 2.0f * radius / static_cast<float>(settings.shadows.mapSize);
        centre.x = std::floor(centre.x / texel) * texel;
        centre.y = std::floor(centre.y / texel) * texel;
        // Casters up to this far behind the box still throw their shadow into it.
        const float behind = radius + 60.0f;
        // The rotation into light space, then a shift that puts the box's centre at depth
        // `behind`. For a radius of 20 that is 80, so the box spans 60 to 100 and the depth range
        // runs from 0 to 100.
        Mat4 view = Mat4::TRS(Vec3{}, inv, Vec3::One());
        view.At(0, 3) = -centre.x;
        view.At(1, 3) = -centre.y;
        view.At(2, 3) = -centre.z + behind;
        ChooseShadowMap(cam, pass,
                        Mat4::Orthographic(-radius, radius, -radius, radius, 0.0f, behind + radius) * view,
                        centre, dir, radius);
        // Taken from the matrix the pass ended up with, which may be an older one, so this has to
        // follow ChooseShadowMap.
        shadowPlanes = FrustumPlanes(pass.shadowViewProj);
    }
    // Copies what a depth drawing needs and leaves out lights and sorting. Call it before the item
    // is moved into a draw list, which empties its mesh pointer.
    auto addCaster = [&](const DrawItem& item) {
        DrawItem& c = pass.shadowCasters.emplace_back();
        c.kind = DrawKind::Mesh;
        c.mesh = item.mesh;
        c.subMesh = item.subMesh;
        c.model = item.model;
        c.material = item.material;
        c.lit = false;
    };

    // Lit draws take the lights that reach their bounds: per-vertex lighting is the software rasteriser's
    // serial part.
    auto pickLights = [&](DrawItem& item, const MeshBounds& wb) {
        // Goes through the pass's lights in order, so directional lights and the point lights
        // ranked first fill the slots when there are more than fit.
        for (size_t li = 0; li < pass.lights.size() && item.lightCount < DrawItem::kMaxLights; ++li) {
            const DrawLight& l = pass.lights[li];
            // Treats the bounds as a sphere: with range 10 and extents of length 3, a light 12
            // away is taken and one 14 away is skipped.
            if (l.type == LightType::Point &&
                Vec3::Distance(l.position, wb.center) > l.range + wb.extents.Length())
                continue;
            item.lights[item.lightCount++] = static_cast<uint8_t>(li);
        }
    };

    // Static batches.
    for (const StaticBatch& batch : staticBatches_) {
        if ((cam.cullingMask & (1 << (batch.layer & 31))) == 0) continue;
        // Seen and casting are separate questions: an object outside the view can still throw its
        // shadow into it, and then goes to the casters alone.
        const bool seen = Visible(planes, batch.bounds);
        const bool casts =
            shadowCaster && !batch.material->transparent() && Visible(shadowPlanes, batch.bounds);
        if (!seen && !casts) continue;
        const Material* m = batch.material.get();
        // No model matrix is set, because the batch's vertices are already in world space.
        DrawItem item;
        item.kind = DrawKind::Mesh;
        item.mesh = batch.mesh;
        item.material = m;
        item.texture = m->mainTexture;
        item.textureMode = m->mainTexture ? TextureMode::Color : TextureMode::None;
        item.blend = m->blend;
        item.lit = !m->unlit;
        item.sortDepth = Vec3::Dot(batch.bounds.center - camPos, forward);
        if (casts) addCaster(item);
        if (!seen) continue;
        if (item.lit) pickLights(item, batch.bounds);
        list_.stats.triangles += batch.mesh->triangleCount();
        (m->transparent() ? pass.blended : pass.opaque).push_back(std::move(item));
        ++list_.stats.meshDraws;
    }

    // Meshes.
    for (const MeshRenderer* mr : meshes_) {
        const auto& mesh = mr->mesh();
        // Batched renderers were drawn above through their batches and would appear twice.
        if (!mesh || mesh->indices.empty() || !inMask(*mr) || Batched(*mr)) continue;
        Mat4 model = mr->transform().localToWorldMatrix();
        MeshBounds wb = TransformBounds(mesh->bounds(), model);
        // Depth along the view direction, not the straight distance; it is also the sort key.
        float depth = Vec3::Dot(wb.center - camPos, forward);
        // With 1080 pixels and a 60 degree field of view, a unit at distance 1 covers about 935
        // pixels, so a radius of 1 at depth 50 covers about 19. The near plane as a lower limit
        // keeps objects beside or behind the camera from dividing by zero or turning negative.
        float radiusPx = wb.extents.Length() * pixelsPerUnitAt1 / std::max(depth, cam.nearClipPlane);
        // Without perspective, size on screen does not depend on depth.
        if (cam.orthographic) radiusPx = wb.extents.Length() * pixelsPerUnitAt1;
        // Specks too small to read are skipped at the lower quality levels.
        const bool seen = radiusPx >= settings.minScreenRadius && Visible(planes, wb);
        const bool casts = shadowCaster && mr->castShadows && Visible(shadowPlanes, wb);
        if (!seen && !casts) continue;
        // Small, far round primitives draw from coarser meshes: vertices are the serial cost of a software
        // rasteriser, and a sphere 20 pixels across looks the same with 8 segments as with 20. The
        // coarsest level is for specks a few pixels across (sooner at the lower quality levels).
        std::shared_ptr<const Mesh> drawn = mesh;
        PrimitiveType round{};
        if (Mesh::PrimitiveLevel(mesh.get(), round) >= 0) {
            // A larger lodScale makes the mesh count as smaller, so it steps down sooner; the
            // lower limit avoids a division by zero.
            const float px = radiusPx / std::max(0.01f, settings.lodScale);
            // One radius for each step between levels, so the loop cannot read past the array or
            // go beyond the coarsest level.
            static_assert(std::tuple_size_v<decltype(settings.lodRadii)> == Mesh::kDetailLevels - 1);
            // With the default radii 150, 30, 3, 3: 100 pixels stops at level 1, 20 pixels at
            // level 2, and 3 pixels passes all four and lands on level 4 without using level 3.
            int level = 0;
            while (level < Mesh::kDetailLevels - 1 && px <= settings.lodRadii[static_cast<size_t>(level)])
                ++level;
            drawn = Mesh::Primitive(round, level);
        }
        const auto& mats = mr->materials();
        size_t slots = std::max<size_t>(1, mats.size());
        for (size_t i = 0; i < slots; ++i) {
            const Material* m = i < mats.size() && mats[i] ? mats[i].get() : Material::Default().get();
            DrawItem item;
            item.kind = DrawKind::Mesh;
            item.mesh = drawn;
            // Spare material slots draw the last submesh again. The count is that of the mesh
            // actually drawn, which may be a coarser one.
            item.subMesh = std::min(static_cast<int>(i), drawn->subMeshCount() - 1);
            item.model = model;
            item.material = m;
            item.texture = m->mainTexture;
            item.textureMode = m->mainTexture ? TextureMode::Color : TextureMode::None;
            item.blend = m->blend;
            item.lit = !m->unlit;
            item.sortDepth = depth;
            // Decided per slot, so the opaque parts of a mesh cast while its transparent parts do
            // not. It comes before the check for being seen, so casters out of view are kept.
            if (casts && !m->transparent()) addCaster(item);
            if (!seen) continue;
            if (item.lit) pickLights(item, wb);
            list_.stats.triangles += drawn->GetSubMesh(item.subMesh).indexCount / 3;
            (m->transparent() ? pass.blended : pass.opaque).push_back(std::move(item));
            ++list_.stats.meshDraws;
        }
    }

    // Billboards face one camera, so lines, trails, particles and texts are built afresh for each
    // pass.
    DynamicBuilder dyn(list_, pass, camPos, camRot, ribbonSides_);
    std::vector<Vec3>& pts = ribbonPoints_;
    std::vector<float>& widths = ribbonWidths_;
    std::vector<Color>& colors = ribbonColors_;

    // Lines: width and colour run with the length along the line.
    for (const LineRenderer* lr : lines_) {
        if (lr->positionCount() < 2 || !inMask(*lr)) continue;
        pts.clear();
        for (const Vec3& p : lr->positions())
            pts.push_back(lr->useWorldSpace ? p : lr->transform().TransformPoint(p));
        // The whole length is needed before the loop below can turn distances into fractions.
        float total = 0;
        for (size_t i = 1; i < pts.size(); ++i)
            total += Vec3::Distance(pts[i - 1], pts[i]);
        widths.clear();
        colors.clear();
        // Vertex colours carry the material's tint from here on, as in the trails and particles
        // below.
        Color tint = lr->material ? lr->material->color : Color::White();
        float run = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            if (i > 0) run += Vec3::Distance(pts[i - 1], pts[i]);
            // Points at 0, 1 and 4 along the line get t = 0, 0.25 and 1. A line whose points all
            // coincide gets 0 throughout instead of dividing by zero.
            float t = total > 0 ? run / total : 0;
            widths.push_back(math::LerpUnclamped(lr->startWidth, lr->endWidth, t));
            colors.push_back(Mul(Color::Lerp(lr->startColor, lr->endColor, t), tint));
        }
        dyn.Begin();
        dyn.Ribbon(pts, widths, colors);
        dyn.End(lr->material.get(), BlendMode::Transparent);
    }

    // Trails: from the object back through its samples, fading with their age.
    double now = world_.time().time;
    for (const TrailRenderer* tr : trails_) {
        // A trail time of zero would be the divisor in the fade below, so such trails are skipped.
        if (tr->points().empty() || !inMask(*tr) || tr->time <= 0) continue;
        pts.clear();
        widths.clear();
        colors.clear();
        Color tint = tr->material ? tr->material->color : Color::White();
        // Age 0 takes the start width and colour; samples at or past the trail's time are clamped
        // to the end values.
        auto add = [&](const Vec3& p, float age) {
            float t = std::clamp(age / tr->time, 0.0f, 1.0f);
            pts.push_back(p);
            widths.push_back(math::LerpUnclamped(tr->startWidth, tr->endWidth, t));
            colors.push_back(Mul(Color::Lerp(tr->startColor, tr->endColor, t), tint));
        };
        Vec3 head = tr->transform().position();
        // The head joins the ribbon to the object between samples. It is left out when the newest
        // sample is already there, since two equal points would make a segment without length.
        if (Vec3::Distance(head, tr->points().back().position) > 1e-4f) add(head, 0);
        // Newest sample first, so the ribbon runs from the object backwards. The age is subtracted
        // in double and then narrowed, which keeps it exact enough late in a long game.
        for (auto it = tr->points().rbegin(); it != tr->points().rend(); ++it)
            add(it->position, static_cast<float>(now - it->born));
        dyn.Begin();
        dyn.Ribbon(pts, widths, colors);
        dyn.End(tr->material.get(), BlendMode::Transparent);
    }

    // Particles: one draw per system, each particle a quad facing the camera.
    for (const ParticleSystem* ps : particles_) {
        if (ps->particleCount() == 0 || !inMask(*ps)) continue;
        const Material* mat = ps->material ? ps->material.get() : DefaultParticleMaterial().get();
        Color tint = mat->color;
        bool local = ps->simulationSpace == ParticleSpace::Local;
        // Local particles follow the system's transform now; world ones stay where they were
        // simulated, and the matrix goes unused.
        Mat4 toWorld = local ? ps->transform().localToWorldMatrix() : Mat4{};
        dyn.Begin();
        for (const ParticleSystem::Particle& p : ps->particles()) {
            Vec3 c = local ? toWorld.MultiplyPoint(p.position) : p.position;
            float half = ps->ParticleSize(p) * 0.5f;
            Color col = Mul(ps->ParticleColor(p), tint);
            Vec3 rx = dyn.right(), uy = dyn.up();
            // Turns the quad's axes about the view direction: at 90 degrees right becomes up and
            // up becomes minus right. Unrotated particles skip the sine and cosine.
            if (p.rotation != 0) {
                float a = p.rotation * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
                rx = dyn.right() * cs + dyn.up() * sn;
                uy = dyn.up() * cs - dyn.right() * sn;
            }
            rx *= half;
            uy *= half;
            dyn.Quad(c - rx - uy, c - rx + uy, c + rx + uy, c + rx - uy, col, col, col, col);
        }
        list_.stats.particles += ps->particleCount();
        // The soft spot is passed just when the material has no texture, so a custom material
        // without one still gives round particles.
        dyn.End(mat, BlendMode::Additive, mat->mainTexture ? nullptr : SoftParticleTexture());
    }

    // World texts.
    Font* font = texts_.empty() ? nullptr : Font::Default();
    std::vector<GlyphQuad>& glyphs = glyphs_;
    std::vector<std::string_view>& lines = textLines_;
    for (const TextMesh* tm : texts_) {
        if (!font || tm->text.empty() || !inMask(*tm)) continue;
        const Transform& t = tm->transform();
        Vec3 scale = t.lossyScale();
        float unit = tm->characterSize * std::fabs(scale.y) / font->LineHeight(1.0f);
        // A billboard takes the camera's axes, other texts the object's own.
        Vec3 rx = tm->billboard ? dyn.right() : t.right();
        Vec3 uy = tm->billboard ? dyn.up() : t.up();
        // The lines are views into the component's text and are used up before the next text
        // reuses the vector.
        Font::SplitLines(tm->text, lines);
        float lineH = font->LineHeight(1.0f) * tm->lineSpacing;
        float blockH = lineH * static_cast<float>(lines.size());
        float blockW = 0;
        for (std::string_view l : lines)
            blockW = std::max(blockW, font->MeasureWidth(l, 1.0f));
        // Anchors count row by row, three to a row: 5 is column 2 of row 1, so ax is the full
        // width and ay half the height.
        int a = static_cast<int>(tm->anchor);
        float ax = (a % 3) * 0.5f * blockW;           // left, centre, right
        float ay = (1.0f - (a / 3) * 0.5f) * blockH;  // upper, middle, lower: distance from the block bottom
        glyphs.clear();
        for (size_t i = 0; i < lines.size(); ++i) {
            float w = font->MeasureWidth(lines[i], 1.0f);
            // Alignment places each line within the block's width, independently of the anchor,
            // which places the whole block.
            float x = tm->alignment == TextMeshAlignment::Left     ? 0
                      : tm->alignment == TextMeshAlignment::Center ? (blockW - w) * 0.5f
                                                                   : blockW - w;
            // Heights are measured up from the bottom of the block, so the first line has the
            // highest baseline.
            float baseline = blockH - lineH * static_cast<float>(i) - font->Ascent(1.0f);
            font->LayoutLine(lines[i], 1.0f, x, baseline, glyphs);
        }
        Vec3 origin = t.position();
        // Subtracting the anchor puts that point of the block exactly on the object's position.
        auto at = [&](float x, float y) { return origin + rx * ((x - ax) * unit) + uy * ((y - ay) * unit); };
        dyn.Begin();
        for (const GlyphQuad& g : glyphs)
            dyn.Quad(at(g.x0, g.y0), at(g.x0, g.y1), at(g.x1, g.y1), at(g.x1, g.y0), tm->color, tm->color,
                     tm->color, tm->color, {g.u0, g.v0}, {g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0});
        // Texts have no material; the blend and the font's atlas come from the fallbacks, and the
        // colour from the vertices.
        dyn.End(nullptr, BlendMode::Transparent, font->atlas());
    }

    // Near to far: hidden surfaces fail the depth test before they are shaded, which is what a software
    // rasteriser spends its time on (state changes cost it little).
    StableSort(pass.opaque, itemBuffer_,
               [](const DrawItem& x, const DrawItem& y) { return x.sortDepth < y.sortDepth; });
    // Far to near, so that nearer surfaces blend over what lies behind them. Between two draws
    // with materials a lower render queue goes first, whatever the depth.
    StableSort(pass.blended, itemBuffer_, [](const DrawItem& x, const DrawItem& y) {
        if (x.material && y.material && x.material->renderQueue != y.material->renderQueue)
            return x.material->renderQueue < y.material->renderQueue;
        return x.sortDepth > y.sortDepth;
    });
}

namespace {

// Lines of `text` broken at '\n' and, when `maxWidth` > 0, at spaces so no line runs wider. A wrapped
// line is the stretch of the text from its first word to its last, so the lines are views into `text`.
void WrapText(const Font& font, std::string_view text, float size, float maxWidth,
              std::vector<std::string_view>& paragraphs, std::vector<std::string_view>& out) {
    out.clear();
    Font::SplitLines(text, paragraphs);
    for (std::string_view para : paragraphs) {
        // A paragraph that fits is taken whole, and so is an empty one, which keeps blank lines.
        if (maxWidth <= 0 || font.MeasureWidth(para, size) <= maxWidth) {
            out.push_back(para);
            continue;
        }
        // The current line is the range from lineStart to lineEnd. For "aa bb cc" with room for
        // five letters it grows to "aa bb", finds "aa bb cc" too wide, puts out "aa bb" and starts
        // again at "cc".
        size_t lineStart = 0, lineEnd = 0;
        size_t i = 0;
        while (i <= para.size()) {
            // The last word ends at the end of the paragraph; i then steps past the size and ends
            // the loop.
            size_t sp = para.find(' ', i);
            if (sp == std::string_view::npos) sp = para.size();
            const bool lineEmpty = lineEnd == lineStart;
            // An empty line starts at the word; a longer one runs on to the word's end.
            std::string_view candidate =
                lineEmpty ? para.substr(i, sp - i) : para.substr(lineStart, sp - lineStart);
            // A line is broken only if it already holds something, so a single word wider than the
            // limit stays whole on a line of its own.
            if (!lineEmpty && font.MeasureWidth(candidate, size) > maxWidth) {
                out.push_back(para.substr(lineStart, lineEnd - lineStart));
                lineStart = i;
            } else if (lineEmpty) {
                lineStart = i;
            }
            lineEnd = sp;
            i = sp + 1;
        }
        // The loop puts out a line when the next word overflows, so the last one is still pending
        // here.
        out.push_back(para.substr(lineStart, lineEnd - lineStart));
    }
}

}  // namespace

// Keeps the first `maxLines` of `wrapped_`; when some are dropped the last kept one loses words (then
// letters) until it fits `maxWidth` with "..." after it.
void Renderer::TruncateLines(const Font& font, float size, int maxLines, float maxWidth) {
    // maxLines must be at least 1, or there would be no last line to shorten; the caller sees to
    // that. When nothing is dropped the lines stay as they are, even if one is too wide.
    if (wrapped_.size() <= static_cast<size_t>(maxLines)) return;
    wrapped_.resize(static_cast<size_t>(maxLines));
    std::string_view last = wrapped_.back();
    constexpr std::string_view kDots = "...";
    shortened_.assign(last).append(kDots);
    // Ends at the latest when no text is left, so a very narrow box still gets the bare dots.
    while (!last.empty() && font.MeasureWidth(shortened_, size) > maxWidth) {
        // Cuts at the last space, so "one two" becomes "one..."; with no space left, or just a
        // leading one, it takes off the last character. `last` views the original text, so
        // rewriting shortened_ does not disturb it.
        const size_t space = last.find_last_of(' ');
        last = space == std::string_view::npos || space == 0 ? last.substr(0, last.size() - 1)
                                                             : last.substr(0, space);
        shortened_.assign(last).append(kDots);
    }
    // The last line now points into shortened_, so the lines must be laid out before the next call
    // changes it.
    wrapped_.back() = shortened_;
}

namespace {

// Takes the sine and cosine ready made, so a command with many vertices computes them once. With
// cs = 0 and sn = 1, the point one to the right of the pivot moves to one above it in y-up
// coordinates.
Vec2 Rotate(Vec2 p, Vec2 pivot, float cs, float sn) {
    Vec2 d = p - pivot;
    return {pivot.x + d.x * cs - d.y * sn, pivot.y + d.x * sn + d.y * cs};
}

}  // namespace

// Turns the UI's commands into vertices and merges neighbours. A command joins the last batch or
// starts a new one, which keeps the painting order the UI relies on, as it draws without a depth
// test.
void Renderer::BuildUi() {
    const ui::UiDrawList* ui = uiSource_.list ? uiSource_.list() : nullptr;
    if (!ui) return;
    std::vector<ui::UiVertex>& tris = uiTriangles_;
    Font* font = nullptr;
    // Remembers that the font was asked for, so a failed attempt is not repeated for each text of
    // the frame.
    bool fontTried = false;
    auto& verts = list_.vertices;
    constexpr float kLargePlainArea = 128.0f * 128.0f;
    // Whether the last batch holds a large plain quad; such a batch must not take on a texture.
    bool batchHasLargePlain = false;
    // At most one batch per command: a frame that batches less than any before allocates nothing.
    list_.ui.reserve(ui->commands.size());

    for (const ui::UiDrawCommand& cmd : ui->commands) {
        DrawItem item;
        item.kind = DrawKind::Dynamic;
        item.blend = BlendMode::Transparent;
        item.lit = false;
        item.depthTest = false;
        if (cmd.clipped) {
            ui::UiRect c = cmd.clip;
            // An empty clip hides everything, so the command is skipped before any vertices are
            // added.
            if (c.width <= 0 || c.height <= 0) continue;
            item.scissor = true;
            // Rounds outwards to whole pixels so partly covered ones are kept: x = 10.4 with width
            // 5.2 ends at 15.6 and gives a scissor from 10 to 16.
            item.scissorX = static_cast<int>(std::floor(c.x));
            item.scissorY = static_cast<int>(std::floor(c.y));
            item.scissorWidth = static_cast<int>(std::ceil(c.xMax())) - item.scissorX;
            item.scissorHeight = static_cast<int>(std::ceil(c.yMax())) - item.scissorY;
        }
        uint32_t first = static_cast<uint32_t>(verts.size());
        float cs = 1, sn = 0;
        if (cmd.rotation != 0) {
            cs = std::cos(cmd.rotation * kDeg2Rad);
            sn = std::sin(cmd.rotation * kDeg2Rad);
        }
        // Rotation and colour are applied here, after layout, which is why cached glyphs can be
        // reused while a text turns or fades.
        auto push = [&](Vec2 p, Vec2 uv) {
            if (cmd.rotation != 0) p = Rotate(p, cmd.pivot, cs, sn);
            verts.push_back({{p.x, p.y, 0}, uv, cmd.color});
        };

        if (cmd.kind == ui::UiDrawCommand::Kind::Quad) {
            const auto& tex = cmd.sprite ? cmd.sprite->texture : nullptr;
            tris.clear();
            // The UI can supply its own triangles for a quad; without that hook the rect is drawn
            // as two triangles over the full texture.
            if (uiSource_.triangulate) {
                uiSource_.triangulate(cmd, tris);
            } else {
                const ui::UiRect& r = cmd.rect;
                ui::UiVertex a{{r.x, r.y}, {0, 0}}, b{{r.x, r.yMax()}, {0, 1}},
                    c{{r.xMax(), r.yMax()}, {1, 1}}, d{{r.xMax(), r.y}, {1, 0}};
                tris = {a, b, c, a, c, d};
            }
            // Coordinates of -1 mark a vertex as untextured, which lets a plain quad share a batch
            // with a texture.
            for (const ui::UiVertex& v : tris)
                push(v.position, tex ? v.uv : Vec2{-1, -1});
            item.texture = tex;
        } else {
            if (!fontTried) {
                font = Font::Default();
                fontTried = true;
            }
            // Leaves before pushing vertices, so the array stays contiguous for the next merge.
            if (!font || cmd.text.empty()) continue;
            for (const GlyphQuad& g : TextLayoutFor(*font, cmd)) {
                push({g.x0, g.y0}, {g.u0, g.v0});
                push({g.x0, g.y1}, {g.u0, g.v1});
                push({g.x1, g.y1}, {g.u1, g.v1});
                push({g.x0, g.y0}, {g.u0, g.v0});
                push({g.x1, g.y1}, {g.u1, g.v1});
                push({g.x1, g.y0}, {g.u1, g.v0});
            }
            item.texture = font->atlas();
        }
        item.firstVertex = first;
        item.vertexCount = static_cast<uint32_t>(verts.size()) - first;
        if (item.vertexCount == 0) continue;
        item.textureMode = item.texture ? TextureMode::Color : TextureMode::None;

        // Batch with the previous command when the GPU state is the same. Small plain quads ride along in
        // textured batches (their texture lookup is skipped per vertex); large ones stay in plain batches,
        // where a software rasteriser fills them without sampling.
        bool largePlain = !item.texture && cmd.rect.width * cmd.rect.height > kLargePlainArea;
        if (!list_.ui.empty()) {
            DrawItem& prev = list_.ui.back();
            // The scissor applies to a whole batch, so both must be clipped alike: either not at
            // all or to the same pixels.
            bool sameClip =
                prev.scissor == item.scissor &&
                (!item.scissor ||
                 (prev.scissorX == item.scissorX && prev.scissorY == item.scissorY &&
                  prev.scissorWidth == item.scissorWidth && prev.scissorHeight == item.scissorHeight));
            // Three ways to fit: the same texture, a small plain quad joining whatever is there,
            // or a textured command joining a plain batch of small quads. A small panel followed
            // by text becomes one batch, while a large panel followed by text becomes two.
            bool textureFits = prev.texture == item.texture || (!item.texture && !largePlain) ||
                               (!prev.texture && !batchHasLargePlain);
            // A batch is one range of vertices, so the new ones must follow directly after it.
            if (sameClip && textureFits && prev.firstVertex + prev.vertexCount == item.firstVertex) {
                prev.vertexCount += item.vertexCount;
                // The plain batch takes over the newcomer's texture; the vertices already in it
                // keep their untextured mark.
                if (!prev.texture && item.texture) {
                    prev.texture = item.texture;
                    prev.textureMode = TextureMode::Color;
                }
                batchHasLargePlain = batchHasLargePlain || largePlain;
                continue;
            }
        }
        // The new batch starts with its own first command's state.
        batchHasLargePlain = largePlain;
        list_.ui.push_back(std::move(item));
    }
    list_.stats.uiDraws = static_cast<int>(list_.ui.size());
    // Now and then, forget the layouts of texts that are no longer drawn.
    if (++uiBuilds_ % 600 == 0)
        std::erase_if(textLayouts_, [&](const auto& kv) { return uiBuilds_ - kv.second.lastUsed > 600; });
}

// Returns the glyphs of a text, laid out again when its wording, size, rect, alignment or
// truncation changed. Entries are found by the UI object's id, and the reference is good for the
// caller's loop, before another layout for the same id replaces it.
const std::vector<GlyphQuad>& Renderer::TextLayoutFor(const Font& font, const ui::UiDrawCommand& cmd) {
    TextLayout& layout = textLayouts_[cmd.objectId];
    // Marked on hits as well, or texts that do not change would be forgotten by BuildUi's
    // clean-up.
    layout.lastUsed = uiBuilds_;
    const ui::UiRect& r = cmd.rect;
    // Compared exactly, so the slightest move or resize lays the text out again; glyph positions
    // are absolute, not relative to the rect.
    const float rect[4] = {r.x, r.y, r.width, r.height};
    const int alignment = static_cast<int>(cmd.alignment);
    if (layout.valid && layout.text == cmd.text && layout.fontSize == cmd.fontSize &&
        std::equal(rect, rect + 4, layout.rect) && layout.alignment == alignment &&
        layout.truncate == cmd.truncate)
        return layout.glyphs;
    layout.valid = true;
    // Keeps a copy of the text to compare with the next frame's.
    layout.text.assign(cmd.text);
    layout.fontSize = cmd.fontSize;
    std::copy(rect, rect + 4, layout.rect);
    layout.alignment = alignment;
    layout.truncate = cmd.truncate;
    layout.glyphs.clear();
    // Sizes of zero or less are raised to 1, which keeps the line height usable as a divisor
    // below.
    float size = static_cast<float>(std::max(1, cmd.fontSize));
    WrapText(font, cmd.text, size, cmd.rect.width, textLines_, wrapped_);
    float lineH = font.LineHeight(size);
    // The height decides how many whole lines fit: 50 with lines of 20 gives 2. At least one is
    // kept, even in a box lower than a line.
    if (cmd.truncate) TruncateLines(font, size, std::max(1, static_cast<int>(r.height / lineH)), r.width);
    float blockH = lineH * static_cast<float>(wrapped_.size());
    // Alignments count row by row, three to a row, so 5 is the right column of the middle row.
    int col = alignment % 3, row = alignment / 3;
    // The top edge of the text block, with y growing upwards. In a rect from 0 to 100 with a block
    // of 40, the top row gives 100, the middle row 70, so the block spans 30 to 70, and the bottom
    // row 40.
    float top = row == 0 ? r.yMax() : row == 1 ? r.y + (r.height + blockH) * 0.5f : r.y + blockH;
    for (size_t i = 0; i < wrapped_.size(); ++i) {
        float w = font.MeasureWidth(wrapped_[i], size);
        // Lines are placed one by one by their own width, so centred and right-aligned text has a
        // ragged left edge.
        float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.xMax() - w;
        float baseline = top - font.Ascent(size) - lineH * static_cast<float>(i);
        // Whole pixels keep small text crisp.
        font.LayoutLine(wrapped_[i], size, std::round(x), std::round(baseline), layout.glyphs);
    }
    return layout.glyphs;
}

}  // namespace bulwark
