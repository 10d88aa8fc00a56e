/*
 * Replaces the shot's damage once, at first start, and leaves it unchanged when the game data
 * cannot be fetched.
 */
#include "projectiles/SecondaryBullet.h"

#include "shell/GameStatus.h"

namespace bulwark {

void SecondaryBullet::Start() {
    if (!FetchGameData()) return;
    TakeDamageFrom(&gameConfig->offensiveProperties.secondaryWeaponProperties,
                   gameStatus->gameSaves.currentGunWeapon.level);
}

}  // namespace bulwark
