/*
 * Sets the damage once, at first start; without game data the shot keeps the damage it had.
 */
#include "projectiles/SniperBullet.h"

#include "shell/GameStatus.h"

namespace bulwark {

void SniperBullet::Start() {
    if (!FetchGameData()) return;
    TakeDamageFrom(&gameConfig->offensiveProperties.sniperWeaponProperties,
                   gameStatus->gameSaves.currentSniperWeapon.level);
}

}  // namespace bulwark
