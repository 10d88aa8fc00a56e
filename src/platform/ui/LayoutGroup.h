#pragma once
// Lays out the active children (with rectangles) of its object in sibling order: a column, a row or a
// grid, with padding and spacing, starting at the upper-left corner. Children keep their own sizes
// (a grid gives every cell `cellSize`). `fitContent` also resizes the own rectangle around them.

#include <vector>

#include "platform/ui/RectTransform.h"

namespace bulwark::ui {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
public:
    enum class Kind { Vertical, Horizontal, Grid };
    Kind kind = Kind::Vertical;
    Padding padding;
    Vec2 spacing{0, 0};       // x between columns, y between rows (vertical uses y, horizontal x)
    Vec2 cellSize{100, 100};  // grid cells
    int constraintCount = 0;  // grid: columns per row (0: as many as fit the width)
    bool fitContent = false;

    // Places the children now (the UI system does it every frame).
    void Apply();

    void Awake() override;
    void OnEnable() override { RectTransform::TouchLayout(); }
    void OnDisable() override { RectTransform::TouchLayout(); }
    void OnDestroy() override { RectTransform::InvalidateCaches(); }

private:
    std::vector<RectTransform*> items_;
};

}  // namespace bulwark::ui
