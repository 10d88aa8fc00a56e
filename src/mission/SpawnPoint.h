#pragma once
// A spawn point of a war zone: it takes part only in the waves it lists (numbers counted from 1) and
// rests after each use. Its child 0 is the particle effect shown when an enemy arrives.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "player/MissionTuning.h"

namespace bulwark {

class GameObject;

class SpawnPointController : public Component {
public:
    std::vector<int> wavesActive;
    Ref<GameObject> particles;
    bool available = true;
    // Seconds of rest after each use (content/mission.json).
    float restSeconds = MissionTuning::Current().spawnPointRestSeconds;

    void Awake() override;
    // True when the point is resting-free and lists wave `waveNumber` (counted from 0).
    bool UsableFor(int waveNumber) const;
    void Cooldown();

private:
    Routine Rest();
};

}  // namespace bulwark
