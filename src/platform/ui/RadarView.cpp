/*
 * Draws markers as blips around a centre transform, using world x and z as map x and y. Awake
 * makes the pool of transparent images, and LateUpdate assigns them in marker order until the pool
 * runs out, then hides those left over from the previous frame.
 */
#include "platform/ui/RadarView.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RadarMarker.h"
#include "platform/ui/RectTransform.h"

namespace bulwark::ui {

void RadarView::Awake() {
    blips_.reserve(static_cast<size_t>(capacity));
    for (int i = 0; i < capacity; ++i) {
        GameObject& o = gameObject().CreateChild("Blip");
        RectTransform& r = EnsureRectTransform(o);
        r.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        r.SetSizeDelta(blipSize);
        auto* image = o.AddComponent<Image>();
        image->raycastTarget = false;
        image->SetAlpha(0);
        blips_.push_back(image);
    }
}

void RadarView::LateUpdate() {
    const Transform* c = centre.Get();
    const RectTransform* own = GetComponent<RectTransform>();
    int used = 0;
    // A range of zero or less would break the division below. In that case, or without a centre,
    // every blip is hidden.
    if (c && own && range > 0) {
        const UiRect rect = own->rect();
        // Half a blip is taken off so that blips on the rim stay inside: a 200 by 160 map with
        // blips of 10 has radius 75.
        const float radius = std::min(rect.width, rect.height) * 0.5f - blipSize.x * 0.5f;
        const Vec3 from = c->position();
        for (RadarMarker* m : RadarMarkers::Of(world()).markers()) {
            if (used >= static_cast<int>(blips_.size())) break;
            if (m->hideInMinimap || &m->transform() == c) continue;
            const Vec3 at = m->transform().position();
            // From here 1 means the full range. An offset of (60, 80) at range 40 becomes (1.5, 2)
            // with length 2.5, which clamping shortens to (0.6, 0.8).
            Vec2 d{(at.x - from.x) / range, (at.z - from.z) / range};
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            if (length > 1) {
                if (!clampToRim) continue;
                d = d * (1 / length);
            }
            Image* blip = blips_[static_cast<size_t>(used++)];
            blip->rectTransform().SetAnchoredPosition(d * radius);
            if (blip->sprite != m->iconSprite()) blip->sprite = m->iconSprite();
            blip->SetColor(m->color);
        }
    }
    // The rest wait unseen.
    for (int i = used; i < shown_; ++i)
        blips_[static_cast<size_t>(i)]->SetAlpha(0);
    shown_ = used;
}

}  // namespace bulwark::ui
