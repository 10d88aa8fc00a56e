/*
 * Turns collider settings into Bullet shapes and tells the physics world when they change. A
 * collider registers itself on enable and unregisters on disable; in between, a setter stores its
 * new value and, through ShapeChanged(), marks the shape as out of date instead of rebuilding it.
 * CreateShape() makes a new shape from the current fields and the scale it is given, without the
 * centre offset. bounds() reads the live shape while it is current and otherwise works from
 * LocalExtents(), so both must describe the same volume.
 */
#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace bulwark {

using physics_detail::ToBt;

namespace {

// Floor for half sizes and radii, so that a zero size or scale still gives Bullet a shape with
// some volume.
constexpr float kMinSize = 1e-4f;

Vec3 AbsScale(const Vec3& s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}
float MaxOf(const Vec3& s) {
    return std::max({s.x, s.y, s.z});
}

// A concave mesh that owns its triangles (Bullet's shape only points at them).
class OwnedMeshShape final : public btBvhTriangleMeshShape {
public:
    // The base constructor builds the mesh tree at once, so every triangle must be in the mesh
    // before this runs. Moving the pointer afterwards leaves the mesh at the same address.
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true, true), mesh_(std::move(mesh)) {}

private:
    std::unique_ptr<btTriangleMesh> mesh_;
};

}  // namespace

// ---------------------------------------------------------------- Collider

Collider::~Collider() {
    // The derived part is already destroyed here, so Release must not reach CreateShape or
    // LocalExtents, which are pure virtual at this level.
    if (world_) world_->Release(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Of(world()).Register(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    // Passes true, unlike ShapeChanged(): a trigger is a volume of its own while a solid may be
    // part of a body's compound, so the collider's role changes as well.
    if (world_) world_->ColliderChanged(*this, true);
}

void Collider::SetCenter(const Vec3& center) {
    if (center_ == center) return;
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world_) world_->ColliderChanged(*this, false);
}

// The search starts at the collider's own object and goes up; a disabled Rigidbody is passed over
// and the next ancestor is tried.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->enabled()) return rb;
    return nullptr;
}

bool Collider::isInWorld() const {
    return slot_ && slot_->registered;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    const Vec3 scale = AbsScale(t.lossyScale());
    const Vec3 centerWorld = t.TransformPoint(center_);
    const Quat rotation = t.rotation();
    // A dirty shape still has its old dimensions, so the box is computed from the fields until the
    // shape is rebuilt.
    if (slot_ && slot_->shape && !slot_->shapeDirty) {
        btVector3 lo, hi;
        slot_->shape->getAabb(btTransform(ToBt(rotation), ToBt(centerWorld)), lo, hi);
        const Vec3 min = physics_detail::FromBt(lo), max = physics_detail::FromBt(hi);
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    // Box of the rotated local extents.
    const Vec3 e = Vec3::Scale(LocalExtents(), scale);
    // Summing the absolute parts of the rotated half axes gives the enclosing box: half sizes of 1
    // turned 45 degrees about y give 0.707 + 0.707 = 1.414 along x and z.
    const Vec3 ax = rotation * Vec3{e.x, 0, 0}, ay = rotation * Vec3{0, e.y, 0},
               az = rotation * Vec3{0, 0, e.z};
    const Vec3 ext{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                   std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                   std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    return {centerWorld, ext};
}

// ---------------------------------------------------------------- shapes

void BoxCollider::SetSize(const Vec3& size) {
    if (size_ == size) return;
    size_ = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& scale) const {
    const Vec3 s = Vec3::Scale(AbsScale(size_), AbsScale(scale));
    const btVector3 half(std::max(s.x * 0.5f, kMinSize), std::max(s.y * 0.5f, kMinSize),
                         std::max(s.z * 0.5f, kMinSize));
    auto box = std::make_unique<btBoxShape>(half);
    // The margin lies inside the box; keep it smaller than thin boxes.
    const btScalar smallest = std::min({half.x(), half.y(), half.z()});
    // A box 0.02 thick has a smallest half size of 0.01, so its margin is 0.005 instead of 0.04.
    box->setMargin(std::min<btScalar>(0.04f, smallest * 0.5f));
    return box;
}

void SphereCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vec3& scale) const {
    // A sphere cannot be stretched, so the largest axis scale sets its radius.
    return std::make_unique<btSphereShape>(std::max(std::fabs(radius_) * MaxOf(AbsScale(scale)), kMinSize));
}

void CapsuleCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (height_ == height) return;
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // Clamping comes before the comparison and keeps direction_ valid as a vector index.
    axis = std::clamp(axis, 0, 2);
    if (direction_ == axis) return;
    direction_ = axis;
    ShapeChanged();
}

Vec3 CapsuleCollider::LocalExtents() const {
    const float r = std::fabs(radius_);
    Vec3 e{r, r, r};
    // A height below twice the radius leaves a sphere, as in CreateShape.
    e[direction_] = std::max(r, std::fabs(height_) * 0.5f);
    return e;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vec3& scale) const {
    const Vec3 s = AbsScale(scale);
    const float axisScale = s[direction_];
    const float sideScale = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
    const float r = std::max(std::fabs(radius_) * sideScale, kMinSize);
    // Bullet wants the length between the cap centres, not the total height. Radius 0.5 and height
    // 2 give a cylinder of 1; with a side scale of 2 the radius is 1 and the cylinder 0.
    const float cylinder = std::max(std::fabs(height_) * axisScale - 2.0f * r, 0.0f);
    switch (direction_) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Runs on every call, since the arrays are not compared with the old ones.
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (convex_ == convex) return;
    convex_ = convex;
    ShapeChanged();
}

Vec3 MeshCollider::LocalExtents() const {
    if (vertices_.empty()) return {};
    Vec3 lo = vertices_[0], hi = vertices_[0];
    for (const Vec3& v : vertices_)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], v[i]);
            hi[i] = std::max(hi[i], v[i]);
        }
    // Extents around center(): the mesh's own middle is not the object's origin, so cover both.
    Vec3 e;
    // Vertices from -1 to 3 on an axis give a half size of 3, so the box may be larger than the
    // mesh.
    for (int i = 0; i < 3; ++i)
        e[i] = std::max(std::fabs(lo[i]), std::fabs(hi[i]));
    return e;
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vec3& scale) const {
    const size_t vertexCount = vertices_.size();
    if (convex_) {
        auto hull = std::make_unique<btConvexHullShape>();
        // The hull uses the vertices alone and ignores the indices. The false puts off the bounds
        // update, which recalcLocalAabb() then does once for all points.
        for (const Vec3& v : vertices_)
            hull->addPoint(ToBt(Vec3::Scale(v, scale)), false);
        if (vertexCount == 0) hull->addPoint(btVector3(0, 0, 0), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        return hull;
    }
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    // Written as i + 2 so an empty list cannot wrap around; leftover indices that do not fill a
    // triple are ignored.
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        mesh->addTriangle(ToBt(Vec3::Scale(vertices_[a], scale)), ToBt(Vec3::Scale(vertices_[b], scale)),
                          ToBt(Vec3::Scale(vertices_[c], scale)), false);
    }
    // Bullet's mesh tree needs at least one triangle: an empty mesh is an empty compound.
    if (mesh->getNumTriangles() == 0) return std::make_unique<btCompoundShape>();
    return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

}  // namespace bulwark
