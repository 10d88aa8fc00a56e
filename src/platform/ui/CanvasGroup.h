#pragma once
// Opacity and interactivity of a subtree. Values multiply (alpha) or combine (interactable,
// blocksRaycasts: all must allow) down the hierarchy, unless a group ignores its parents' groups.

#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

namespace bulwark::ui {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;    // selectables below react to the pointer
    bool blocksRaycasts = true;  // false: the pointer passes through the subtree's graphics
    bool ignoreParentGroups = false;

    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }

    // The combined values for an object: every enabled group on it and its ancestors, up to and
    // including a group that ignores its parents.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject& object);

    void Awake() override { RectTransform::InvalidateCaches(); }
    void OnDestroy() override { RectTransform::InvalidateCaches(); }
};

}  // namespace bulwark::ui
