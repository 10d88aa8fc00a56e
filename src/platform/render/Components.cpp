// Registration and small behaviour of the renderer components that need no file of their own.

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"

namespace bulwark {

namespace {

// The component types here pair this in OnEnable with Delist in OnDisable, so a disabled one does
// not stay with the renderer.
template <class T>
void Enlist(T* c) {
    Renderer::Of(c->world()).Add(c);
}

template <class T>
void Delist(T* c) {
    // Looks the renderer up and skips the removal when the world has none.
    if (auto* r = c->world().template GetSystem<Renderer>()) r->Remove(c);
}

}  // namespace

void Light::OnEnable() {
    Enlist(this);
}
void Light::OnDisable() {
    Delist(this);
}

// ---------------------------------------------------------------- mesh renderer

MeshRenderer::MeshRenderer(PrimitiveType primitive, std::shared_ptr<Material> material)
    : mesh_(Mesh::Primitive(primitive)) {
    // A null material adds no slot, so the list stays empty and sharedMaterial falls back to its
    // null pointer.
    if (material) materials_.push_back(std::move(material));
}

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)) {
    if (material) materials_.push_back(std::move(material));
}

void MeshRenderer::SetMaterial(int slot, std::shared_ptr<Material> material) {
    if (slot < 0) return;
    // Growing the list leaves the slots between null: setting slot 2 on a list of one gives three
    // slots, with slot 1 empty.
    if (static_cast<size_t>(slot) >= materials_.size()) materials_.resize(static_cast<size_t>(slot) + 1);
    materials_[static_cast<size_t>(slot)] = std::move(material);
    // The new material may be shared with others, so the next material() call has to clone it
    // before handing it out for changes.
    if (slot == 0) ownsInstance_ = false;
}

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
    static const std::shared_ptr<Material> none;
    return materials_.empty() ? none : materials_[0];
}

// Clones slot 0 on the first call, so changes made through the result stay with this renderer;
// later calls return the same clone. The reference points into the vector, which SetMaterial may
// reallocate.
const std::shared_ptr<Material>& MeshRenderer::material() {
    if (materials_.empty()) materials_.push_back(nullptr);
    if (!ownsInstance_) {
        const auto& base = materials_[0] ? materials_[0] : Material::Default();
        materials_[0] = base->Clone();
        ownsInstance_ = true;
    }
    return materials_[0];
}

MeshBounds MeshRenderer::bounds() const {
    if (!mesh_) return {transform().position(), {}};
    return TransformBounds(mesh_->bounds(), transform().localToWorldMatrix());
}

void MeshRenderer::OnEnable() {
    Enlist(this);
}
void MeshRenderer::SetStatic(bool value) {
    if (value == static_) return;
    static_ = value;
    // A renderer that is off is not enlisted, so its change needs no notice.
    if (isActiveAndEnabled())
        if (auto* r = world().GetSystem<Renderer>()) r->StaticGeometryChanged();
}
void MeshRenderer::OnDisable() {
    Delist(this);
}

// ---------------------------------------------------------------- line renderer

void LineRenderer::SetPosition(int index, const Vec3& position) {
    if (index >= 0 && static_cast<size_t>(index) < positions_.size())
        positions_[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && static_cast<size_t>(index) < positions_.size()
               ? positions_[static_cast<size_t>(index)]
               : Vec3{};
}

void LineRenderer::OnEnable() {
    Enlist(this);
}
void LineRenderer::OnDisable() {
    Delist(this);
}

// ---------------------------------------------------------------- trail renderer

void TrailRenderer::OnEnable() {
    // Samples kept from before the object was disabled would draw a streak from its old place to
    // the new one.
    points_.clear();
    Enlist(this);
}

void TrailRenderer::OnDisable() {
    Delist(this);
}

void TrailRenderer::LateUpdate() {
    Sample(world().time().time);
}

void TrailRenderer::Sample(double now) {
    // Samples are stored oldest first, so expiry stops at the first one still young enough. With
    // time 0.5, a point born at 1.0 is gone by 1.6.
    while (!points_.empty() && now - points_.front().born > static_cast<double>(time))
        points_.pop_front();
    // Tested after the expiry, so a trail that stops emitting still shrinks away.
    if (!emitting) return;
    Vec3 p = transform().position();
    // The renderer draws from the object's current position to these samples.
    if (!points_.empty() && Vec3::Distance(points_.back().position, p) < minVertexDistance) return;
    points_.push_back({p, now});
}

// ---------------------------------------------------------------- text mesh

void TextMesh::OnEnable() {
    Enlist(this);
}
void TextMesh::OnDisable() {
    Delist(this);
}

}  // namespace bulwark
