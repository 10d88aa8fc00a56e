/*
 * Flies the shot straight each frame; its one-time damage lookup changes nothing when there is no
 * game controller.
 */
#include "projectiles/MinigunBullet.h"

#include "shell/GameStatus.h"

namespace bulwark {

void MinigunBullet::Start() {
    if (!FetchGameData()) return;
    TakeDamageFrom(&gameConfig->offensiveProperties.minigunWeaponProperties,
                   gameStatus->gameSaves.currentMinigunWeapon.level);
}

void MinigunBullet::Update() {
    FlyForward(speed);
}

}  // namespace bulwark
