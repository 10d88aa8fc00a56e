/*
 * Places the saved current suit's dummy at this object's pose, and does nothing without a game
 * status or when a walking dummy is already there.
 */
#include "menus/MenuDummySpawner.h"

#include "menus/MenuDummy.h"
#include "platform/core/World.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"

namespace bulwark {

void MenuDummySpawner::Start() {
    GameController* gc = GameController::current.Get();
    GameStatus* status = gc ? gc->GetGameStatus() : nullptr;
    if (!status || MenuDummy::Live(world())) return;
    MenuDummy::Spawn(world(), status->gameSaves.currentPlayer, transform().position(),
                     transform().rotation());
}

}  // namespace bulwark
