/*
 * Moves the bubble to its target's projected point and shows or hides it through the group's
 * alpha, so the object itself stays active.
 */
#include "platform/ui/SpeechBubble.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace bulwark::ui {

void SpeechBubble::Awake() {
    // A group already on the object keeps its own raycast setting.
    if (!GetComponent<CanvasGroup>()) gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
}

void SpeechBubble::LateUpdate() {
    Vec2 screen{};
    const Transform* t = target.Get();
    // A missing target or unset projection counts as off screen, and the bubble keeps its last
    // position.
    onScreen_ = t && project && project(t->position() + offset, screen);
    if (onScreen_) transform().SetPosition({screen.x, screen.y, 0});
    if (auto* group = GetComponent<CanvasGroup>()) group->alpha = onScreen_ ? 1.0f : 0.0f;
}

}  // namespace bulwark::ui
