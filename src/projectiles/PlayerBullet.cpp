/*
 * Flies the suit's shot straight each frame, after a one-time damage lookup keyed by the current
 * suit.
 */
#include "projectiles/PlayerBullet.h"

#include "shell/GameStatus.h"
#include "shell/SafeIndex.h"

namespace bulwark {

void PlayerBullet::Start() {
    if (!FetchGameData()) return;
    const GameSaves& saves = gameStatus->gameSaves;
    const GameConfigData::PlayerProperties* suit = gameConfig->Player(saves.currentPlayer);
    const GameSaves::PlayerProperties* upgrades = At(saves.playerProperties, saves.currentPlayer);
    // Both the suit's config and its saved upgrades are needed; otherwise the designer's damage
    // stays.
    if (!suit || !upgrades) return;
    TakeDamageFrom(&suit->deffensiveProperties.primaryWeaponProperties, upgrades->primaryWeaponLevel.level);
}

void PlayerBullet::Update() {
    FlyForward(speed);
}

}  // namespace bulwark
