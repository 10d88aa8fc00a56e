/*
 * Turns the canvases into draw commands, and single quad commands into triangles. BuildUiDrawList
 * updates the layout, walks the canvases in drawing order and turns each visible image or text
 * into one command, with alpha and clip taken from the walk. BuildQuadTriangles works later on one
 * such command: it cuts the rectangle down to its filled part, using RadialFan for the radial
 * methods, and then maps every vertex into the sprite's part of the texture. Rotation and clipping
 * are only recorded in the command, not applied to the vertices.
 */
#include "platform/ui/UiDrawList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "platform/core/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiWalk.h"

namespace bulwark::ui {

UiRect UiRect::Intersect(const UiRect& a, const UiRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that are apart or only touch give zero size, never a negative one, so a further
    // Intersect with the result stays empty as well.
    if (x1 <= x0 || y1 <= y0) return UiRect{x0, y0, 0, 0};
    return UiRect{x0, y0, x1 - x0, y1 - y0};
}

UiDrawList BuildUiDrawList(World& world) {
    UiDrawList list;
    BuildUiDrawList(world, list);
    return list;
}

void BuildUiDrawList(World& world, UiDrawList& out) {
    // Commands are overwritten in place, so their text buffers are reused from frame to frame.
    size_t used = 0;
    auto emit = [&](UiDrawCommand&& cmd, std::string_view text) {
        UiDrawCommand& slot = used < out.commands.size() ? out.commands[used] : out.commands.emplace_back();
        ++used;
        // The slot's old string is taken out first, because assigning the command would replace it
        // with the command's own empty text. The assign below then copies the characters into the
        // capacity already held.
        std::string buffer = std::move(slot.text);
        slot = std::move(cmd);
        buffer.assign(text);
        slot.text = std::move(buffer);
    };
    out.screenWidth = Screen::width();
    out.screenHeight = Screen::height();
    EventSystem& events = EventSystem::Of(world);
    // Has to come before the walk, which reads the screen rectangles that the layout produces.
    events.UpdateLayout();
    for (Canvas* canvas : events.DrawingCanvases()) {
        detail::WalkCanvas(*canvas, [&](Graphic& g, const detail::WalkState& s) {
            Color color = g.drawColor();
            color.a *= s.alpha;
            if (color.a <= 0.0005f) return;
            UiRect rect = g.rectTransform().screenRect();
            if (rect.width <= 0 || rect.height <= 0) return;
            // A clip of zero size means that nested masks do not overlap, so nothing of this
            // graphic can show.
            if (s.clipped && (s.clip.width <= 0 || s.clip.height <= 0)) return;
            UiDrawCommand cmd;
            cmd.rect = rect;
            cmd.color = color;
            cmd.clipped = s.clipped;
            cmd.clip = s.clip;
            cmd.objectId = g.gameObject().InstanceId();
            const Transform& t = g.transform();
            Vec3 p = t.position();
            cmd.pivot = {p.x, p.y};
            float z = t.rotation().EulerAngles().z;
            // Angles within rounding of 0 or 360 become exactly 0, so an upright element does not
            // carry a tiny rotation such as 359.99995.
            cmd.rotation = std::fabs(z) < 1e-4f || std::fabs(z - 360.0f) < 1e-4f ? 0.0f : z;
            std::string_view textToDraw;
            if (auto* image = dynamic_cast<Image*>(&g)) {
                cmd.kind = UiDrawCommand::Kind::Quad;
                // A borrowed pointer: the list must not be used after the image's sprite has gone.
                cmd.sprite = image->sprite.get();
                cmd.filled = image->type == Image::Type::Filled;
                cmd.fillAmount = image->fillAmount();
                cmd.fillMethod = image->fillMethod;
                cmd.fillOrigin = image->fillOrigin;
                cmd.fillClockwise = image->fillClockwise;
                if (cmd.filled && cmd.fillAmount <= 0) return;
            } else if (auto* text = dynamic_cast<Text*>(&g)) {
                if (text->text().empty()) return;
                cmd.kind = UiDrawCommand::Kind::Text;
                textToDraw = text->text();
                cmd.fontSize = text->fontSize;
                cmd.alignment = text->alignment;
                cmd.truncate = text->truncate;
            } else {
                // Graphics that are neither an image nor a text produce no command.
                return;
            }
            emit(std::move(cmd), textToDraw);
        });
    }
    // Drops what a longer earlier frame left behind: with 10 old commands and 7 used now, the last
    // three go.
    out.commands.erase(out.commands.begin() + static_cast<std::ptrdiff_t>(used), out.commands.end());
}

namespace {

struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

UvRect SpriteUv(const Sprite* sprite) {
    // The default covers the whole texture and is returned when there is no usable texture or the
    // sprite's sub-rectangle is empty. Otherwise pixels become fractions: x = 64, w = 64 in a
    // texture 256 wide gives u from 0.25 to 0.5.
    UvRect uv;
    if (!sprite || !sprite->texture || sprite->texture->width <= 0 || sprite->texture->height <= 0) return uv;
    if (sprite->w <= 0 || sprite->h <= 0) return uv;
    float tw = static_cast<float>(sprite->texture->width), th = static_cast<float>(sprite->texture->height);
    return UvRect{sprite->x / tw, sprite->y / th, (sprite->x + sprite->w) / tw, (sprite->y + sprite->h) / th};
}

// Distance along `dir` from `c` to where it leaves the rectangle.
float ExitDistance(const UiRect& r, Vec2 c, Vec2 dir) {
    // Each axis gives the distance to the edge the ray is heading for, and the smallest is the
    // edge it meets first. The 1e-6 threshold ignores rounding residue: at angle kPi the sine is
    // not quite zero, and a ray running along the bottom edge would otherwise hit that edge at
    // distance 0 and collapse onto the centre.
    float t = 1e30f;
    if (dir.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, (r.x - c.x) / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, (r.y - c.y) / dir.y);
    return t < 1e29f ? std::max(t, 0.0f) : 0.0f;
}

// A few points on the stack: a quad command never makes more than five triangles.
template <class T, size_t N>
struct FixedList {
    std::array<T, N> items{};
    size_t count = 0;
    void push_back(const T& v) {
        // A push beyond N is dropped without notice, so a shape with more points needs a larger N.
        if (count < N) items[count++] = v;
    }
    T* begin() { return items.data(); }
    T* end() { return items.data() + count; }
    size_t size() const { return count; }
    T& operator[](size_t i) { return items[i]; }
};
using Points = FixedList<Vec2, 18>;

// Fan from `c` sweeping `sweep` radians (negative: clockwise) from angle `a0`, clipped to the rectangle.
void RadialFan(const UiRect& r, Vec2 c, float a0, float sweep, Points& tris) {
    // Room for both ends of the sweep and four corners. Corners inside the sweep become fan points
    // of their own; without them a triangle would cut straight across the corner. From the centre
    // of a square, a clockwise half turn starting at the bottom (-kPi/2) picks up the two left
    // corners, giving three triangles that cover the left half.
    FixedList<float, 6> angles;
    angles.push_back(a0);
    angles.push_back(a0 + sweep);
    const Vec2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    for (const Vec2& k : corners) {
        Vec2 d = k - c;
        // A corner that coincides with the fan's centre has no direction, as happens with
        // Radial90.
        if (d.SqrLength() < 1e-6f) continue;
        float a = std::atan2(d.y, d.x);
        // Bring the corner's angle into the sweep's turn, then keep it when it falls inside.
        float rel = a - a0;
        const float twoPi = 2 * kPi;
        if (sweep >= 0) {
            while (rel < 0)
                rel += twoPi;
            while (rel >= twoPi)
                rel -= twoPi;
            // Strict comparisons, since both ends of the sweep are already in the list.
            if (rel > 0 && rel < sweep) angles.push_back(a0 + rel);
        } else {
            while (rel > 0)
                rel -= twoPi;
            while (rel <= -twoPi)
                rel += twoPi;
            if (rel < 0 && rel > sweep) angles.push_back(a0 + rel);
        }
    }
    // At most six angles: an insertion sort in the sweep's direction (std::sort's unrolled small-range
    // path also trips GCC 12's array-bounds check on a fixed array).
    for (size_t i = 1; i < angles.size(); ++i) {
        const float a = angles[i];
        size_t j = i;
        while (j > 0 && (sweep >= 0 ? angles[j - 1] > a : angles[j - 1] < a)) {
            angles[j] = angles[j - 1];
            --j;
        }
        angles[j] = a;
    }
    auto at = [&](float a) {
        Vec2 d{std::cos(a), std::sin(a)};
        return c + d * ExitDistance(r, c, d);
    };
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        // Nearly equal angles, from a corner lying at an end of the sweep, would give a triangle
        // without area.
        if (std::fabs(angles[i + 1] - angles[i]) < 1e-7f) continue;
        tris.push_back(c);
        tris.push_back(at(angles[i]));
        tris.push_back(at(angles[i + 1]));
    }
}

}  // namespace

