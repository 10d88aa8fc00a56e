/*
 * Points arrows from the edge of its rectangle toward markers that are out of view. Awake builds a
 * fixed pool of transparent images, and LateUpdate walks the world's marker list, handing out
 * images from the front of the pool. `shown_` carries the number used into the next frame, so that
 * only images no longer needed are hidden.
 */
#include "platform/ui/OffScreenIndicators.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/RadarMarker.h"
#include "platform/ui/RectTransform.h"

namespace bulwark::ui {

void OffScreenIndicators::Awake() {
    arrows_.reserve(static_cast<size_t>(capacity));
    for (int i = 0; i < capacity; ++i) {
        GameObject& o = gameObject().CreateChild("OffScreenIndicator");
        RectTransform& r = EnsureRectTransform(o);
        // With both anchors in the lower-left corner, an anchored position is simply a point
        // measured from that corner, as LateUpdate computes it.
        r.SetAnchors({0, 0}, {0, 0});
        r.SetSizeDelta(arrowSize);
        auto* image = o.AddComponent<Image>();
        image->raycastTarget = false;
        image->SetAlpha(0);
        arrows_.push_back(image);
    }
}

void OffScreenIndicators::LateUpdate() {
    int used = 0;
    const RectTransform* own = GetComponent<RectTransform>();
    if (project && own) {
        const UiRect rect = own->rect();
        const Vec2 size{rect.width, rect.height};
        const Vec2 middle = size * 0.5f;
        // At least one pixel is kept, so a margin larger than half the rectangle cannot turn the
        // arrows' direction around.
        const Vec2 half{std::max(middle.x - margin, 1.0f), std::max(middle.y - margin, 1.0f)};
        for (RadarMarker* m : RadarMarkers::Of(world()).markers()) {
            if (used >= static_cast<int>(arrows_.size())) break;
            if (!m->showOffScreenIndicator) continue;
            Vec2 screen{};
            const bool inFront = project(m->transform().position(), screen);
            // The point relative to the screen's middle, scaled to this rectangle's size.
            Vec2 d{screen.x * size.x / std::max(1.0f, static_cast<float>(Screen::width())) - middle.x,
                   screen.y * size.y / std::max(1.0f, static_cast<float>(Screen::height())) - middle.y};
            if (inFront && std::fabs(d.x) <= middle.x && std::fabs(d.y) <= middle.y) continue;
            // Behind the camera the projection mirrors: point the other way.
            if (!inFront) d = d * -1.0f;
            // A point at the very middle gives no direction, so the arrow points down.
            if (std::fabs(d.x) < 1e-4f && std::fabs(d.y) < 1e-4f) d = {0, -1};
            // Scales the direction until it meets the nearer edge. With half (372, 272) and d
            // (744, 100), k is min(0.5, 2.72) = 0.5 and the arrow sits at (372, 50) from the
            // middle.
            const float k =
                std::min(half.x / std::max(std::fabs(d.x), 1e-4f), half.y / std::max(std::fabs(d.y), 1e-4f));
            const Vec2 edge = middle + d * k;
            Image* a = arrows_[static_cast<size_t>(used++)];
            a->rectTransform().SetAnchoredPosition(edge);
            a->transform().SetLocalEulerAngles({0, 0, std::atan2(d.y, d.x) * 180.0f / kPi});
            if (a->sprite != arrow) a->sprite = arrow;
            a->SetColor(m->color);
        }
    }
    // If 5 were shown and 3 are used now, images 3 and 4 are hidden. Without a projection or a
    // rectangle nothing is used, so all shown ones go.
    for (int i = used; i < shown_; ++i)
        arrows_[static_cast<size_t>(i)]->SetAlpha(0);
    shown_ = used;
}

}  // namespace bulwark::ui
