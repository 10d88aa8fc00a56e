#pragma once
// The wave spawner, on the scene object "LevelController" beside the LevelController. A mission's waves
// are designer data; each releases its enemies in order, from the enemy pool, at spawn points of the
// current war zone, with at most numberOfActiveEnemyPerWave alive at once and a random pause between
// releases. One wave sequence runs at a time: the wave in progress is finished before the next starts,
// and the index never runs past the list. Once every wave is out and its robots are gone, the last wave
// comes again while the objective in play still wants kills of the waves.

#include <string>
#include <vector>

#include "enemies/EnemyWaves.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "player/MissionTuning.h"
#include "shell/GameEnums.h"

namespace bulwark {

class GameObject;
class EnemyTarget;
class GenericEnemy;
class SpawnPointController;
class Transform;

struct EnemyOnWave {
    EnemyType enemyType{};
    int levelOfEnemy = 1;
};

struct Wave {
    int numberOfActiveEnemyPerWave = 0;
    float secondsBetweenEnemiesMin = 0;
    float secondsBetweenEnemiesMax = 0;
    std::vector<EnemyOnWave> enemyOnWaves;
};

class WavesController : public Component, public EnemyWaves {
public:
    // Class-wide: onInfoTextWave and its raiser come from EnemyWaves.
    static inline Event<> onSpawningNextWave;
    static void TriggerSpawningNextWaveEvent() { onSpawningNextWave.Raise(); }
    // The enemies released by waves that have not died yet.
    static inline std::vector<Ref<GenericEnemy>> listOfEnemy;
    // The number of releases of the wave that started last; the HUD shows it.
    static inline int totalEnemyOnWave = 0;

    // Fields, in declaration order (scene data where the layout sets them).
    std::vector<Ref<Transform>> spawningPointHolder;  // one per war zone; children are its spawn points
    Ref<Transform> firstSpawnPoint;
    Ref<Transform> secondSpawnPoint;
    std::vector<Wave> waves;
    Ref<GameObject> cameraRigObject;
    int numberOfWave = 0;
    int numberOfEnemyInScene = 0;
    bool waveDone = false;
    std::vector<int> numberOfWavesToChangeLevel;
    bool firstSpawned = false;
    bool secondSpawned = false;
    int enemyspawned = 0;
    Ref<GameObject> NextLevelTrigger;
    MissionTuning tuning = MissionTuning::Current();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Starts the opening (texts, then the wave numberOfWave), unless a sequence is already running.
    void StartSpawningEnemies();
    // Stops the opening, the wave routine and every pending spawn attempt; enemies taken for an
    // attempt go back to the pool.
    void StopGeneratingWaves();
    // Starts the wave numberOfWave (stopping one in progress first). Past the last wave (a zone move)
    // nothing starts once the last wave has released all its enemies.
    void ContinueToGenerateWaves();
    void EnemyDeath(EnemyTarget* target);

    // True while the opening or a wave routine runs.
    bool sequenceRunning() const { return openingRoutine_ != 0 || waveRoutine_ != 0; }
    // Enemies taken from the pool whose spawn attempt is still pending.
    size_t pendingSpawns() const { return pending_.size(); }
    // The spawn points of the current war zone (empty when the zone has none or is past the holders).
    std::vector<SpawnPointController*> CurrentSpawnPoints() const;
    // The same into `out` (cleared first), so a caller that keeps the vector allocates nothing.
    void CurrentSpawnPoints(std::vector<SpawnPointController*>& out) const;

    Routine Opening();
    Routine SpawningWave(int waveNumber);
    Routine CheckSpawnPointAvailability(int p, Ref<GameObject> enemyObject, int waveNumber,
                                        Ref<GenericEnemy> enemy, int i);

private:
    struct Pending {
        Ref<GameObject> enemy;
        RoutineId routine = 0;
        int wave = -1;
    };
    void StartWave(int waveNumber);
    void ReplayLastWaveIfStillWanted();
    void ReleasePending(const GameObject* enemy);
    void LogCount();

    RoutineId openingRoutine_ = 0;
    RoutineId waveRoutine_ = 0;
    // The wave routine started last has ended (set from inside it, even when it ends at once).
    bool waveEnded_ = false;
    // Waves started so far, so the opening can tell whether a wave began while it ran.
    int wavesStarted_ = 0;
    // The last wave of the list has brought every entry into the scene (none sent back by a stop).
    bool lastWaveReleased_ = false;
    std::vector<Pending> pending_;
    std::string logLine_;
};

}  // namespace bulwark
