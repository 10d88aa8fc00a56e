/*
 * Computes UI rectangles from anchors, pivot and size delta, and keeps the Transform in step with
 * them. Rectangles and anchored positions are not stored but worked out on demand by walking up
 * the parents. What is stored is the last anchor reference and parent, from which
 * RefreshFromParent tells a resized parent from a new one. Two static counters serve all elements:
 * one makes the component and hierarchy caches stale, the other reports layout changes.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"

namespace bulwark::ui {

namespace {
Vec2 Lerp2(Vec2 a, Vec2 b, Vec2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
Vec2 Mul2(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

RectTransform& EnsureRectTransform(GameObject& object) {
    if (auto* r = object.GetComponent<RectTransform>()) return *r;
    return *object.AddComponent<RectTransform>();
}

void RectTransform::OnDestroy() {
    InvalidateCaches();
    TouchLayout();
}

// Rebuilds everything at once and stamps it with the current generation. If an object has several
// groups, masks, layouts or canvases, the last one found is kept.
void RectTransform::RefreshCaches() const {
    parts_ = Parts{};
    for (const auto& c : gameObject().components()) {
        Component* comp = c.get();
        if (auto* g = dynamic_cast<Graphic*>(comp))
            parts_.graphics.push_back(g);
        else if (auto* cg = dynamic_cast<CanvasGroup*>(comp))
            parts_.group = cg;
        else if (auto* m = dynamic_cast<RectMask2D*>(comp))
            parts_.mask = m;
        else if (auto* l = dynamic_cast<LayoutGroup*>(comp))
            parts_.layout = l;
        else if (auto* cv = dynamic_cast<Canvas*>(comp))
            parts_.canvas = cv;
    }
    cachedParent_ = transform().parent();
    parentRect_ = cachedParent_ ? cachedParent_->gameObject().GetComponent<RectTransform>() : nullptr;
    // Kept as a copy, so that childRects can notice children added, removed or reordered by
    // comparing lists.
    cachedChildren_ = transform().children();
    childRects_.clear();
    for (Transform* t : cachedChildren_)
        childRects_.push_back(t->gameObject().GetComponent<RectTransform>());
    cacheGeneration_ = generation_;
}

const RectTransform::Parts& RectTransform::parts() const {
    if (cacheGeneration_ != generation_) RefreshCaches();
    return parts_;
}

// The parent is compared as well as the generation, so a reparented element is noticed even when
// no UI component came or went.
RectTransform* RectTransform::parentRectTransform() const {
    if (cacheGeneration_ != generation_ || cachedParent_ != transform().parent()) RefreshCaches();
    return parentRect_;
}

const std::vector<RectTransform*>& RectTransform::childRects() const {
    if (cacheGeneration_ != generation_ || cachedChildren_ != transform().children()) RefreshCaches();
    return childRects_;
}

void RectTransform::Awake() {
    InvalidateCaches();
    TouchLayout();
    // Objects positioned through their Transform alone take the current anchor point as their base.
    if (!placed_) {
        lastReference_ = AnchorReference(parentRect());
        lastParent_ = transform().parent();
        placed_ = true;
    }
}

UiRect RectTransform::parentRect() const {
    if (const RectTransform* pr = parentRectTransform()) return pr->rect();
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // A root object measures from the screen's lower-left corner; a plain object in between stands
    // for a screen-sized area around its own origin, as a canvas would.
    if (transform().parent()) return UiRect{-w * 0.5f, -h * 0.5f, w, h};
    return UiRect{0, 0, w, h};
}

UiRect RectTransform::rect() const {
    return rectWithin(parentRect());
}

// With a parent 800 wide, anchors 0 to 1 and a size delta of -20, the width is 780, and a centred
// pivot puts the left edge at -390.
UiRect RectTransform::rectWithin(const UiRect& parent) const {
    Vec2 size{parent.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
              parent.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return UiRect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The point between the anchors at the pivot's fraction, in the parent's local pixels. In a parent
// from (-400, -300) sized 800 by 600, anchors at (0, 1) give (-400, 300).
Vec2 RectTransform::AnchorReference(const UiRect& parent) const {
    Vec2 anchor = Lerp2(anchorMin_, anchorMax_, pivot_);
    return {parent.x + parent.width * anchor.x, parent.y + parent.height * anchor.y};
}

// Derived from the Transform, so moving that directly changes the result. After a parent's resize,
// RefreshFromParent has to run first for the old value to be kept.
Vec2 RectTransform::anchoredPosition() const {
    const Vec3& lp = transform().localPosition();
    Vec2 ref = AnchorReference(parentRect());
    return {lp.x - ref.x, lp.y - ref.y};
}

// Turns an anchored position into a local one using the current anchors and pivot, so layout
// fields must be set before the call. The local z is left alone.
void RectTransform::Place(Vec2 anchored) {
    Vec2 ref = AnchorReference(parentRect());
    Vec3 lp = transform().localPosition();
    Vec3 next{ref.x + anchored.x, ref.y + anchored.y, lp.z};
    // A move alone changes no other element's layout (a layout group notices its children's moves).
    if (!(ref == lastReference_) || transform().parent() != lastParent_ || !placed_) TouchLayout();
    if (!(next == lp)) transform().SetLocalPosition(next);
    // Recorded even when the Transform did not move, or the next RefreshFromParent would apply the
    // same shift again.
    lastReference_ = ref;
    lastParent_ = transform().parent();
    placed_ = true;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Place(p);
}

void RectTransform::SetAnchorMin(Vec2 a) {
    KeepingAnchoredPosition([&] { Assign(anchorMin_, a); });
}

void RectTransform::SetAnchorMax(Vec2 a) {
    KeepingAnchoredPosition([&] { Assign(anchorMax_, a); });
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    KeepingAnchoredPosition([&] {
        Assign(anchorMin_, min);
        Assign(anchorMax_, max);
    });
}

void RectTransform::SetPivot(Vec2 p) {
    KeepingAnchoredPosition([&] { Assign(pivot_, p); });
}

void RectTransform::SetSizeDelta(Vec2 s) {
    KeepingAnchoredPosition([&] { Assign(sizeDelta_, s); });
}

// Callers go through here so that setting an equal value does not cause a new layout pass.
void RectTransform::Assign(Vec2& field, Vec2 value) {
    if (!(field == value)) TouchLayout();
    field = value;
}

Vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - Mul2(sizeDelta_, pivot_);
}

Vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + Mul2(sizeDelta_, Vec2{1 - pivot_.x, 1 - pivot_.y});
}

// Moves the lower-left corner and leaves the upper-right one in place. With size delta 100, a
// centred pivot and anchored position 0, moving the left offset from -50 to -30 gives size delta
// 80 and position 10, so the right offset stays 50.
void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 offset = v - offsetMin();
    Vec2 ap = anchoredPosition();
    Assign(sizeDelta_, sizeDelta_ - offset);
    Place(ap + Mul2(offset, Vec2{1 - pivot_.x, 1 - pivot_.y}));
}

// The mirror case: the lower-left corner stays, so the size delta grows by the offset and the
// pivot moves by its own fraction of it.
void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 offset = v - offsetMax();
    Vec2 ap = anchoredPosition();
    Assign(sizeDelta_, sizeDelta_ + offset);
    Place(ap + Mul2(offset, pivot_));
}

// Solves rectWithin for the size delta: 780 wide in an 800 parent with anchors 0 to 1 needs -20.
// Any axis other than 0 means y.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    UiRect parent = parentRect();
    Vec2 s = sizeDelta_;
    if (axis == 0)
        s.x = size - parent.width * (anchorMax_.x - anchorMin_.x);
    else
        s.y = size - parent.height * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(s);
}

UiRect RectTransform::screenRect() const {
    Vec3 p = transform().position();
    Vec3 s = transform().lossyScale();
    UiRect r = rect();
    UiRect out{p.x + r.x * s.x, p.y + r.y * s.y, r.width * s.x, r.height * s.y};
    // A negative scale mirrors the rectangle. The corner is moved so that width and height are not
    // negative, and x and y remain the lower-left corner.
    if (out.width < 0) {
        out.x += out.width;
        out.width = -out.width;
    }
    if (out.height < 0) {
        out.y += out.height;
        out.height = -out.height;
    }
    return out;
}

// Goes through the Transform, so unlike screenRect the corners follow rotation.
void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    UiRect r = rect();
    const Transform& t = transform();
    out[0] = t.TransformPoint({r.x, r.y, 0});
    out[1] = t.TransformPoint({r.x, r.yMax(), 0});
    out[2] = t.TransformPoint({r.xMax(), r.yMax(), 0});
    out[3] = t.TransformPoint({r.xMax(), r.y, 0});
}

void RectTransform::RefreshFromParent() {
    RefreshFromParent(parentRect());
}

void RectTransform::RefreshFromParent(const UiRect& parent) {
    Vec2 ref = AnchorReference(parent);
    const Transform* p = transform().parent();
    // A new parent takes the element where it now is; only a change of the same parent's rectangle
    // carries the element along.
    if (!placed_ || p != lastParent_) {
        TouchLayout();
        lastReference_ = ref;
        lastParent_ = p;
        placed_ = true;
        return;
    }
    // Stretching needs no work here, since rect() always uses the parent's current size. Only a
    // shifted reference has to move the Transform.
    if (ref == lastReference_) return;
    TouchLayout();
    Vec3 lp = transform().localPosition();
    // Adds the shift to the current position, so direct moves of the Transform survive. If the
    // reference goes from 400 to 500, local x 420 becomes 520 and the anchored 20 stays.
    transform().SetLocalPosition({lp.x + ref.x - lastReference_.x, lp.y + ref.y - lastReference_.y, lp.z});
    lastReference_ = ref;
}

}  // namespace bulwark::ui
