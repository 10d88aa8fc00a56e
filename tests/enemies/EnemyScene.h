#pragma once
// The enemies' tests run the real game: the arena booted as the executable boots it (shell objects,
// HUD, camera rig, level, pools with every enemy template), and enemies taken from the real pools and
// levelled as a wave spawns them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "content/EnemyContent.h"
#include "enemies/EnemyHud.h"
#include "enemies/EnemyLevel.h"
#include "enemies/GenericEnemy.h"
#include "enemies/WeaponProperties.h"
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
#include "player/SuitScene.h"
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

// The player's arena fixture (the game booted as the executable boots it, a fresh data folder, the
// suit at the start, the practice dummies gone) with the enemies' class-wide state reset.
class EnemyScene : public SuitScene {
protected:
    void SetUp() override {
        SuitScene::SetUp();
        EnemyHud::enemyKills = 0;
        EnemyHud::enemiesOnCurrentWave = 0;
        EnemyLevel::isBossWave = EnemyLevel::firstBoss = EnemyLevel::secondBoss =
            EnemyLevel::intermediateBoss = false;
        EnemyLevel::currentBoss = nullptr;
    }

    void Boot(int suit = 0, std::function<void(GameSaves&, GameConfig&, GameController&)> before = {}) {
        SuitScene::Boot(suit, std::move(before));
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

    float Clock() const { return GameTime(); }
};

}  // namespace bulwark::test
