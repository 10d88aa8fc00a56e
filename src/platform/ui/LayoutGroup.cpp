/*
 * Lays out a group's active children in one pass and, with `fitContent`, resizes the group around
 * them. Apply gathers the children from the cached child rectangles, then runs the branch for
 * `kind`, which hands each child's corner and size to one shared placing step and adds up the
 * content's extent. Distances count downward from the upper edge there, while the rectangles have
 * y up, so the placing step flips the sign.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bulwark::ui {

// Apply does nothing without a rectangle, so one is added here. Dropping the caches lets `parts()`
// pick up this group as the object's layout.
void LayoutGroup::Awake() {
    EnsureRectTransform(gameObject());
    RectTransform::InvalidateCaches();
}

void LayoutGroup::Apply() {
    auto* own = GetComponent<RectTransform>();
    if (!own) return;
    // Kept between passes, so laying out allocates nothing once it has its size.
    std::vector<RectTransform*>& items = items_;
    items.clear();
    for (RectTransform* rt : own->childRects())
        if (rt && rt->gameObject().activeSelf()) items.push_back(rt);
    UiRect area = own->rect();
    float innerWidth = area.width - padding.left - padding.right;
    float extentX = 0, extentY = 0;  // content size, padding included
    // Places a child's rectangle with its upper-left corner at (x, -y) from the own upper-left corner.
    auto place = [&](RectTransform& rt, float x, float y, Vec2 size) {
        // Position comes last: the anchor and size setters keep the anchored position, which means
        // nothing for the layout until the anchors sit in the corner.
        if (!(rt.anchorMin() == Vec2{0, 1}) || !(rt.anchorMax() == Vec2{0, 1})) rt.SetAnchors({0, 1}, {0, 1});
        if (!(rt.sizeDelta() == size)) rt.SetSizeDelta(size);
        Vec2 pivot = rt.pivot();
        // The target is the pivot, not the corner. A 100 by 40 child at x 10, y 20 with a centred
        // pivot goes to (60, -40).
        Vec2 target{x + size.x * pivot.x, -(y + size.y * (1 - pivot.y))};
        // Anchors at the upper-left corner: the anchored position is measured from that corner.
        if (!(rt.anchoredPosition() == target)) rt.SetAnchoredPosition(target);
    };
    switch (kind) {
        case Kind::Vertical: {
            float y = padding.top;
            for (size_t i = 0; i < items.size(); ++i) {
                // Read before placing: a child stretched by its anchors has to be measured while
                // they still span the parent, and then keeps that size as a plain size delta.
                UiRect r = items[i]->rect();
                Vec2 size{r.width, r.height};
                place(*items[i], padding.left, y, size);
                extentX = std::max(extentX, padding.left + size.x + padding.right);
                y += size.y + (i + 1 < items.size() ? spacing.y : 0);
            }
            extentY = y + padding.bottom;
            break;
        }
        case Kind::Horizontal: {
            float x = padding.left;
            for (size_t i = 0; i < items.size(); ++i) {
                UiRect r = items[i]->rect();
                Vec2 size{r.width, r.height};
                place(*items[i], x, padding.top, size);
                extentY = std::max(extentY, padding.top + size.y + padding.bottom);
                x += size.x + (i + 1 < items.size() ? spacing.x : 0);
            }
            extentX = x + padding.right;
            break;
        }
        case Kind::Grid: {
            int columns = constraintCount;
            if (columns <= 0) {
                float step = cellSize.x + spacing.x;
                // n columns have only n - 1 gaps, so one spacing is added to the width first. With
                // 320 inside, cells of 100 and spacing 10, 330 / 110 gives 3 columns.
                columns = step > 0 ? static_cast<int>(std::floor((innerWidth + spacing.x) / step)) : 1;
                // A width below one cell still gets one column, which also keeps the divisions
                // below from dividing by zero.
                columns = std::max(columns, 1);
            }
            // Rounds up, so 7 children in 3 columns take (7 + 2) / 3 = 3 rows.
            int rows = items.empty() ? 0 : (static_cast<int>(items.size()) + columns - 1) / columns;
            for (size_t i = 0; i < items.size(); ++i) {
                int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
                place(*items[i], padding.left + col * (cellSize.x + spacing.x),
                      padding.top + row * (cellSize.y + spacing.y), cellSize);
            }
            int usedCols = std::min(columns, static_cast<int>(items.size()));
            extentX =
                padding.left + padding.right + usedCols * cellSize.x + std::max(usedCols - 1, 0) * spacing.x;
            extentY = padding.top + padding.bottom + rows * cellSize.y + std::max(rows - 1, 0) * spacing.y;
            break;
        }
    }
    // A column adjusts only its height, a row only its width, a grid both. The tolerance keeps
    // rounding noise from triggering a resize and with it another layout pass.
    if (fitContent) {
        if (kind != Kind::Vertical && std::fabs(area.width - extentX) > 1e-3f)
            own->SetSizeWithCurrentAnchors(0, extentX);
        if (kind != Kind::Horizontal && std::fabs(area.height - extentY) > 1e-3f)
            own->SetSizeWithCurrentAnchors(1, extentY);
    }
}

}  // namespace bulwark::ui
