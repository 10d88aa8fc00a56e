#pragma once
// Position, rotation and scale relative to a parent, and the ordered list of children (sibling order).

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bulwark {

enum class Space { Self, World };

class Transform : public Component {
public:
    // Local values (relative to the parent).
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        Touch();
    }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = q.Normalized();
        Touch();
    }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        Touch();
    }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Quat::Euler(e)); }

    // World values.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q) {
        SetPosition(p);
        SetRotation(q);
    }
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(const Vec3& e) { SetRotation(Quat::Euler(e)); }

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    void SetForward(const Vec3& f) { SetRotation(Quat::LookRotation(f)); }

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vec3 TransformPoint(const Vec3& p) const { return localToWorldMatrix().MultiplyPoint(p); }
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return rotation().Inverse() * d; }

    void Translate(const Vec3& d, Space space = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3::Up());
    void LookAt(const Transform& target, const Vec3& up = Vec3::Up()) { LookAt(target.position(), up); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // Direct child by name, active or not; a path "a/b" walks down.
    Transform* Find(std::string_view name) const;
    Transform* root();
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform& other) const;
    void DetachChildren();
    // Room for `count` children, so parenting that many later allocates nothing.
    void ReserveChildren(size_t count) { children_.reserve(count); }

    // Counts every change of a local value of this transform; engine systems use it to notice moves.
    uint64_t changeCount() const { return changeCount_; }
    // Counts every change of any transform's parent or sibling order, so a system can tell that no
    // hierarchy changed without walking it.
    static uint64_t hierarchyChangeCount() { return hierarchyChanges_; }

private:
    friend class GameObject;
    friend class World;
    void Touch() {
        ++changeCount_;
        MarkWorldDirty();
    }
    // A clean transform has clean ancestors, so a dirty one has only dirty descendants: the walk stops
    // at the first dirty one, and moving a root every frame costs one visit per child read since.
    void MarkWorldDirty() {
        if (worldDirty_) return;
        worldDirty_ = true;
        for (Transform* c : children_)
            c->MarkWorldDirty();
    }

    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // While its children are destroyed together: they leave children_ at the end, in one pass.
    bool releasingChildren_ = false;
    uint64_t changeCount_ = 0;
    // The world matrix of the last read, valid while worldDirty_ is false.
    mutable Mat4 localToWorld_{};
    mutable bool worldDirty_ = true;
    static inline uint64_t hierarchyChanges_ = 0;
};

}  // namespace bulwark
