#pragma once
// A screen-space canvas: the root of a UI tree. Its rectangle is the screen (pixels, origin lower-left,
// y up) and its object sits at the screen centre, so a child's world position is its screen position.
// Canvases draw and take the pointer in `sortingOrder` (higher on top), equal orders in creation order.

#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

namespace bulwark::ui {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // A canvas below another canvas draws with its parent unless it overrides the sorting.
    bool overrideSorting = false;

    // The canvas's pixel rectangle (0, 0, screen width, screen height).
    UiRect pixelRect() const;
    float scaleFactor() const { return 1.0f; }
    bool isRootCanvas() const;
    RectTransform& rectTransform() const;

    // Places the canvas object over the screen (the UI system does it each frame).
    void FitToScreen();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { RectTransform::TouchLayout(); }
    void OnDestroy() override { RectTransform::InvalidateCaches(); }

private:
    RectTransform* rect_ = nullptr;
};

// Clips the graphics of its subtree (drawing and pointer) to its own rectangle.
class RectMask2D : public Component {
public:
    void Awake() override { RectTransform::InvalidateCaches(); }
    void OnDestroy() override { RectTransform::InvalidateCaches(); }
};

}  // namespace bulwark::ui
