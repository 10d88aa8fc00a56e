// The mission loop's costs. MissionFrame: one whole frame of "Stage1" in mission 1 (the suit, the level
// controller and the spawner, N enemies of the waves in play, about M projectiles in flight counting
// the enemies' own fire, the HUD the scene has), its game-logic CPU time and its heap allocations per
// frame in steady state. Target: under 1 ms of game logic per frame on one core at 100 enemies and
// 1,000 projectiles. MissionHeadless: missions 1-3 played by their win scripts in the headless mode,
// game time over the game thread's CPU time. Target: at least 200 times faster than real time.
// MissionHeadless/4-10, which have no win script: the autoplay bot of the campaign plays each from the
// save a campaign it played from the start had when the mission began, to the mission's win.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "app/App.h"
#include "app/ScriptRunner.h"
#include "app/bot/CampaignBot.h"
#include "content/BotDef.h"
#include "enemies/GenericEnemy.h"
#include "mission/LevelController.h"
#include "mission/SpawnPoint.h"
#include "mission/WavesController.h"
#include "platform/character/ObjectPool.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/physics/Physics.h"
#include "platform/storage/DataFolder.h"
#include "player/MissionLevel.h"
#include "player/PlayerControllerNew.h"
#include "projectiles/GenericProjectile.h"
#include "projectiles/PoolingController.h"
#include "projectiles/ProjectileReceivers.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"
#include "shell/SaveController.h"

using namespace bulwark;

namespace {

struct Mission {
    std::filesystem::path folder;
    World world;

