#include "mission/MinimapCamera.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RadarView.h"
#include "platform/ui/RectTransform.h"

namespace bulwark {

void MinimapCamera::Awake() {
    camera_ = GetComponent<Camera>();
    if (!camera_) camera_ = gameObject().AddComponent<Camera>();
    Camera& c = *camera_;
    c.orthographic = true;
    // Its own rectangle only, over what the main view drew there.
    c.clearFlags = CameraClearFlags::SolidColor;
}

void MinimapCamera::LateUpdate() {
    Camera* c = camera_.Get();
    ui::RadarView* r = radar.Get();
    if (!c || !r) return;
    const ui::RectTransform* disc = r->GetComponent<ui::RectTransform>();
    const Transform* centre = r->centre.Get();
    // Nothing to show without a suit or with the radar hidden (the HUD fades out on pause, death,
    // the win and the bonus card).
    const bool shown = centre && disc && r->isActiveAndEnabled() &&
                       ui::CanvasGroup::EffectOn(r->gameObject()).alpha > 0 && Screen::width() > 0 &&
                       Screen::height() > 0;
    c->SetEnabled(shown);
    if (!shown) return;
    const Vec3 at = centre->position();
    transform().SetPosition({at.x, at.y + height, at.z});
    // Looking straight down with the view's top toward +z (north), as the radar draws.
    transform().SetEulerAngles({90, 0, 0});
    const ui::UiRect rect = disc->screenRect();
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    c->rect = ViewRect{rect.x / w, rect.y / h, rect.width / w, rect.height / h};
    // The radar's range reaches the nearer edge of its rectangle.
    const float aspect = rect.height > 0 ? rect.width / rect.height : 1;
    c->orthographicSize = aspect >= 1 ? r->range : r->range / aspect;
    c->farClipPlane = std::max(c->farClipPlane, height * 2);
}

}  // namespace bulwark
