#pragma once
// The first mission's tutorial while the save's tutorialSeen is clear: it opens the HUD's step panels
// at step 1 and, as the steps advance (by places the suit reaches or leaves, by a startled boss, by the
// panels' NEXT buttons), switches on HUD controls, makes the shoulder button pulse and shows the guide
// arrows. The step number itself lives on the HUD (InGameController::tutorialStep).

#include "enemies/EnemyTutorial.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace bulwark {

class GameObject;
class InGameController;
class TouchPad;
class Transform;

class TutorialController : public Component, public EnemyTutorial {
public:
    Ref<GameObject> secondaryButton;
    Ref<GameObject> coverArrow;
    Ref<GameObject> flyArrow;
    Ref<GameObject> arrow;
    Ref<TouchPad> touchpadControl;
    Ref<InGameController> inGameController;
    Ref<Transform> playerTransform;
    // The shoulder button's pulse (content).
    Color pulseFrom = Color::White();
    Color pulseTo{1, 0.85f, 0.2f, 1};
    float pulseSeconds = 0.5f;

    void Start() override;
    void OnDestroy() override;

    void NextTutorialStep() override;
    void HighlightButton(GameObject* object, Color startColor, Color endColor);
    void HighlightButtonOnce(GameObject* object, Color startColor, Color endColor);
    void Retreat() {}

private:
    Routine Pulse(Ref<GameObject> object, Color startColor, Color endColor, bool isHighlited, bool once);
    void HandleClick(GameObject* button);
    void CheckForIndicators();
    void Whiten(GameObject* object);
};

}  // namespace bulwark
