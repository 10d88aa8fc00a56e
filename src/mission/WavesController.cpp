#include "mission/WavesController.h"

#include <algorithm>

#include "enemies/EnemyHud.h"
#include "enemies/GenericEnemy.h"
#include "mission/InGameController.h"
#include "mission/LevelController.h"
#include "mission/SpawnPoint.h"
#include "platform/character/ObjectPool.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "projectiles/PoolingController.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"

namespace bulwark {

namespace {

bool TutorialSeen() {
    GameController* gc = GameController::current.Get();
    GameStatus* status = gc ? gc->GetGameStatus() : nullptr;
    return status && status->gameSaves.tutorialSeen;
}

}  // namespace

void WavesController::Awake() {
    listOfEnemy.clear();
    enemyspawned = 0;
    waveDone = false;
    numberOfWave = 0;
    numberOfEnemyInScene = 0;
    lastWaveReleased_ = false;
    GenericEnemy::onEnemyDeath.Add(this, &WavesController::EnemyDeath);
    onSpawningNextWave.Add(this, &WavesController::ContinueToGenerateWaves);
}

void WavesController::OnDestroy() {
    GenericEnemy::onEnemyDeath.Remove(this, &WavesController::EnemyDeath);
    onSpawningNextWave.Remove(this, &WavesController::ContinueToGenerateWaves);
}

void WavesController::Update() {
    if (Input::GetKeyDown(KeyCode::A))
        if (GameObject* rig = cameraRigObject.Get()) rig->SetActive(true);
}

std::vector<SpawnPointController*> WavesController::CurrentSpawnPoints() const {
    std::vector<SpawnPointController*> out;
    CurrentSpawnPoints(out);
    return out;
}

void WavesController::CurrentSpawnPoints(std::vector<SpawnPointController*>& out) const {
    out.clear();
    const int zone = LevelController::currentWarZone;
    if (zone < 0 || zone >= static_cast<int>(spawningPointHolder.size())) return;
    Transform* holder = spawningPointHolder[static_cast<size_t>(zone)].Get();
    if (!holder) return;
    for (Transform* child : holder->children())
        if (SpawnPointController* p = child->gameObject().GetComponent<SpawnPointController>())
            out.push_back(p);
}

void WavesController::LogCount() {
    logLine_ = "NR OF ENEMIES IN SCENE ";
    logLine_ += std::to_string(numberOfEnemyInScene);
    Log::Info(logLine_);
}

void WavesController::StartSpawningEnemies() {
    // An objective that asks for waves while a sequence runs joins it rather than doubling it.
    if (sequenceRunning()) return;
    openingRoutine_ = StartCoroutine(Opening());
}

void WavesController::StopGeneratingWaves() {
    Log::Info("WAVES CONTROLLER STOP");
    StopAllCoroutines();
    openingRoutine_ = 0;
    waveRoutine_ = 0;
    waveDone = false;
    // Enemies taken for a spawn that will not happen go back to the pool and leave the count.
    for (const Pending& p : pending_) {
        if (GameObject* e = p.enemy.Get()) ObjectPool::Hold(*e, false);
        numberOfEnemyInScene = std::max(0, numberOfEnemyInScene - 1);
        // An enemy of the last wave that never arrived: that wave was not fought in full.
        if (p.wave == static_cast<int>(waves.size()) - 1) lastWaveReleased_ = false;
    }
    pending_.clear();
}

void WavesController::ContinueToGenerateWaves() {
    if (waves.empty()) return;
    const int last = static_cast<int>(waves.size()) - 1;
    if (numberOfWave > last) {
        numberOfWave = last;
        // A zone move past the last wave: the waves are used up, and one already fought in full is
        // not released again. One cut short by the move runs again at the new zone's points.
        if (lastWaveReleased_) {
            Log::Info("WavesController: every wave has been released; war zone " +
                      std::to_string(LevelController::currentWarZone) + " gets none");
            return;
        }
    }
    numberOfWave = std::max(numberOfWave, 0);
    StartWave(numberOfWave);
}

void WavesController::StartWave(int waveNumber) {
    if (waveNumber < 0 || waveNumber >= static_cast<int>(waves.size())) return;
    if (waveRoutine_) StopCoroutine(waveRoutine_);
    wavesStarted_ += 1;
    waveDone = false;
    waveRoutine_ = 0;
    waveEnded_ = false;
    const RoutineId id = StartCoroutine(SpawningWave(waveNumber));
    // A wave with nothing to release, or none of the zone's points to release it at, has already
    // ended by now and must not count as running.
    if (!waveEnded_) waveRoutine_ = id;
}

Routine WavesController::Opening() {
    const int startedBefore = wavesStarted_;
    if (TutorialSeen()) TriggerInfoTextWaveEvent("PREPARE", false);
    co_await Wait::Seconds(tuning.openingStepSeconds);
    const int n = numberOfWave >= 0 && numberOfWave < static_cast<int>(waves.size())
                      ? static_cast<int>(waves[static_cast<size_t>(numberOfWave)].enemyOnWaves.size())
                      : 0;
    if (TutorialSeen()) TriggerInfoTextWaveEvent("KILL " + std::to_string(n) + " ENEMIES ", true);
    if (EnemyHud* hud = EnemyHud::Find()) hud->UpdateMissionImage();
    co_await Wait::Seconds(tuning.openingStepSeconds);
    openingRoutine_ = 0;
    // A zone move during the opening has started the wave already; the opening joins it.
    if (wavesStarted_ == startedBefore) StartWave(numberOfWave);
    totalEnemyOnWave = n;
    EnemyHud::TriggerWaveChangedEvent();
    LevelController::gameStarted = true;
}

Routine WavesController::SpawningWave(int waveNumber) {
    const Wave& wave = waves[static_cast<size_t>(waveNumber)];
    const size_t count = wave.enemyOnWaves.size();
    for (size_t i = 0; i < count; ++i) {
        while (numberOfEnemyInScene >= wave.numberOfActiveEnemyPerWave) {
            Log::Info("Astept sa se elibereze un loc");
            co_await Wait::NextFrame();
        }
        const size_t points = CurrentSpawnPoints().size();
        if (points == 0) {
            Log::Warning("WavesController: war zone " + std::to_string(LevelController::currentWarZone) +
                         " has no spawn points; wave " + std::to_string(waveNumber) + " releases nothing");
            waveRoutine_ = 0;
            waveEnded_ = true;
            co_return;
        }
        const EnemyOnWave& entry = wave.enemyOnWaves[i];
        PoolingController* pool = PoolingController::current.Get();
        GameObject* enemyObject = pool ? pool->GetEnemy(entry.enemyType) : nullptr;
        GenericEnemy* enemy = enemyObject ? enemyObject->GetComponent<GenericEnemy>() : nullptr;
        if (enemy) {
            // Reserved at once: it lies inactive until it arrives, and must not be handed out again.
            ObjectPool::Hold(*enemyObject, true);
            listOfEnemy.emplace_back(enemy);
            enemy->preSpawned = false;
            const int p = Random::Range(0, static_cast<int>(points) - 1);
            Pending pending;
            pending.enemy = enemyObject;
            pending.wave = waveNumber;
            pending_.push_back(pending);
            const RoutineId id = StartCoroutine(CheckSpawnPointAvailability(
                p, Ref<GameObject>(enemyObject), waveNumber, Ref<GenericEnemy>(enemy), static_cast<int>(i)));
            for (Pending& q : pending_)
                if (q.enemy.Get() == enemyObject && q.routine == 0) q.routine = id;
            // An entry the pool could not fill holds no place: nothing would ever give it back.
            numberOfEnemyInScene += 1;
            LogCount();
        }
        enemyspawned += 1;
        co_await Wait::Seconds(Random::Range(wave.secondsBetweenEnemiesMin, wave.secondsBetweenEnemiesMax));
    }
    waveDone = true;
    waveRoutine_ = 0;
    waveEnded_ = true;
    if (waveNumber == static_cast<int>(waves.size()) - 1) {
        lastWaveReleased_ = true;
        // Its robots may all have died during the last pause, with no death left to ask again.
        ReplayLastWaveIfStillWanted();
    }
}

void WavesController::ReleasePending(const GameObject* enemy) {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Pending& p) { return !p.enemy.Get() || p.enemy.Get() == enemy; }),
                   pending_.end());
}

