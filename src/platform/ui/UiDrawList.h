#pragma once
// What the UI canvases look like this frame, as a flat list the renderer draws in order (back to front).
// Coordinates are screen pixels, origin bottom-left, y up. Colours already carry the inherited canvas
// group alpha and the graphic's cross-fade alpha; commands that would be fully transparent are left out.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace bulwark {

class World;

namespace ui {

// Axis-aligned rectangle in screen pixels: (x, y) is the lower-left corner.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const UiRect&) const = default;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    // The overlap of two rectangles (zero size when they do not meet).
    static UiRect Intersect(const UiRect& a, const UiRect& b);
};

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Text placement inside its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct UiDrawCommand {
    enum class Kind { Quad, Text };
    Kind kind = Kind::Quad;
    UiRect rect;         // where the element's rectangle lies on the screen (after scale)
    float rotation = 0;  // degrees counter-clockwise about `pivot`
    Vec2 pivot{};        // screen point the rotation turns about
    Color color = Color::White();
    bool clipped = false;  // true: draw only inside `clip` (a rect mask above the element)
    UiRect clip;

    // Quad: sprite (null = plain quad in `color`) and the part of it that shows.
    const Sprite* sprite = nullptr;
    bool filled = false;  // false: the whole quad; true: `fillAmount` of it by `fillMethod`
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; radial: 0 bottom,
                         // 1 right, 2 top, 3 left (Radial90: 0 bottom-left, 1 top-left, 2 top-right,
                         // 3 bottom-right)
    bool fillClockwise = true;

    // Text: string, size in pixels, placement inside `rect`.
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool truncate = false;  // see Text::truncate

    uint64_t objectId = 0;  // instance id of the scene object that drew it (debugging, picking)
};

struct UiDrawList {
    std::vector<UiDrawCommand> commands;
    int screenWidth = 0;
    int screenHeight = 0;
};

// Every active canvas of the world, in sorting order, each drawn depth-first in sibling order.
// Brings the layout up to date first.
UiDrawList BuildUiDrawList(World& world);
void BuildUiDrawList(World& world, UiDrawList& out);  // reuses `out`'s storage

// Triangles of a quad command with its fill applied, before rotation: three vertices per triangle,
// positions in screen pixels and texture coordinates in 0..1 of the sprite's texture (its sub-rectangle
// mapped in). Empty when nothing shows (fill amount 0).
struct UiVertex {
    Vec2 position;
    Vec2 uv;
};
void BuildQuadTriangles(const UiDrawCommand& quad, std::vector<UiVertex>& out);

}  // namespace ui
}  // namespace bulwark