    // `mission` 0: the title screen. With `save`, the game starts from that save.
    explicit Mission(int mission, const GameSaves* save = nullptr) {
        static int counter = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("bulwark-mission-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(folder);
        if (save)
            SaveController().SaveData(*save, SaveController::gamePropertiesFilename, folder.string() + "/");
        AppOptions options;
        options.headless = true;
        options.dataDir = folder.string();
        options.mission = mission;
        BootGame(world, options);
    }
    ~Mission() {
        DataFolder::Reset();
        std::filesystem::remove_all(folder);
    }
};

int LiveShots() {
    int n = 0;
    for (const Ref<GameObject>& r : PoolingController::current->projectileObjects)
        if (GameObject* o = r.Get(); o && o->activeInHierarchy()) ++n;
    return n;
}

// CPU time of the calling thread: the game logic's own cost, whatever else the shared machine runs.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Takes `count` objects from `take` and holds them all at once, then lets them go: the pool then has
// room for that many beside those in use now.
template <class Take>
void Reserve(int count, Take take) {
    std::vector<GameObject*> held;
    for (int i = 0; i < count; ++i) {
        GameObject* o = take();
        if (!o) break;
        ObjectPool::Hold(*o, true);
        held.push_back(o);
    }
    for (GameObject* o : held)
        ObjectPool::Hold(*o, false);
}

// Room in the pools for `spare` more shots of each kind in flight, their hit effects and spent shells
// beside those in use now, so the measured frames take from the pools instead of growing them.
void ReservePools(int spare) {
    PoolingController& pool = *PoolingController::current;
    std::vector<ProjectileType> kinds;
    std::vector<ProjectileEffectsOnHit> effects;
    for (const Ref<GameObject>& r : pool.projectileObjects)
        if (GameObject* o = r.Get(); o && o->activeInHierarchy())
            if (auto* p = o->GetComponent<GenericProjectile>()) {
                if (std::find(kinds.begin(), kinds.end(), p->projectileType) == kinds.end())
                    kinds.push_back(p->projectileType);
                if (std::find(effects.begin(), effects.end(), p->effect) == effects.end())
                    effects.push_back(p->effect);
            }
    for (ProjectileType kind : kinds)
        Reserve(spare, [&] { return pool.GetProjectileObject(kind); });
    for (ProjectileEffectsOnHit kind : effects)
        Reserve(spare, [&] { return pool.GetEffectObject(kind); });
    Reserve(spare, [&] { return pool.GetShellObject(); });
}

// One measured frame, kept out of line so a profiler can collect it alone
// (valgrind --tool=callgrind --toggle-collect='*MeasuredMissionFrame*').
[[gnu::noinline]] void MeasuredMissionFrame(World& world) {
    world.Step(1.0f / 60);
}

void MissionFrame(benchmark::State& state) {
    Log::SetEnabled(false);
    const int enemies = static_cast<int>(state.range(0));
    const int shots = static_cast<int>(state.range(1));
    Mission m(1);
    World& world = m.world;
    // Mission 1's fight at its largest: one wave of `enemies` walkers, all alive at once, arriving at
    // every spawn point of the zone without rest.
    GameSaves& saves = GameController::current->GetGameStatus()->gameSaves;
    GameConfigData::Objective attack;
    attack.objectiveType = ObjectiveType::Attack;
    attack.spawnWave = true;
    attack.enemyNumber = 1 << 30;
    GameController::current->GetGameConfig()->missions[0].objectives = {attack};
    saves.currentObjective = 0;
    world.LoadSceneNow("Stage1");
    WavesController& waves = *world.Find("LevelController")->GetComponent<WavesController>();
    Wave wave;
    wave.numberOfActiveEnemyPerWave = enemies;
    for (int i = 0; i < enemies; ++i)
        wave.enemyOnWaves.push_back({i % 3 == 2 ? EnemyType::E2ShotGun : EnemyType::E1Cannon, 1 + i % 5});
    waves.waves = {wave};
    for (SpawnPointController* p : waves.CurrentSpawnPoints())
        p->restSeconds = 0;
    PlayerControllerNew* suit = world.FindWithTag("Player")->GetComponent<PlayerControllerNew>();
    suit->invincible = true;
    // The suit holds its fire, so the waves stay whole.
    MissionLevel::gameWon = true;
    world.StepSeconds(static_cast<float>(enemies) / 4.0f + 4.0f);
    // The enemies' own fire (its mean over two seconds) counts towards the shots in flight; the rest are
    // shots as an enemy mount launches them, slow and high over the field, so they stay in flight
    // through the measured frames.
    long long enemyShotFrames = 0;
    for (int i = 0; i < 120; ++i) {
        world.Step(1.0f / 60);
        enemyShotFrames += LiveShots();
    }
    const int enemyShots = static_cast<int>(enemyShotFrames / 120);
    Random::Seed(3);
    for (int i = enemyShots; i < shots; ++i) {
        GameObject* o = PoolingController::current->GetProjectileObject(ProjectileType::SmallBullet);
        if (!o) break;
        o->transform().SetPosition({Random::Range(-40.0f, 40.0f), 25, Random::Range(-20.0f, 80.0f)});
        o->transform().SetEulerAngles({0, Random::Range(0.0f, 360.0f), 0});
        o->SetTag(std::string(kTagEnemyShot));
        o->SetLayer(LayerMask::NameToLayer("BulletEnemy"));
        if (auto* p = o->GetComponent<GenericProjectile>()) p->speed = 0.5f;
        o->SetActive(true);
    }
    // Steady state: the pool holds what the fire needs, buffers have their working size.
    ReservePools(std::max(64, shots / 4));
    world.StepSeconds(2.0f);
    auto pooled = [] {
        const PoolingController& pool = *PoolingController::current;
        return pool.projectileObjects.size() + pool.effectsObjects.size() + pool.shellObjects.size();
    };
    const size_t poolBefore = pooled();
    const long long before = static_cast<long long>(bench::Allocations());
    long long frames = 0;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    long long shotsInFlight = 0;
    bench::TraceAllocations(true);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadCpuSeconds();
        MeasuredMissionFrame(world);
        cpuSeconds += ThreadCpuSeconds() - c0;
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
        state.PauseTiming();
        shotsInFlight += LiveShots();
        state.ResumeTiming();
    }
    bench::TraceAllocations(false);
    const long long allocations = static_cast<long long>(bench::Allocations()) - before;
    int live = 0;
    for (GenericEnemy* e : world.FindObjectsOfType<GenericEnemy>())
        live += e->death ? 0 : 1;
    const double n = static_cast<double>(frames);
    state.counters["enemies"] = live;
    state.counters["shots in flight"] = static_cast<double>(shotsInFlight) / n;
    state.counters["pool growth"] = static_cast<double>(pooled() - poolBefore);
    state.counters["ms/frame"] = 1000.0 * cpuSeconds / n;
    state.counters["wall ms/frame"] = 1000.0 * wallSeconds / n;
    state.counters["new/frame"] = static_cast<double>(allocations) / n;
    if (allocations != 0) state.SetLabel("ALLOCATES in steady state");
}
// Fixed iterations: each run builds the fight anew, which costs far more than the frames measured.
BENCHMARK(MissionFrame)->Args({0, 0})->Args({100, 1000})->Unit(benchmark::kMillisecond)->Iterations(600);

// One play of `mission` by its win script in a fresh data folder, prepared as the headless mode
// prepares its world; false (with `error`) when the script fails. `navCache`, when set, is the
// navigation cache folder the run uses instead of the fresh folder's own.
struct HeadlessRun {
    double gameSeconds = 0;
    double cpuSeconds = 0;
    double wallSeconds = 0;
};
bool PlayMission(int mission, const std::string& navCache, HeadlessRun& run, std::string& error) {
    Mission m(mission);
    PrepareHeadlessWorld(m.world);
    if (!navCache.empty()) NavMeshCache::SetFolder(navCache);
    ScriptRunner runner;
    const std::string script =
        std::string(BULWARK_SOURCE_DIR) + "/tests/app/scripts/mission" + std::to_string(mission) + "_win.txt";
    if (!runner.LoadFile(script, error)) return false;
    std::ostringstream out;
    const double startGame = m.world.time().time;
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = ThreadCpuSeconds();
    if (runner.Run(m.world, out, error) != 0) return false;
    run.cpuSeconds = ThreadCpuSeconds() - c0;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run.gameSeconds = m.world.time().time - startGame;
    return true;
}

constexpr float kFrameTime = 1.0f / 60;
// The missions with a win script (tests/app/scripts/missionN_win.txt).
constexpr int kScriptedMissions = 3;

// The bot's input reaches the game as a player's would, on a screen of the window's size.
void PrepareBotInput() {
    Screen::Reset();
    Screen::ReportSize(1280, 720);
    Input::Reset();
}

// The save at the start of each mission (from 1) of one campaign the autoplay bot played from a new
// save through the menus (seed 1), played once per run up to the start of the last mission; a mission
// it did not reach has none, and `error` says why.
struct CampaignSaves {
    std::map<int, GameSaves> atStart;
    std::string error;
};
const CampaignSaves& SavesOfACampaign(const std::string& navCache) {
    static CampaignSaves saves;
    static bool played = false;
    if (played) return saves;
    played = true;
    Mission m(0);
    const int upTo = static_cast<int>(GameController::current->GetGameConfig()->missions.size());
    PrepareHeadlessWorld(m.world);
    NavMeshCache::SetFolder(navCache);
    PrepareBotInput();
    std::FILE* quiet = std::fopen("/dev/null", "w");
    CampaignBot bot(LoadBotTuning(), 1, 1, upTo, quiet);
    const double cap = 3600.0 * upTo;
    while (!bot.finished() && m.world.time().time < cap) {
        bot.Tick(m.world, kFrameTime);
        m.world.Step(kFrameTime);
        if (const LevelController* level = LevelController::instance.Get()) {
            const int mission = level->missionIndex + 1;
            if (!saves.atStart.count(mission))
                saves.atStart[mission] = GameController::current->GetGameStatus()->gameSaves;
            if (mission == upTo) break;
        }
    }
    if (!saves.atStart.count(upTo))
        saves.error = "the campaign stopped before mission " + std::to_string(saves.atStart.size() + 1) +
                      (bot.stopped().empty() ? "" : ": " + bot.stopped());
    std::fclose(quiet);
    return saves;
}

// One play of a mission without a win script by the campaign's autoplay bot, from `save`, until it
// won (a lost attempt is played again through the menus, as the campaign does).
bool PlayMissionWithTheBot(int mission, const GameSaves& save, const std::string& navCache, HeadlessRun& run,
                           std::string& error) {
    Mission m(mission, &save);
    PrepareHeadlessWorld(m.world);
    NavMeshCache::SetFolder(navCache);
    PrepareBotInput();
    std::FILE* quiet = std::fopen("/dev/null", "w");
    const BotTuning tuning = LoadBotTuning();
    CampaignBot bot(tuning, 1, mission, mission, quiet);
    const double startGame = m.world.time().time;
    const double cap = (tuning.missionSeconds + 120.0) * tuning.attemptsPerMission;
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = ThreadCpuSeconds();
    // Until the outcome of the won attempt, not the walk back to the menus after it.
    auto won = [&] { return !bot.results().empty() && bot.results().back().won; };
    while (!won() && !bot.finished() && m.world.time().time - startGame < cap) {
        bot.Tick(m.world, kFrameTime);
        m.world.Step(kFrameTime);
    }
    run.cpuSeconds = ThreadCpuSeconds() - c0;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run.gameSeconds = m.world.time().time - startGame;
    std::fclose(quiet);
    Input::Reset();
    if (won()) return true;
    error = "the bot did not win mission " + std::to_string(mission) +
            (bot.stopped().empty() ? "" : ": " + bot.stopped());
    return false;
}

// The headless mode's speed, as a player's machine runs a mission after its first play: the
// navigation meshes come from the cache that first play wrote (the untimed run below); the first
// play's own speed is reported beside it. "x real time" is game time over the game thread's CPU time
// (what one core of its own would take); "x wall clock" over the wall time on this machine as it is.
void MissionHeadless(benchmark::State& state) {
    Log::SetEnabled(false);
    const int mission = static_cast<int>(state.range(0));
    const std::filesystem::path navCache = std::filesystem::temp_directory_path() /
                                           ("bulwark-mission-bench-navcache-" + std::to_string(::getpid()));
    std::string error;
    const GameSaves* save = nullptr;
    if (mission > kScriptedMissions) {
        const CampaignSaves& campaign = SavesOfACampaign(navCache.string());
        if (auto it = campaign.atStart.find(mission); it != campaign.atStart.end()) save = &it->second;
        if (!save) {
            state.SkipWithError(campaign.error.c_str());
            return;
        }
    }
    auto play = [&](HeadlessRun& run) {
        return save ? PlayMissionWithTheBot(mission, *save, navCache.string(), run, error)
                    : PlayMission(mission, navCache.string(), run, error);
    };
    HeadlessRun first;
    if (!play(first)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double gameSeconds = 0, cpuSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        HeadlessRun run;
        if (!play(run)) {
            state.SkipWithError(error.c_str());
            break;
        }
        gameSeconds += run.gameSeconds;
        cpuSeconds += run.cpuSeconds;
        wallSeconds += run.wallSeconds;
    }
    std::filesystem::remove_all(navCache);
    state.counters["game s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["x real time"] = gameSeconds / cpuSeconds;
    state.counters["x wall clock"] = gameSeconds / wallSeconds;
    state.counters["x real time, first play"] = first.gameSeconds / first.cpuSeconds;
}
BENCHMARK(MissionHeadless)->DenseRange(1, kScriptedMissions)->Unit(benchmark::kMillisecond)->Iterations(3);
// The bot's plays are longer and each row starts with the campaign's (once per run): one timed play.
BENCHMARK(MissionHeadless)
    ->DenseRange(kScriptedMissions + 1, 10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