Routine WavesController::CheckSpawnPointAvailability(int p, Ref<GameObject> enemyObject, int waveNumber,
                                                     Ref<GenericEnemy> enemy, int i) {
    SpawnPointController* point = nullptr;
    // Filled again each frame the enemy waits, in the same storage.
    std::vector<SpawnPointController*> points;
    for (;;) {
        co_await Wait::EndOfFrame();
        CurrentSpawnPoints(points);
        if (points.empty()) {
            Log::Warning("WavesController: war zone " + std::to_string(LevelController::currentWarZone) +
                         " has no spawn points; an enemy goes back to the pool");
            if (GameObject* e = enemyObject.Get()) ObjectPool::Hold(*e, false);
            numberOfEnemyInScene = std::max(0, numberOfEnemyInScene - 1);
            ReleasePending(enemyObject.Get());
            co_return;
        }
        if (p >= 0 && p < static_cast<int>(points.size()) &&
            points[static_cast<size_t>(p)]->UsableFor(waveNumber)) {
            point = points[static_cast<size_t>(p)];
            break;
        }
        // Unusable: another point at random on the next frame.
        p = Random::Range(0, static_cast<int>(points.size()) - 1);
    }
    if (GameObject* fx = point->particles.Get()) fx->SetActive(true);
    point->Cooldown();
    GameObject* e = enemyObject.Get();
    GenericEnemy* g = enemy.Get();
    if (!e || !g) {
        ReleasePending(e);
        co_return;
    }
    e->transform().SetPosition(point->transform().position());
    Transform& pt = point->transform();
    if (pt.childCount() > 0) g->spawnTarget = pt.GetChild(Random::Range(0, pt.childCount() - 1));
    e->transform().SetLocalEulerAngles({0, -180, 0});
    co_await Wait::Seconds(tuning.arrivalDelaySeconds);
    ReleasePending(enemyObject.Get());
    if (GameObject* live = enemyObject.Get()) live->SetActive(true);
    if (GenericEnemy* live = enemy.Get()) {
        const int level =
            waves[static_cast<size_t>(waveNumber)].enemyOnWaves[static_cast<size_t>(i)].levelOfEnemy;
        live->SetTheEnemy(level - 1);
    }
}

