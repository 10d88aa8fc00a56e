#pragma once
// The enemies' tests run the real game: the arena booted as the executable boots it (shell objects,
// HUD, camera rig, level, pools with every enemy template), a fresh data folder, the chosen suit at
// the start, no practice dummies, and enemies taken from the real pools and levelled.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

#include "app/App.h"
#include "content/EnemyContent.h"
#include "enemies/GenericEnemy.h"
#include "enemies/WeaponProperties.h"
#include "mission/EnemyHud.h"
#include "mission/EnemyLevel.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/TextMesh.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "player/MissionLevel.h"
#include "player/PlayerControllerNew.h"
#include "projectiles/PoolingController.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"

namespace bulwark::test {

// A mission level for the enemies to report to: one Defend objective of `kills` kills, the drops it
// is asked for, and the clean-up of the remaining enemies as the level controller runs it.
class TestLevel : public Component, public EnemyLevel {
public:
    GameConfigData::Objective objective;
    int maxKills = 100;
    std::vector<GameConfigData::SecondaryObjective> secondaries;
    int objectivesCompleted = 0;
    std::vector<int> secondaryCompleted;
    int drops = 0;
    Vec3 lastDropAt{};
    std::vector<PowerUps> lastDrop;
    int cleanUps = 0;

    GameConfigData::Objective* CurrentObjective() override { return &objective; }
    int DefendMaxEnemyKills() const override { return maxKills; }
    std::vector<GameConfigData::SecondaryObjective>* DefendSecondaryObjectives() override {
        return &secondaries;
    }
    void ObjectiveComplete() override { ++objectivesCompleted; }
    void SecondaryObjectiveComplete(ObjectiveType, int typeIndex) override {
        secondaryCompleted.push_back(typeIndex);
    }
    void SpawnPowerups(const Vec2&, const std::vector<PowerUps>& p, Transform& at) override {
        ++drops;
        lastDrop = p;
        lastDropAt = at.position();
    }
    // Walk the live enemies; stop at the first dead one.
    void KillRemainingEnemies() override {
        ++cleanUps;
        for (GenericEnemy* e : world().FindObjectsOfType<GenericEnemy>()) {
            if (e->death) break;
            e->KillEnemy(false);
        }
    }
};

class EnemyScene : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        folder = std::filesystem::temp_directory_path() /
                 ("bulwark-enemies-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Input::Reset();
        Screen::Reset();
        Log::ClearHistory();
        Time::SetTimeScale(1);
        MissionLevel::gameWon = false;
        EnemyHud::enemyKills = 0;
        EnemyHud::enemiesOnCurrentWave = 0;
        EnemyLevel::isBossWave = EnemyLevel::firstBoss = EnemyLevel::secondBoss =
            EnemyLevel::intermediateBoss = false;
        EnemyLevel::currentBoss = nullptr;
    }
    void TearDown() override {
        Input::Reset();
        Log::SetEnabled(true);
        DataFolder::Reset();
        Preferences::Reload();
        std::filesystem::remove_all(folder);
    }

    // Boots the arena with `suit` (or no suit at all when `withSuit` is false: the level makes none).
    void Boot(int suit = 0, std::function<void(GameSaves&, GameConfig&, GameController&)> before = {}) {
        AppOptions options;
        options.headless = true;
        options.dataDir = folder.string();
        options.scene = "arena";
        options.suit = suit;
        BootGame(world, options);
        GameController& gc = *GameController::current;
        if (before) before(gc.GetGameStatus()->gameSaves, *gc.GetGameConfig(), gc);
        for (GameObject* d : world.FindObjectsWithTag("Enemy"))
            if (d->name() == "Dummy") world.DestroyImmediate(d);
        world.StepFrames(3);
        if (GameObject* o = world.FindWithTag("Player")) pc = o->GetComponent<PlayerControllerNew>();
    }

    // A pooled enemy of the template `name`, placed, activated and levelled as a wave spawns one.
    GenericEnemy& Spawn(const std::string& name, Vec3 at, int level = 1) {
        const EnemyDefinition* d = EnemyContent().FindByName(name);
        EXPECT_NE(d, nullptr) << name;
        GameObject* o = PoolingController::current->GetEnemy(d->enemyType);
        EXPECT_NE(o, nullptr) << name;
        o->transform().SetPosition(at);
        o->SetActive(true);
        auto* e = o->GetComponent<GenericEnemy>();
        e->preSpawned = false;
        e->SetTheEnemy(level);
        return *e;
    }

    // A level on the arena's "LevelController" object for the enemies to report to.
    TestLevel& AddLevel() { return *world.Find("LevelController")->AddComponent<TestLevel>(); }

    // Texts shown on the active score popups, oldest first.
    std::vector<std::string> PopupTexts() const {
        std::vector<std::string> out;
        for (const Ref<GameObject>& r : PoolingController::current->effectsObjects)
            if (GameObject* o = r.Get(); o && o->activeInHierarchy())
                if (auto* t = o->GetComponentInChildren<TextMesh>(true); t && !t->text.empty())
                    out.push_back(t->text);
        return out;
    }

    void Frame() { world.Step(1.0f / 60); }
    void Seconds(float s) { world.StepSeconds(s, 1.0f / 60); }
    float Clock() const { return static_cast<float>(world.time().time); }

    std::filesystem::path folder;
    World world;
    PlayerControllerNew* pc = nullptr;
};

// A free listener on a class-wide event, removed when the guard goes (even when a test fails early).
template <class... Args>
using Listen = ScopedListener<Args...>;

}  // namespace bulwark::test
