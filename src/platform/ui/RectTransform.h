#pragma once
// A UI element's rectangle, beside the object's Transform. The Transform keeps the element's position
// (in screen pixels under a screen-space canvas, so tweens and game code may move it directly); the
// rectangle's anchors, pivot and size decide its extent and where the anchored position is measured
// from. When the parent rectangle changes size (screen resize, parent resized), elements keep their
// anchored position and their rectangles stretch with their anchors.

#include <vector>

#include "platform/core/World.h"
#include "platform/ui/UiDrawList.h"

namespace bulwark::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutGroup;
class RectMask2D;

class RectTransform : public Component {
public:
    // Anchors in fractions of the parent rectangle (0,0 lower-left .. 1,1 upper-right).
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMin(Vec2 a);
    void SetAnchorMax(Vec2 a);
    void SetAnchors(Vec2 min, Vec2 max);
    // Pivot in fractions of the own rectangle; position and rotation refer to it. Changing the pivot
    // keeps the anchored position (the rectangle moves around the new pivot).
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 p);

    // Pivot position relative to the anchor reference point (pixels).
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // Size beyond the anchors' span (equals the size when both anchors coincide).
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 s);
    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Size along one axis (0 x, 1 y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The own rectangle in local pixels, relative to the pivot (x, y = lower-left corner).
    UiRect rect() const;
    // The own rectangle for a given parent rectangle (saves walking up when the caller has it).
    UiRect rectWithin(const UiRect& parentRect) const;
    // The rectangle of the parent element: the screen (from its lower-left corner) for an element with
    // no parent, a screen-sized area around the parent's origin when the parent has no rectangle.
    UiRect parentRect() const;
    // The rectangle on the screen: world position, lossy scale applied, rotation ignored.
    UiRect screenRect() const;
    // Screen corners of the rectangle, lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vec3 out[4]) const;

    // Applies a change of the parent's rectangle to the Transform (keeps the anchored position).
    // The UI system calls it every frame; code that resized a parent and needs child positions at
    // once may call it too.
    void RefreshFromParent();
    void RefreshFromParent(const UiRect& parentRect);

    void Awake() override;
    void OnEnable() override { TouchLayout(); }
    void OnDisable() override { TouchLayout(); }
    void OnDestroy() override;

    // Counts every change that can alter the result of a layout pass: a rectangle's anchors, pivot or
    // size, the parent reference it was placed against, an element appearing, going away, turning on or
    // off, and any UI component added or removed. A move alone is not counted: it changes no other
    // element's layout (a layout group watches its own children's moves). The UI system lays out again
    // only when this, the screen, the hierarchy or a layout group changed.
    static uint64_t layoutChangeCount() { return layoutChanges_ + generation_; }
    static void TouchLayout() { ++layoutChanges_; }

    // The UI components of this object and the rectangles of the parent and the children, cached for
    // the per-frame walks (layout, hit tests, drawing). Any UI component appearing or going away
    // anywhere refreshes every cache.
    struct Parts {
        std::vector<Graphic*> graphics;
        CanvasGroup* group = nullptr;
        RectMask2D* mask = nullptr;
        LayoutGroup* layout = nullptr;
        Canvas* canvas = nullptr;
    };
    const Parts& parts() const;
    RectTransform* parentRectTransform() const;
    // One entry per child transform, in sibling order; null for a child without a rectangle.
    const std::vector<RectTransform*>& childRects() const;
    static void InvalidateCaches() { ++generation_; }

private:
    friend class Canvas;
    void RefreshCaches() const;
    static inline uint64_t generation_ = 1;
    mutable uint64_t cacheGeneration_ = 0;
    mutable Parts parts_;
    mutable const Transform* cachedParent_ = nullptr;
    mutable RectTransform* parentRect_ = nullptr;
    mutable std::vector<Transform*> cachedChildren_;
    mutable std::vector<RectTransform*> childRects_;
    Vec2 AnchorReference(const UiRect& parent) const;
    // Changes the layout fields in `change`, then places the rect so its anchored position stays.
    template <class F>
    void KeepingAnchoredPosition(F change) {
        Vec2 ap = anchoredPosition();
        change();
        Place(ap);
    }
    void Place(Vec2 anchoredPosition);
    // Sets a layout field, counting the change when the value differs.
    static void Assign(Vec2& field, Vec2 value);
    static inline uint64_t layoutChanges_ = 0;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    // The anchor reference point last used to place the Transform, to notice a parent's change.
    Vec2 lastReference_{};
    const Transform* lastParent_ = nullptr;
    bool placed_ = false;
};

// The RectTransform of an object, added when it has none (UI objects built in code).
RectTransform& EnsureRectTransform(GameObject& object);

}  // namespace bulwark::ui
