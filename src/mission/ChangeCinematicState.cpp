#include "mission/ChangeCinematicState.h"

#include "mission/CutsceneCharacterController.h"
#include "platform/character/CameraBrain.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "player/MissionTuning.h"
#include "player/PlayerControllerNew.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"

namespace bulwark {

// Only the renderers are switched, so the suit's object stays active and can still be found by its
// tag.
void ChangeCinematicState::ShowBody(GameObject& suit, bool on) {
    for (MeshRenderer* r : suit.GetComponentsInChildren<MeshRenderer>(true))
        r->SetEnabled(on);
}

void ChangeCinematicState::OnEnable() {
    GameController* gc = GameController::current.Get();
    if (gc) {
        gameStatus = gc->GetGameStatus();
        gameConfig = gc->GetGameConfig();
    }
    GameObject* suit = world().FindWithTag("Player");
    if (!suit) return;
    player = &suit->transform();
    if (PlayerControllerNew* pc = suit->GetComponent<PlayerControllerNew>()) pc->inTransition = true;
    if (Camera* main = Camera::main()) {
        ColorGrading* grading = main->GetComponent<ColorGrading>();
        // The grading component is added once and then reused, with its weight set anew each time.
        if (!grading) grading = main->gameObject().AddComponent<ColorGrading>();
        grading->grade = lutLv2;
        grading->weight = MissionTuning::Current().cinematicBlend;
    }
    ShowBody(*suit, false);
    if (playerCutscene.empty()) return;
    const int index = gameStatus ? gameStatus->gameSaves.currentPlayer : 0;
    // With three templates, index 4 gives the third and index -1 the first. The empty check above
    // must stay, since size() - 1 would wrap around on an empty list.
    const size_t i = std::min(static_cast<size_t>(std::max(index, 0)), playerCutscene.size() - 1);
    GameObject* copy =
        world().Instantiate(playerCutscene[i], suit->transform().position(), suit->transform().rotation());
    currentPlayerCutscene = copy;
    if (!copy) return;
    if (auto* standIn = copy->GetComponent<CutsceneCharacterController>())
        standIn->walkDestination = playerDestination;
    // The camera follows the stand-in through its virtual camera while the suit is hidden.
    GameObject* brainObject = cameraRigBrain.Get();
    Transform* view = copy->transform().Find("CutsceneCamera");
    if (!brainObject || !view) return;
    if (auto* brain = brainObject->GetComponent<CameraBrain>()) brain->virtualCamera = view;
    brainObject->SetActive(true);
}

}  // namespace bulwark
