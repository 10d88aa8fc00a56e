#pragma once
// The start of the transition cutscene: when enabled it puts the suit in transition (shots cost it no
// life), grades the main camera's picture, hides the suit's body and copies the flying stand-in that
// carries it to the next war zone (CutsceneCharacterController), and switches the camera brain on to
// frame the stand-in instead of the hidden suit.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "platform/render/ColorGrading.h"

namespace bulwark {

class GameConfig;
class GameStatus;

class ChangeCinematicState : public Component {
public:
    GameStatus* gameStatus = nullptr;
    Ref<GameConfig> gameConfig;
    Ref<Transform> player;
    std::vector<Template> playerCutscene;  // one per suit index; the last one serves the suits past the end
    Ref<Transform> playerDestination;      // where the stand-in walks before it takes off (null: nowhere)
    Ref<GameObject> currentPlayerCutscene;
    std::vector<float> playerCameraDistances;
    ColorGrade lutLv2;  // the grade the cutscene shows
    // The camera rig's brain ("CameraRigBrain"), switched off until the cutscene; null: the camera
    // stays with its rig.
    Ref<GameObject> cameraRigBrain;

    void OnEnable() override;
    void StartNavMesh() {}

    // The suit's body shown or hidden (its renderers).
    static void ShowBody(GameObject& suit, bool on);
};

}  // namespace bulwark
