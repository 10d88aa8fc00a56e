/*
 * Runs a mission from its first objective to its result. Awake resets the state, spawns the suit
 * and skips what a resumed mission has used, and the first OnEnable begins the objective at the
 * saved index. ObjectiveComplete moves that index on and calls CheckForCurrentObjective again,
 * until no objective is left and LevelComplete raises the win after a delay. GameWin or GameOver
 * then books the result once, and Revive reopens a lost mission. Kill targets are kept as absolute
 * values of the shared kill counter, so whatever resets the counter must adjust them too.
 */
#include "mission/LevelController.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "enemies/EnemyHud.h"
#include "enemies/GenericEnemy.h"
#include "mission/LevelHud.h"
#include "mission/StageController.h"
#include "mission/WavesController.h"
#include "platform/character/CameraController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/services/PlatformServices.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Text.h"
#include "player/PlayerControllerNew.h"
#include "projectiles/PoolingController.h"
#include "shell/AssetsController.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"

namespace bulwark {

namespace {

// Null while no game controller is current, which callers must test for.
GameConfigData* Config() {
    GameController* gc = GameController::current.Get();
    return gc ? gc->GetGameConfig() : nullptr;
}

GameSaves* Saves() {
    GameController* gc = GameController::current.Get();
    GameStatus* status = gc ? gc->GetGameStatus() : nullptr;
    return status ? &status->gameSaves : nullptr;
}

// Whole values without a decimal point, as the timer shows them.
std::string GeneralNumber(float value) {
    // A default stream drops trailing zeros, so 30 is written as "30" and 29.5 as "29.5".
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

void LevelController::Awake() {
    // A second controller leaves before live_ is set and before it subscribes, so it starts no
    // objective and books no result.
    if (instance.Get() && instance.Get() != this) return;
    intermediateBoss = false;
    instance = this;
    live_ = true;
    PlayerControllerNew::onPlayerDeath.Add(this, &LevelController::GameOver);
    PlayerControllerNew::onPlayerWin.Add(this, &LevelController::GameWin);
    gameStarted = false;
    gameWon = false;
    currentWarZone = 0;
    scorePerLevel = 0;
    onGeneratePowerUp.Add(this, &LevelController::GeneratePowerUp);
    missionKills = 0;
    GenericEnemy::onEnemyDeath.Add(this, &LevelController::CountDeath);
    TriggerScoreChangedEvent(scorePerLevel);
    // The binding waits for the end of the frame, by which time the suit spawned further down
    // exists and can be handed to the HUD.
    StartCoroutine(BindHud());
    GameController* gc = GameController::current.Get();
    if (gc) {
        gameStatus = gc->GetGameStatus();
        assetsController = gc->GetAssetsController();
    }
    wavesController = GetComponent<WavesController>();
    GameSaves* saves = Saves();
    // This copy keeps naming the mission being played after GameWin has moved the saved mission
    // on. At -1 CurrentMission gives null.
    missionIndex = saves ? saves->currentMission : -1;
    // A replay plays as the first play: the run-time flags of this mission's records start clear.
    ClearCompletedFlags();
    if (saves) {
        // A saved index past the objectives (an older save, a shorter mission) resumes at the end.
        if (GameConfigData::Mission* m = CurrentMission())
            saves->currentObjective =
                std::clamp<int32_t>(saves->currentObjective, 0, static_cast<int32_t>(m->objectives.size()));
        const std::string mission = std::to_string(saves->currentMission);
        AnalyticsService& analytics = PlatformServices::Of(world()).analytics();
        analytics.LogEvent("level_start", {{"ParameterLevelName", mission}});
        analytics.LogProgressionEvent(ProgressionStatus::Start, mission);
    }
    if (spawnPlayer) SetCurrentPlayer(InstantiatePlayer());
    for (GenericEnemy* e : world().FindObjectsOfType<GenericEnemy>())
        if (e->preSpawned) e->preSpawnedLevel = prespawnedEnemiesLevel;
    // The order of the children is the order of use: the groups start inactive and
    // TurnOnNextDeployedGroup wakes them one at a time. The checkpoints below work the same way.
    if (Transform* holder = deployedEnemiesWavesHolder.Get()) {
        deployedEnemiesWaves.clear();
        for (Transform* child : holder->children()) {
            deployedEnemiesWaves.emplace_back(child);
            child->gameObject().SetActive(false);
        }
    }
    if (Transform* holder = goToCheckpointsHolder.Get()) {
        goToCheckpoints.clear();
        for (Transform* child : holder->children()) {
            goToCheckpoints.emplace_back(child);
            child->gameObject().SetActive(false);
        }
    }
    // A mission resumed past its first objective starts past the checkpoints and groups those used.
    if (GameConfigData::Mission* m = CurrentMission(); m && saves) {
        // The tests must match those in StartSpawnerAndGroup, or a resumed mission would wake the
        // wrong group. Resuming at objective 3 after a GoTo, an attack on a placed group and a
        // waves-only attack skips one checkpoint and one group.
        for (int k = 0; k < saves->currentObjective && k < static_cast<int>(m->objectives.size()); ++k) {
            const GameConfigData::Objective& o = m->objectives[static_cast<size_t>(k)];
            if (o.objectiveType == ObjectiveType::GoTo)
                goToCheckpointIndex += 1;
            else if (o.deployedAndWave || !o.spawnWave)
                deployedEnemiesWaveIndex += 1;
        }
    }
}

void LevelController::OnEnable() {
    // Enabling the object again must not begin the same objective twice, since each beginning uses
    // up a checkpoint or a group.
    if (!live_ || firstEnableDone_) return;
    firstEnableDone_ = true;
    CheckForCurrentObjective();
}

void LevelController::OnDestroy() {
    PlayerControllerNew::onPlayerDeath.Remove(this, &LevelController::GameOver);
    PlayerControllerNew::onPlayerWin.Remove(this, &LevelController::GameWin);
    onGeneratePowerUp.Remove(this, &LevelController::GeneratePowerUp);
    GenericEnemy::onEnemyDeath.Remove(this, &LevelController::CountDeath);
    // Only the current controller clears the shared pointer, so destroying a duplicate leaves the
    // working one in place.
    if (instance.Get() == this) instance = nullptr;
}

LevelHud* LevelController::Hud() {
    return LevelHud::Find();
}

GameConfigData::Mission* LevelController::CurrentMission() {
    GameConfigData* config = Config();
    if (!config) return nullptr;
    const int m = missionIndex;
    if (m < 0 || m >= static_cast<int32_t>(config->missions.size())) return nullptr;
    return &config->missions[static_cast<size_t>(m)];
}

// Null once the last objective is done, because CheckForCurrentObjective then sets the index to
// -1.
GameConfigData::Objective* LevelController::CurrentObjective() {
    GameConfigData::Mission* m = CurrentMission();
    if (!m || currentObjective < 0 || currentObjective >= static_cast<int>(m->objectives.size()))
        return nullptr;
    return &m->objectives[static_cast<size_t>(currentObjective)];
}

void LevelController::ClearCompletedFlags() {
    firstBoss = false;
    secondBoss = false;
    isBossWave = false;
    GameConfigData::Mission* m = CurrentMission();
    if (!m) return;
    for (GameConfigData::Objective& o : m->objectives) {
        o.completed = false;
        for (GameConfigData::SecondaryObjective& s : o.secondaryObjectives)
            s.completed = false;
    }
}

// This total covers the whole mission. RestartKillCounter leaves it alone when it zeroes the
// counter the objectives use.
void LevelController::CountDeath(EnemyTarget*) {
    missionKills += 1;
}

// --- The suit ---

GameObject* LevelController::InstantiatePlayer() {
    GameSaves* saves = Saves();
    // Without a save the first suit is used. A number with no template gives null, and the mission
    // goes on without a suit.
    currentPlayer = saves ? saves->currentPlayer : 0;
    if (currentPlayer < 0 || currentPlayer >= static_cast<int>(playerPrefabs.size())) {
        Log::Warning("LevelController: no suit template for suit " + std::to_string(currentPlayer));
        return nullptr;
    }
    const Template& t = playerPrefabs[static_cast<size_t>(currentPlayer)];
    Vec3 at{};
    Quat facing = Quat::Identity();
    if (Transform* start = initialPlayerPosition.Get()) {
        at = start->position();
        facing = Quat::Euler(start->eulerAngles());
    }
    return world().Instantiate(t, at, facing);
}

// Does nothing while a suit is in play, so a replacement needs the old reference cleared first, as
// Revive does.
void LevelController::SetCurrentPlayer(GameObject* player) {
    if (currentPlayerObject.Get() || !player) return;
    currentPlayerObject = player;
    PointCameraAt(*player);
}

void LevelController::PointCameraAt(GameObject& suit) {
    Camera* main = Camera::main();
    CameraController* cam = main ? main->GetComponent<CameraController>() : nullptr;
    // The camera follows the suit's first child, so a suit with no children leaves the camera as
    // it was.
    if (!cam || suit.transform().childCount() == 0) return;
    cam->SetAnchor(suit.transform().GetChild(0));
    cam->ImmediatePosition(suit.transform().rotation());
}

// Spawns the suit on first request when Awake did not, so asking for it can create an object.
Transform* LevelController::GetCurrentPlayer() {
    if (!currentPlayerObject.Get()) SetCurrentPlayer(InstantiatePlayer());
    GameObject* p = currentPlayerObject.Get();
    return p ? &p->transform() : nullptr;
}

// MoveToNextWarZone adds one without an upper bound, so callers must expect null past the last
// zone.
Transform* LevelController::GetCurrentWarZone() {
    if (currentWarZone < 0 || currentWarZone >= static_cast<int>(warZoneTransforms.size())) return nullptr;
    return warZoneTransforms[static_cast<size_t>(currentWarZone)].Get();
}

// --- Objectives ---

void LevelController::CheckForCurrentObjective() {
    // While the win is pending, a second call would start another LevelComplete and raise the win
    // twice.
    if (levelCompleteCoroutine) return;
    GameSaves* saves = Saves();
    GameConfigData::Mission* m = CurrentMission();
    const int count = m ? static_cast<int>(m->objectives.size()) : 0;
    const int index = saves ? saves->currentObjective : 0;
    // This branch also keeps a null mission from being used below: the count is then 0, and index
    // 0 already ends here.
    if (index >= count) {
        currentObjective = -1;
        Log::Info("LEVEL COMPLETE");
        levelCompleteCoroutine = StartCoroutine(LevelComplete());
        return;
    }
    newObjectiveDelegate.Raise();
    currentObjective = index;
    Log::Info("OBJECTIVE " + std::to_string(index + 1) + " BEGINS");
    GameConfigData::Objective& objective = m->objectives[static_cast<size_t>(index)];
    LevelHud* hud = Hud();
    if (hud)
        if (GameObject* holder = hud->DefendTimerHolder()) holder->SetActive(false);
    // A timer left from the previous objective would otherwise run on and clear out the robots of
    // this one.
    if (defendObjectiveCoroutine) {
        StopCoroutine(defendObjectiveCoroutine);
        defendObjectiveCoroutine = 0;
    }
    if (hud) hud->UpdateObjectives();
    switch (objective.objectiveType) {
        case ObjectiveType::GoTo:
            if (goToCheckpointIndex < static_cast<int>(goToCheckpoints.size())) {
                if (Transform* c = goToCheckpoints[static_cast<size_t>(goToCheckpointIndex)].Get())
                    c->gameObject().SetActive(true);
            } else {
                Log::Warning("LevelController: no checkpoint for GoTo objective " + std::to_string(index));
            }
            // The index moves on even when the checkpoint was missing, so later GoTo objectives
            // keep their own checkpoints.
            goToCheckpointIndex += 1;
            break;
        case ObjectiveType::Attack:
            StartSpawnerAndGroup(objective);
            // The kill counter is not reset between objectives, so the target starts from its
            // present value. Ten kills wanted with 7 already counted gives 17.
            defendMaxEnemyKills = objective.enemyNumber + EnemyHud::enemyKills;
            break;
        case ObjectiveType::Defend:
            currentDefendObjective = index;
            StartSpawnerAndGroup(objective);
            defendMaxEnemyKills = objective.enemyNumber + EnemyHud::enemyKills;
            defendObjectiveCoroutine = StartCoroutine(DefendTimer());
            break;
    }
    // Defend secondary objectives are met from the start of their objective on.
    CheckForGoToSecondaryObjectives();
}

// Both flags are read in order: deployedAndWave starts the waves and a placed group, spawnWave
// alone starts only the waves, and neither wakes only a group.
void LevelController::StartSpawnerAndGroup(const GameConfigData::Objective& objective) {
    WavesController* waves = wavesController.Get();
    if (objective.deployedAndWave) {
        if (waves) waves->StartSpawningEnemies();
        TurnOnNextDeployedGroup();
    } else if (objective.spawnWave) {
        if (waves) waves->StartSpawningEnemies();
    } else {
        TurnOnNextDeployedGroup();
    }
}

void LevelController::TurnOnNextDeployedGroup() {
    if (deployedEnemiesWaveIndex < static_cast<int>(deployedEnemiesWaves.size())) {
        if (Transform* g = deployedEnemiesWaves[static_cast<size_t>(deployedEnemiesWaveIndex)].Get())
            g->gameObject().SetActive(true);
    } else {
        Log::Warning("LevelController: no deployed group " + std::to_string(deployedEnemiesWaveIndex));
    }
    deployedEnemiesWaveIndex += 1;
}

void LevelController::ObjectiveComplete() {
    // After the last objective (the win pending, or the mission over) kills change nothing.
    if (levelCompleteCoroutine || outcome_ != Outcome::None) return;
    GameSaves* saves = Saves();
    if (!saves) return;
    GameConfigData::Mission* m = CurrentMission();
    const int count = m ? static_cast<int>(m->objectives.size()) : 0;
    // Overdue secondaries are settled before the index moves, because SecondaryObjectiveComplete
    // marks records of the current objective.
    MeetPassedDeadlines();
    if (GameConfigData::Objective* done = CurrentObjective()) done->completed = true;
    // Capped at the number of objectives; that top value means all are done and sends
    // CheckForCurrentObjective to the win.
    saves->currentObjective = std::min(saves->currentObjective + 1, count);
    CheckForCurrentObjective();
}

// Marks the entries of the current objective that match in both kind and index. The HUD is redrawn
// even when none matched.
void LevelController::SecondaryObjectiveComplete(ObjectiveType objectiveType, int typeIndex) {
    if (GameConfigData::Objective* o = CurrentObjective())
        for (GameConfigData::SecondaryObjective& s : o->secondaryObjectives)
            if (s.objectiveType == objectiveType && s.typeIndex == typeIndex) s.completed = true;
    if (LevelHud* hud = Hud()) hud->UpdateObjectives();
}

void LevelController::CheckForGoToSecondaryObjectives() {
    defendSecondaryObjectives.clear();
    GameConfigData::Objective* o = CurrentObjective();
    if (!o) return;
    const float clock = static_cast<float>(world().time().time);
    for (const GameConfigData::SecondaryObjective& s : o->secondaryObjectives) {
        if (s.objectiveType != ObjectiveType::Defend) continue;
        // Works on a copy, because the mission's record must keep its relative values for the next
        // play. Thirty seconds at clock 100 becomes a deadline of 130, and 5 kills with 7 counted
        // becomes 12.
        GameConfigData::SecondaryObjective deadline = s;
        deadline.time += clock;
        deadline.enemyNumber += EnemyHud::enemyKills;
        defendSecondaryObjectives.push_back(deadline);
    }
}

void LevelController::MeetPassedDeadlines() {
    // Kills check the deadlines as they come; an objective that ends without one (its timer with no
    // robot left, a checkpoint reached) must not take a secondary whose time has passed with it.
    const float clock = static_cast<float>(world().time().time);
    for (GameConfigData::SecondaryObjective& s : defendSecondaryObjectives)
        if (!s.completed && clock >= s.time) {
            // The mark on this copy stops it from being met twice, while the call below marks the
            // mission's own record, which is a separate object.
            s.completed = true;
            SecondaryObjectiveComplete(ObjectiveType::Defend, s.typeIndex);
        }
}

void LevelController::KillRemainingEnemies() {
    // The list is taken first: each kill may start the next objective and its enemies.
    for (GenericEnemy* e : world().FindObjectsOfType<GenericEnemy>())
        if (!e->death) e->KillEnemy(false);
}

// The order matters: waves stop before the old enemies are cleared, and the counter restarts only
// after that, so the new zone begins at zero. The check for whether more waves are needed comes
// last because it reads the adjusted target.
void LevelController::MoveToNextWarZone() {
    WavesController* waves = wavesController.Get();
    if (waves) {
        waves->StopGeneratingWaves();
        waves->numberOfWave += 1;
    }
    currentWarZone += 1;
    // The next move lands at the arrival point of the zone after this one.
    for (GameObject* o : world().FindObjectsWithTag("SubwayDestination"))
        o->SetTag("Untagged");
    // With zones 0 to 2, moving from 0 to 1 tags the first child of zone 2. When the last zone is
    // entered nothing is tagged, as there is nowhere further to go.
    if (currentWarZone + 1 < static_cast<int>(warZoneTransforms.size()))
        if (Transform* next = warZoneTransforms[static_cast<size_t>(currentWarZone + 1)].Get())
            if (next->childCount() > 0) next->GetChild(0)->gameObject().SetTag("SubwayDestination");
    // The old zone's enemies go without paying the player: walking away is not a kill.
    for (GameObject* o : world().FindObjectsWithTag("Enemy"))
        if (GenericEnemy* e = o->GetComponent<GenericEnemy>(); e && !e->death) e->KillEnemy(false);
    if (waves) waves->ContinueToGenerateWaves();
    RestartKillCounter();
    // With the waves used up the move starts none; an objective still short of the kills it asked the
    // waves for asks again, as when it began, so the mission can still be won.
    if (waves && !waves->sequenceRunning() && ObjectiveWantsWaveKills()) waves->StartSpawningEnemies();
    EnemyHud::enemiesOnCurrentWave = tuning.zoneEnemyTarget;
    EnemyHud::TriggerWaveChangedEvent();
    EnemyWaves::TriggerInfoTextWaveEvent("KILL " + std::to_string(tuning.zoneEnemyTarget) + " ENEMIES ",
                                         true);
    if (EnemyHud* hud = EnemyHud::Find()) {
        hud->MissionNumber() += 1;
        hud->UpdateMissionImage();
    }
}

// True only for an unfinished Attack or Defend that uses waves and is still short of its target.
// An objective with just a placed group is left out, since more waves are not part of it.
bool LevelController::ObjectiveWantsWaveKills() {
    if (MissionOver()) return false;
    const GameConfigData::Objective* o = CurrentObjective();
    return o && !o->completed && o->objectiveType != ObjectiveType::GoTo &&
           (o->spawnWave || o->deployedAndWave) && EnemyHud::enemyKills < defendMaxEnemyKills;
}

void LevelController::RestartKillCounter() {
    // The objective's target and the defend secondaries keep the kills they still need.
    const int kills = EnemyHud::enemyKills;
    // A target of 17 with 12 kills counted becomes 5 against a counter of 0, so the same 5 kills
    // are still needed. The floor of 0 covers targets already passed.
    defendMaxEnemyKills = std::max(0, defendMaxEnemyKills - kills);
    for (GameConfigData::SecondaryObjective& s : defendSecondaryObjectives)
        s.enemyNumber = std::max(0, s.enemyNumber - kills);
    EnemyHud::enemyKills = 0;
}

Routine LevelController::DefendTimer() {
    LevelHud* hud = Hud();
    if (hud)
        if (GameObject* holder = hud->DefendTimerHolder()) holder->SetActive(true);
    const GameConfigData::Objective* o = CurrentObjective();
    float t = o ? o->time : 0;
    // The count drops by 1 per step whatever the step lasts. A time of 2.5 shows 2.5, 1.5 and 0.5
    // and ends after three steps.
    while (t > 0) {
        if (LevelHud* h = Hud())
            if (ui::Text* text = h->DefendTimerText()) text->SetText(GeneralNumber(t));
        co_await Wait::Seconds(tuning.defendTimerStep);
        t -= 1;
    }
    // Cleared before the kills, because they may complete the objective and call
    // CheckForCurrentObjective, which would then stop this coroutine while it is still running.
    defendObjectiveCoroutine = 0;
    // Remembered so that, if the kills already moved the mission on, the comparison below fails
    // and the next objective is not completed by mistake.
    GameConfigData::Objective* held = CurrentObjective();
    KillRemainingEnemies();
    // Holding out to the end wins a Defend too: with fewer robots left than the kills it still wanted,
    // the clean-up alone would leave the objective open for good.
    if (GameConfigData::Objective* now = CurrentObjective();
        now && now == held && !now->completed && now->objectiveType == ObjectiveType::Defend) {
        now->completed = true;
        ObjectiveComplete();
    }
}

Routine LevelController::BindHud() {
    co_await Wait::EndOfFrame();
    inGameInterface = world().Find("InGame");
    // The HUD may load later than the level, so this looks again each frame until the object
    // exists, and only then hands over the suit.
    while (!inGameInterface.Get()) {
        if (LevelHud* hud = Hud()) hud->UpdateObjectives();
        co_await Wait::NextFrame();
        inGameInterface = world().Find("InGame");
    }
    if (LevelHud* hud = Hud())
        if (GameObject* p = currentPlayerObject.Get()) hud->SetPlayer(p->GetComponent<PlayerControllerNew>());
}

Routine LevelController::LevelComplete() {
    if (GameSaves* saves = Saves(); saves && !saves->tutorialSeen) saves->tutorialSeen = true;
    // Saved before the delay with the index at its top value. A mission left during the wait
    // therefore resumes at the end and comes straight back here.
    Save();
    co_await Wait::Seconds(tuning.levelCompleteDelay);
    PlayerControllerNew::TriggerPlayerWinEvent();
}

// --- Outcome ---

void LevelController::Save() {
    if (GameStatus* s = gameStatus) s->SaveGameStatus();
}

// Serves both results. gameWon must be set before the call, as both callers do.
void LevelController::OpenResultPopup() {
    if (AssetsController* a = assetsController.Get())
        if (!a->LoadPopup(PopupNames::GameOverPopup, &gameObject()))
            Log::Info("LevelController: no result popup in this build");
}

void LevelController::GameWin() {
    // The first result stands: a death after the win, or a second win event, changes nothing.
    if (!live_ || outcome_ != Outcome::None) return;
    outcome_ = Outcome::Won;
    if (GameObject* p = currentPlayerObject.Get())
        if (PlayerControllerNew* suit = p->GetComponent<PlayerControllerNew>()) suit->invincible = true;
    gameWon = true;
    PlatformServices::Of(world()).ratePrompt().RequestPrompt();
    GameSaves* saves = Saves();
    if (saves) {
        if (saves->highScore < scorePerLevel) saves->highScore = scorePerLevel;
        // The next start, whether a replay or the following mission, begins at the first
        // objective.
        saves->currentObjective = 0;
    }
    if (GameController* gc = GameController::current.Get()) gc->currentParts += tuning.winParts;
    if (LevelHud* hud = Hud()) hud->DeactivateInterface();
    if (saves) {
        PlatformServices::Of(world()).analytics().LogProgressionEvent(ProgressionStatus::Complete,
                                                                      std::to_string(missionIndex));
        // The last mission won keeps the campaign on it: there is no next one to unlock.
        GameConfigData* config = Config();
        const int missions = config ? static_cast<int>(config->missions.size()) : 0;
        const int next = saves->currentMission + 1;
        // The campaign moves on only if the next mission is in the config, has a lock entry and
        // has a layout to load. With 10 missions, winning number 9 gives 10, which fails the first
        // test.
        if (next < missions && next < static_cast<int>(saves->missionsLocked.size()) &&
            Resources::HasTemplate(StageController::LayoutPath(next))) {
            saves->currentMission = next;
            saves->missionsLocked[static_cast<size_t>(next)] = 0;
        }
    }
    Log::Info("MISSION WON");
    // Comes after the score, objective and unlock changes so that one save holds them all.
    Save();
    OpenResultPopup();
}

// Unlike a win, a loss leaves the saved objective alone, so both Revive and a later start continue
// from the objective that was lost.
void LevelController::GameOver() {
    if (!live_ || outcome_ != Outcome::None) return;
    outcome_ = Outcome::Lost;
    gameWon = false;
    if (GameSaves* saves = Saves()) {
        if (saves->highScore < scorePerLevel) saves->highScore = scorePerLevel;
        PlatformServices::Of(world()).analytics().LogProgressionEvent(ProgressionStatus::Fail,
                                                                      std::to_string(missionIndex));
    }
    Log::Info("MISSION LOST");
    Save();
    Time::SetTimeScale(0);
    OpenResultPopup();
}

// Replaces the suit and camera but keeps the objective, targets and enemies. The time scale stays
// at the 0 that GameOver set until ResumeGame is called.
void LevelController::Revive() {
    if (GameObject* p = currentPlayerObject.Get()) world().DestroyImmediate(p);
    // No camera reference is kept until the first revive, so the level's own camera is found by
    // name. Both old objects go at once, so neither is found in place of its replacement.
    if (GameObject* cam = mainCamera.Get() ? mainCamera.Get() : world().Find("MainCamera"))
        world().DestroyImmediate(cam);
    currentPlayerObject = nullptr;
    SetCurrentPlayer(InstantiatePlayer());
    GameObject* suit = currentPlayerObject.Get();
    PlayerControllerNew* controller = suit ? suit->GetComponent<PlayerControllerNew>() : nullptr;
    if (LevelHud* hud = Hud()) hud->SetPlayer(controller);
    GameObject* cam = world().Instantiate("MainCamera");
    // The copy is named "MainCamera(Clone)"; what looks the camera up by name must still find it.
    if (cam) cam->SetName("MainCamera");
    mainCamera = cam;
    // SetCurrentPlayer ran while the old camera was gone and the new one not yet made, so the
    // aiming has to be done again here.
    if (suit) PointCameraAt(*suit);
    if (LevelHud* hud = Hud()) hud->ActivateInterface();
    // The suit is back: a later loss or win books again.
    outcome_ = Outcome::None;
}

void LevelController::PauseGame() {
    Time::SetTimeScale(0);
}

void LevelController::ResumeGame() {
    Time::SetTimeScale(1);
}

// --- Power-ups ---

void LevelController::SpawnPowerups(const Vec2& powerupInterval, const std::vector<PowerUps>& powerUps,
                                    Transform& pos) {
    // The drops are spread over time, so the coroutine takes copies of the interval and the list,
    // and a Ref to the place, rather than the caller's references.
    StartCoroutine(DropPowerUps(powerupInterval, powerUps, Ref<Transform>(&pos)));
}

Routine LevelController::DropPowerUps(Vec2 powerupInterval, std::vector<PowerUps> powerUps,
                                      Ref<Transform> pos) {
    // An empty kind list drops nothing (there is nothing to draw from).
    if (powerUps.empty()) co_return;
    // The interval gives whole loop bounds, both included: 1 to 3.7 runs for 1, 2 and 3, which is
    // three drops, and 0 to 0 still gives one.
    const int from = static_cast<int>(std::floor(powerupInterval.x));
    const int to = static_cast<int>(std::floor(powerupInterval.y));
    for (int i = from; i <= to; ++i) {
        const PowerUps kind =
            powerUps[static_cast<size_t>(Random::Range(0, static_cast<int>(powerUps.size()) - 1))];
        // The place may be destroyed between drops, for example with a robot. The remaining rounds
        // then pass without dropping anything.
        if (Transform* at = pos.Get()) TriggerGeneratePowerUpEvent(*at, kind);
        co_await Wait::Seconds(tuning.powerUpDropPause);
    }
}

void LevelController::GeneratePowerUp(Transform& pos, PowerUps powerUp) {
    if (powerUp == PowerUps::None) return;
    PoolingController* pool = PoolingController::current.Get();
    GameObject* p = pool ? pool->GetPowerUpObject(powerUp) : nullptr;
    if (!p) return;
    // Placed before it is activated, so a pooled object does not appear for a moment where it was
    // last used.
    p->transform().SetPositionAndRotation(pos.position() + Vec3{0, tuning.powerUpDropHeight, 0},
                                          Quat::Identity());
    p->SetActive(true);
}

}  // namespace bulwark
