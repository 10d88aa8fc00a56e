/*
 * Tells whether a spawn point may serve a wave, and holds it back for restSeconds after Cooldown.
 */
#include "mission/SpawnPoint.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace bulwark {

void SpawnPointController::Awake() {
    if (transform().childCount() > 0) particles = &transform().GetChild(0)->gameObject();
}

bool SpawnPointController::UsableFor(int waveNumber) const {
    // waveNumber counts from 0 but wavesActive from 1: waveNumber 2 looks for 3.
    return available &&
           std::find(wavesActive.begin(), wavesActive.end(), waveNumber + 1) != wavesActive.end();
}

void SpawnPointController::Cooldown() {
    StartCoroutine(Rest());
}

Routine SpawnPointController::Rest() {
    available = false;
    float left = restSeconds;
    // With restSeconds at 0 or below the loop is skipped and the point is available again without
    // a wait.
    while (left > 0) {
        co_await Wait::EndOfFrame();
        left -= world().time().deltaTime;
    }
    available = true;
}

}  // namespace bulwark
