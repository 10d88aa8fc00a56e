#pragma once
// The start of the transition cutscene: when enabled it puts the suit in transition (shots cost it no
// life), grades the main camera's picture, hides the suit's body and copies the flying stand-in that
// carries it to the next war zone (CutsceneCharacterController).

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
    Ref<Transform> playerDestination;
    Ref<GameObject> currentPlayerCutscene;
    std::vector<float> playerCameraDistances;
    ColorGrade lutLv2;  // the grade the cutscene shows

    void OnEnable() override;
    void StartNavMesh() {}

    // The suit's body shown or hidden (its renderers).
    static void ShowBody(GameObject& suit, bool on);
};

}  // namespace bulwark
