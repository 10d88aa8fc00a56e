/*
 * Creates the suit on the first request and hands out the same one afterwards. Start makes that
 * request itself, so the suit appears even if nobody else asks for it.
 */
#include "mission/ArenaLevel.h"

#include "mission/LevelController.h"

#include <algorithm>

#include "platform/character/CameraController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/storage/Resources.h"
#include "player/SuitResources.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"

namespace bulwark {

void ArenaLevel::Awake() {
    gameWon = false;
}

void ArenaLevel::Start() {
    GetCurrentPlayer();
}

Transform* ArenaLevel::GetCurrentPlayer() {
    if (GameObject* s = suit_.Get()) return &s->transform();
    int index = 0;
    // The saved index is held within the known suits; without a game controller the first suit is
    // used.
    if (GameController* gc = GameController::current.Get())
        index = std::clamp(gc->GetGameStatus()->gameSaves.currentPlayer, 0, kSuitCount - 1);
    Vec3 at = fallbackStart;
    if (GameObject* start = world().Find("PlayerStart")) at = start->transform().position();
    at.y += dropHeight;
    const Template* t = Resources::LoadTemplate(SuitResourcePath(index));
    GameObject* s = t ? world().Instantiate(*t, at, Quat::Identity()) : nullptr;
    // Nothing is stored on failure, so the next call tries again.
    if (!s) return nullptr;
    suit_ = s;
    LevelController::PointCameraAt(*s);
    return &s->transform();
}

}  // namespace bulwark
