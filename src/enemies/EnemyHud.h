#pragma once
// What the enemies need of the mission HUD (the object tagged "InGame"): the class-wide kill counters
// and wave-changed event, the mission-image counter and the tutorial step. InGameController derives
// from it next to its interface-controller base; its class-wide enemyKills, enemiesOnCurrentWave and
// onWaveChanged are these ones. Without a HUD the counters still run.

#include "platform/core/Event.h"

namespace bulwark {

class EnemyHud {
public:
    virtual ~EnemyHud() = default;

    static inline int enemyKills = 0;
    static inline int enemiesOnCurrentWave = 0;
    static inline Event<> onWaveChanged;
    static void TriggerWaveChangedEvent() { onWaveChanged.Raise(); }

    virtual int& MissionNumber() = 0;
    virtual void UpdateMissionImage() = 0;
    virtual int TutorialStep() const = 0;

    // The HUD on the first object tagged "InGame" of the current world, or null.
    static EnemyHud* Find();
};

}  // namespace bulwark
