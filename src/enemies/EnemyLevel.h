#pragma once
// What the enemies need of the mission's level controller: the objectives their kills complete, the
// power-up drop, the clean-up of the remaining enemies, the score event and the class-wide boss state.
// LevelController derives from it next to Component on the scene object "LevelController" (its
// class-wide isBossWave, firstBoss, ... are these ones). Without one (the test arena) kills still
// count and the score event is still raised; only the objective steps and the drop are skipped.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "shell/GameConfig.h"
#include "shell/GameEnums.h"

namespace bulwark {

class Component;
class Transform;

class EnemyLevel {
public:
    virtual ~EnemyLevel() = default;

    // Boss state for the whole run: set by announcing bosses, cleared by some of their deaths.
    static inline bool isBossWave = false;
    static inline bool firstBoss = false;
    static inline bool secondBoss = false;
    static inline bool intermediateBoss = false;
    // The boss (its GenericEnemy) announced or hit last, as a weak handle; GenericEnemy::CurrentBoss()
    // reads it as null once the boss is destroyed or back in its pool.
    static inline Ref<Component> currentBoss;

    // The player's experience after a kill.
    static inline Event<float> onScoreChanged;
    static void TriggerScoreChangedEvent(float score) { onScoreChanged.Raise(score); }

    // The objective being played, or null.
    virtual GameConfigData::Objective* CurrentObjective() = 0;
    virtual int DefendMaxEnemyKills() const = 0;
    virtual std::vector<GameConfigData::SecondaryObjective>* DefendSecondaryObjectives() = 0;
    virtual void ObjectiveComplete() = 0;
    virtual void SecondaryObjectiveComplete(ObjectiveType type, int typeIndex) = 0;
    virtual void SpawnPowerups(const Vec2& powerupInterval, const std::vector<PowerUps>& powerUps,
                               Transform& at) = 0;
    virtual void KillRemainingEnemies() = 0;
    // The mission kill counter starts again from 0 (a boss wave's end, a zone move). The level keeps
    // the kills its objective and defend secondaries still need; without a level only the counter resets.
    virtual void RestartKillCounter();

    // The level controller on the scene object "LevelController" of the current world, or null.
    static EnemyLevel* Find();
};

}  // namespace bulwark
