/*
 * Turns local position, rotation and scale into world values and back, and edits the links between
 * parents and children. The world setters convert their argument into the parent's frame and store
 * it through a local setter, which counts the change and marks the cached matrices of the subtree
 * dirty. A dirty matrix is rebuilt on its next read, parent first. Reparenting also hands the
 * object to its world, which updates the active state.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/World.h"

namespace bulwark {

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->localToWorldMatrix().MultiplyPoint(localPosition_);
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_)
        q = p->localRotation_ * q;
    return q;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_)
        s = Vec3::Scale(p->localScale_, s);
    return s;
}

Mat4 Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        // The parent's matrix times the local one, the same product as an uncached walk gives.
        Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
        localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return localToWorld_;
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    // Avoids a general inverse for the common unscaled case.
    Vec3 s = lossyScale();
    Vec3 local = rotation().Inverse() * (p - position());
    // An axis with zero scale gives 0 instead of dividing. With a scale of 2, an offset of 6 along
    // an axis comes back as 3.
    return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

void Transform::SetPosition(const Vec3& p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    SetLocalPosition(parent_->InverseTransformPoint(p));
}

void Transform::SetRotation(const Quat& q) {
    if (!parent_) {
        SetLocalRotation(q);
        return;
    }
    // World rotation is parent times local, so the parent's inverse on the left isolates the local
    // part.
    SetLocalRotation(parent_->rotation().Inverse() * q);
}

void Transform::Translate(const Vec3& d, Space space) {
    SetPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::Rotate(const Vec3& e, Space space) {
    Quat r = Quat::Euler(e);
    // Multiplying on the right turns about the transform's own axes; the world case multiplies on
    // the left.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
    Quat r = Quat::AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    Vec3 d = worldPoint - position();
    // Closer than 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (d.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // no cycles
    // Read while the old parent is still linked; after the relink these calls would give the new
    // pose.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    MarkWorldDirty();
    ++hierarchyChanges_;
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        // A world scale of 2 under a parent scale of 4 needs a local scale of 0.5. A zero parent
        // axis takes the old world value undivided.
        SetLocalScale(
            {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
    }
    Touch();
    GameObject& go = gameObject();
    // An object still being built gets its active state from EndConstruction instead.
    if (go.constructed_)
        go.world().RefreshActive(go, parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
    size_t slash = name.find('/');
    // Without a slash the head is the whole name. For "a/b", the children named "a" are tried in
    // turn until one holds "b".
    std::string_view head = name.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject().IsDestroyed() || c->gameObject().name() != head) continue;
        if (slash == std::string_view::npos) return c;
        if (Transform* deeper = c->Find(name.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after the removal: among four children the largest index is 3, which is where the 1
    // << 30 of SetAsLastSibling ends up.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    ++hierarchyChanges_;
    Touch();
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

void Transform::DetachChildren() {
    // SetParent takes each child out of children_, so the loop needs a copy.
    auto copy = children_;
    for (Transform* c : copy)
        c->SetParent(nullptr, true);
}

}  // namespace bulwark
