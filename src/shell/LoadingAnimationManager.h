#pragma once
// Slides the loading screen in from above to cover the display, and out below it again. Sits on the game
// controller's object (the interface manager adds it); the loading screen lives on the loading canvas.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/Ease.h"

namespace bulwark {

class GameObject;
class TweenController;

class LoadingAnimationManager : public Component {
public:
    // The loading screen has slid in.
    static inline Event<> onPositiveTransitionDone;
    // The loading screen has slid out.
    static inline Event<> onNegativeTransitionDone;

    Ref<TweenController> tween;
    Ref<GameObject> loadingPrefab;
    // Half the main canvas's pixel width and height.
    float textureDimensionX = 0;
    float textureDimensionY = 0;
    float timeForTween = 0.4f;
    EaseType easeAppearing = EaseType::easeOutCubic;
    EaseType easeDisappearing = EaseType::easeInCubic;

    void StartInterfaceTransition() { LoadPrefab(); }
    void LoadPrefab();
    // Slides the loading screen out after 0.1 s.
    void ContinueInterfaceTransition();
    void GetFinalPositionTween();
    void MakePositiveTransition();
    void MakeNegativeTransition();

    static void TriggerPositiveTransitionDone() { onPositiveTransitionDone.Raise(); }
    static void TriggerNegativeTransitionDone() { onNegativeTransitionDone.Raise(); }

    const NamedOps* GetNamedOps() const override;
};

}  // namespace bulwark
