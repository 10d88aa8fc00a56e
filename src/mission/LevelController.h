#pragma once
// The component that runs a mission, on the scene object "LevelController" beside the WavesController.
// It spawns the suit, walks the current mission's objectives (GoTo, Attack, Defend) turning on the
// checkpoints and deployed enemy groups each needs, runs the defend timer, drops power-ups where
// enemies die, and ends the mission with a win or a loss. The first outcome books; a later one is
// ignored, so one result popup opens. Without a HUD (LevelHud::Find() null) the mission still runs.

#include <string>
#include <vector>

#include "enemies/EnemyLevel.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "player/MissionContacts.h"
#include "player/MissionLevel.h"
#include "player/MissionTuning.h"
#include "shell/GameConfig.h"
#include "shell/GameEnums.h"

namespace bulwark {

class AssetsController;
class GameObject;
class GameStatus;
class EnemyTarget;
class GenericEnemy;
class LevelHud;
class Transform;
class WavesController;

class LevelController : public Component, public MissionLevel, public EnemyLevel, public MissionContacts {
public:
    // How a mission ended (None while it runs).
    enum class Outcome { None, Won, Lost };

    // Class-wide. gameWon (MissionLevel), onScoreChanged and the boss state (EnemyLevel) are shared too.
    static inline Ref<LevelController> instance;
    static inline Event<Transform&, PowerUps> onGeneratePowerUp;
    static inline Event<> newObjectiveDelegate;
    static inline float scorePerLevel = 0;
    static inline bool gameStarted = false;
    static inline int currentWarZone = 0;
    // Enemies that died in this mission, whoever killed them (the zone moves reset the HUD's counter).
    static inline int missionKills = 0;

    static void TriggerGeneratePowerUpEvent(Transform& pos, PowerUps powerUp) {
        onGeneratePowerUp.Raise(pos, powerUp);
    }

    // Fields, in declaration order (scene data where the layout sets them).
    Ref<GameObject> mainCamera;
    GameStatus* gameStatus = nullptr;  // owned by GameController, which outlives the mission scene
    Ref<AssetsController> assetsController;
    Ref<GameObject> inGameInterface;
    Ref<WavesController> wavesController;
    int currentPlayer = 0;
    bool spawnPlayer = true;
    std::vector<Template> playerPrefabs;
    Ref<GameObject> currentPlayerObject;
    Ref<Transform> initialPlayerPosition;
    // The objectives, as indices into the current mission's objectives (-1: none). The records live in
    // GameConfig for the whole run; CurrentObjective() looks the record up on each use.
    int currentDefendObjective = -1;
    int currentObjective = -1;
    int defendMaxEnemyKills = 0;
    std::vector<GameConfigData::SecondaryObjective> defendSecondaryObjectives;
    std::vector<Ref<Transform>> warZoneTransforms;
    Ref<Transform> deployedEnemiesWavesHolder;
    std::vector<Ref<Transform>> deployedEnemiesWaves;
    int deployedEnemiesWaveIndex = 0;
    Ref<Transform> goToCheckpointsHolder;
    std::vector<Ref<Transform>> goToCheckpoints;
    int goToCheckpointIndex = 0;
    int prespawnedEnemiesLevel = 1;
    RoutineId levelCompleteCoroutine = 0;
    RoutineId defendObjectiveCoroutine = 0;
    // The mission being played (GameSaves.currentMission at creation; a win moves the save on).
    int missionIndex = -1;
    // Delays and rewards (content/mission.json).
    MissionTuning tuning = MissionTuning::Current();

    // Lifecycle.
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // The suit.
    GameObject* InstantiatePlayer();
    void SetCurrentPlayer(GameObject* player);
    Transform* GetCurrentPlayer() override;
    Transform* GetCurrentWarZone();

    // Objectives.
    void CheckForCurrentObjective();
    void ObjectiveComplete() override;
    void SecondaryObjectiveComplete(ObjectiveType objectiveType, int typeIndex) override;
    void CheckForGoToSecondaryObjectives();
    void KillRemainingEnemies() override;
    // The fight moves to the next war zone (a cover arrow that leads on, the transition cutscene).
    void MoveToNextWarZone() override;
    void RestartKillCounter() override;
    // The objective in play asked the waves for its kills and still lacks some (the mission runs on).
    bool ObjectiveWantsWaveKills();
    GameConfigData::Objective* CurrentObjective() override;
    int DefendMaxEnemyKills() const override { return defendMaxEnemyKills; }
    std::vector<GameConfigData::SecondaryObjective>* DefendSecondaryObjectives() override {
        return &defendSecondaryObjectives;
    }

    // Power-ups.
    void SpawnPowerups(const Vec2& powerupInterval, const std::vector<PowerUps>& powerUps,
                       Transform& pos) override;

    // Outcome and the popups' buttons.
    void GameOver();
    void GameWin();
    void Revive();
    void PauseGame();
    void ResumeGame();
    Outcome outcome() const { return outcome_; }
    // The last objective is done (the win pending) or the mission was won or lost.
    bool MissionOver() const { return levelCompleteCoroutine != 0 || outcome_ != Outcome::None; }

    // The current mission's record, or null (no configuration, or an index past the missions).
    GameConfigData::Mission* CurrentMission();
    // The HUD of this world, or null.
    static LevelHud* Hud();
    // The main camera's rig follows `suit` from behind, at once.
    static void PointCameraAt(GameObject& suit);

    // Timed routines.
    Routine BindHud();
    Routine DefendTimer();
    Routine LevelComplete();
    Routine DropPowerUps(Vec2 powerupInterval, std::vector<PowerUps> powerUps, Ref<Transform> pos);

private:
    void GeneratePowerUp(Transform& pos, PowerUps powerUp);
    void CountDeath(EnemyTarget* enemy);
    void StartSpawnerAndGroup(const GameConfigData::Objective& objective);
    void TurnOnNextDeployedGroup();
    void MeetPassedDeadlines();
    void ClearCompletedFlags();
    void Save();
    void OpenResultPopup();

    bool live_ = false;  // this instance passed creation (a second controller does nothing)
    bool firstEnableDone_ = false;
    Outcome outcome_ = Outcome::None;
};

}  // namespace bulwark