void WavesController::EnemyDeath(EnemyTarget* target) {
    GenericEnemy* enemy = target ? dynamic_cast<GenericEnemy*>(&target->EnemyComponent()) : nullptr;
    if (enemy && !enemy->preSpawned) {
        numberOfEnemyInScene = std::max(0, numberOfEnemyInScene - 1);
        LogCount();
        listOfEnemy.erase(
            std::remove_if(listOfEnemy.begin(), listOfEnemy.end(),
                           [&](const Ref<GenericEnemy>& r) { return !r.Get() || r.Get() == enemy; }),
            listOfEnemy.end());
    }
    if (waveDone) {
        // The finished wave is cleared here: only the next death after a whole wave moves on, once.
        waveDone = false;
        if (numberOfWave + 1 < static_cast<int>(waves.size())) {
            numberOfWave += 1;
            // Between two waves the HUD offers its bonus (not during the first tutorial, which the
            // spawner keeps quiet).
            if (TutorialSeen()) InGameController::TriggerShowPopupBetweenWavesEvent(numberOfWave);
            StartWave(numberOfWave);
            return;
        }
    }
    ReplayLastWaveIfStillWanted();
}

void WavesController::ReplayLastWaveIfStillWanted() {
    // A player who fought the waves down before the objective that needs them would otherwise wait
    // for kills that never come. During a zone move the index is past the list for a moment: the move
    // decides then.
    if (!lastWaveReleased_ || sequenceRunning() || !pending_.empty() || numberOfEnemyInScene > 0) return;
    if (numberOfWave != static_cast<int>(waves.size()) - 1) return;
    LevelController* level = LevelController::instance.Get();
    if (!level || !level->ObjectiveWantsWaveKills()) return;
    Log::Info(
        "WavesController: every wave has been fought and the objective still wants kills; the last "
        "wave comes again");
    StartSpawningEnemies();
}

}  // namespace bulwark