void BuildQuadTriangles(const UiDrawCommand& q, std::vector<UiVertex>& out) {
    out.clear();
    const UiRect& r = q.rect;
    if (r.width <= 0 || r.height <= 0) return;
    float f = q.filled ? std::clamp(q.fillAmount, 0.0f, 1.0f) : 1.0f;
    if (f <= 0) return;
    Points tris;
    auto quad = [&](const UiRect& a) {
        Vec2 p0{a.x, a.y}, p1{a.x, a.yMax()}, p2{a.xMax(), a.yMax()}, p3{a.xMax(), a.y};
        for (const Vec2& p : {p0, p1, p2, p0, p2, p3})
            tris.push_back(p);
    };
    // A full fill is a plain quad whatever the method, so the radial cases below see f strictly
    // between 0 and 1 and sweep less than a full turn.
    if (f >= 1 || !q.filled) {
        quad(r);
    } else {
        switch (q.fillMethod) {
            case FillMethod::Horizontal: {
                float w = r.width * f;
                // The strip is anchored to its origin side: width 200 at a quarter fill is 50 wide
                // and starts at xMax - 50 for origin 1.
                quad(q.fillOrigin == 1 ? UiRect{r.xMax() - w, r.y, w, r.height}
                                       : UiRect{r.x, r.y, w, r.height});
                break;
            }
            case FillMethod::Vertical: {
                float h = r.height * f;
                quad(q.fillOrigin == 1 ? UiRect{r.x, r.yMax() - h, r.width, h}
                                       : UiRect{r.x, r.y, r.width, h});
                break;
            }
            case FillMethod::Radial90: {
                // Centre at a corner: 0 lower-left, 1 upper-left, 2 upper-right, 3 lower-right.
                const Vec2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
                // Directions from each corner along the diagonal into the rectangle. Half a
                // quarter turn to either side gives the starting edge: origin 0 clockwise starts
                // at kPi/2, along the left edge, and sweeps down towards the bottom edge.
                const float inward[4] = {kPi * 0.25f, -kPi * 0.25f, -kPi * 0.75f, kPi * 0.75f};
                // The clamp keeps an out-of-range origin from indexing past the tables.
                int o = std::clamp(q.fillOrigin, 0, 3);
                float half = kPi * 0.25f;
                float sweep = kPi * 0.5f * f;
                RadialFan(r, corners[o], q.fillClockwise ? inward[o] + half : inward[o] - half,
                          q.fillClockwise ? -sweep : sweep, tris);
                break;
            }
            case FillMethod::Radial180:
            case FillMethod::Radial360: {
                // Origin edge: 0 bottom, 1 right, 2 top, 3 left.
                const float edgeAngle[4] = {-kPi * 0.5f, 0, kPi * 0.5f, kPi};
                int o = std::clamp(q.fillOrigin, 0, 3);
                if (q.fillMethod == FillMethod::Radial360) {
                    float sweep = 2 * kPi * f;
                    RadialFan(r, r.center(), edgeAngle[o], q.fillClockwise ? -sweep : sweep, tris);
                } else {
                    // Centre on the middle of the origin edge, sweeping half a turn across the rectangle.
                    Vec2 c = r.center() + Vec2{std::cos(edgeAngle[o]) * r.width * 0.5f,
                                               std::sin(edgeAngle[o]) * r.height * 0.5f};
                    // For origin 0 this points straight up, so a clockwise fill starts at kPi,
                    // along the bottom edge to the left; at half fill it has covered the left
                    // half.
                    float inward = edgeAngle[o] + kPi;
                    float sweep = kPi * f;
                    float half = kPi * 0.5f;
                    RadialFan(r, c, q.fillClockwise ? inward + half : inward - half,
                              q.fillClockwise ? -sweep : sweep, tris);
                }
                break;
            }
        }
    }
    UvRect uv = SpriteUv(q.sprite);
    out.reserve(tris.size());
    for (const Vec2& p : tris) {
        // Coordinates are relative to the whole rectangle, not the filled part, so a partial fill
        // uncovers the sprite instead of squeezing it: half a horizontal fill from the left shows
        // its left half. The early return on an empty rectangle keeps both divisors above zero.
        float tx = (p.x - r.x) / r.width, ty = (p.y - r.y) / r.height;
        out.push_back(UiVertex{p, {uv.u0 + (uv.u1 - uv.u0) * tx, uv.v0 + (uv.v1 - uv.v0) * ty}});
    }
}

}  // namespace bulwark::ui
