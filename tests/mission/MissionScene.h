#pragma once
// The mission loop's tests run the real game: the executable's boot with --mission N (the shell, the
// save in a fresh folder, "Stage1" with its pools, the stage loader's layout and the level
// controller), real physics for the contacts and real navigation for the enemies. A test may give the
// mission objectives of its own and play it again from the start.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameFolderTest.h"
#include "app/App.h"
#include "enemies/EnemyHud.h"
#include "enemies/EnemyLevel.h"
#include "enemies/GenericEnemy.h"
#include "mission/LevelController.h"
#include "mission/LevelHud.h"
#include "mission/WavesController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Text.h"
#include "player/MissionLevel.h"
#include "player/PlayerControllerNew.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"
#include "shell/SaveController.h"

namespace bulwark::test {

// A HUD on "InGame" that records what the level asks of it and owns a defend timer.
class TestHud : public Component, public LevelHud {
public:
    int updates = 0;
    int deactivations = 0;
    int activations = 0;
    PlayerControllerNew* player = nullptr;
    std::vector<std::string> timerTexts;
    Ref<GameObject> holder;
    Ref<ui::Text> text;

    void Awake() override {
        GameObject& h = gameObject().CreateChild("DefendTimer");
        holder = &h;
        text = h.AddComponent<ui::Text>();
    }
    void Update() override {
        ui::Text* t = text.Get();
        if (t && !t->text().empty() && (timerTexts.empty() || timerTexts.back() != t->text()))
            timerTexts.push_back(t->text());
    }
    void UpdateObjectives() override { ++updates; }
    void DeactivateInterface() override { ++deactivations; }
    void ActivateInterface() override { ++activations; }
    void SetPlayer(PlayerControllerNew* p) override { player = p; }
    GameObject* DefendTimerHolder() override { return holder.Get(); }
    ui::Text* DefendTimerText() override { return text.Get(); }
};

class MissionScene : public GameFolderTest {
protected:
    using Objective = GameConfigData::Objective;
    using Secondary = GameConfigData::SecondaryObjective;

    MissionScene() : GameFolderTest("bulwark-mission-") {}

    void SetUp() override {
        GameFolderTest::SetUp();
        MissionLevel::gameWon = false;
        EnemyHud::enemyKills = 0;
        EnemyHud::enemiesOnCurrentWave = 0;
        EnemyLevel::isBossWave = EnemyLevel::firstBoss = EnemyLevel::secondBoss = false;
        EnemyLevel::currentBoss = nullptr;
    }

    // Boots the game into mission `mission` (from 1) as `bulwark --mission N` does.
    void Boot(int mission) {
        AppOptions options = HeadlessOptions();
        options.mission = mission;
        BootGame(world, options);
        world.StepFrames(2);
    }

    // Plays mission `mission` (from 0) again from objective `objective`, with `objectives` in place of
    // its own when given; `before` may change the save and the configuration first.
    void Replay(int mission, std::vector<Objective> objectives = {}, int objective = 0,
                std::function<void(GameSaves&, GameConfigData&)> before = {}) {
        GameController& gc = *GameController::current;
        GameConfigData& config = *gc.GetGameConfig();
        if (!objectives.empty())
            config.missions[static_cast<size_t>(mission)].objectives = std::move(objectives);
        GameSaves& saves = Saves();
        saves.currentMission = mission;
        saves.currentObjective = objective;
        if (before) before(saves, config);
        world.LoadSceneNow("Stage1");
        // The recording HUD takes the mission HUD's place on "InGame".
        if (GameObject* real = world.Find("InGame")) {
            real->SetName("InGame (replaced)");
            real->SetActive(false);
            world.Destroy(real);
        }
        hud = world.CreateObject("InGame").AddComponent<TestHud>();
        world.StepFrames(2);
    }

    static Objective Make(ObjectiveType type, int enemies = 0, bool spawnWave = false, bool deployed = false,
                          float time = 0) {
        Objective o;
        o.name = "test";
        o.objectiveType = type;
        o.enemyNumber = enemies;
        o.spawnWave = spawnWave;
        o.deployedAndWave = deployed;
        o.time = time;
        return o;
    }

    LevelController& Level() { return *LevelController::instance; }
    WavesController& Waves() { return *world.Find("LevelController")->GetComponent<WavesController>(); }
    GameSaves& Saves() { return GameController::current->GetGameStatus()->gameSaves; }
    PlayerControllerNew& Suit() { return *world.FindWithTag("Player")->GetComponent<PlayerControllerNew>(); }
    float Money() { return Saves().money[static_cast<size_t>(Saves().currentPlayer)]; }

    // The enemies in play (active and not dying).
    std::vector<GenericEnemy*> LiveEnemies() {
        std::vector<GenericEnemy*> out;
        for (GenericEnemy* e : world.FindObjectsOfType<GenericEnemy>())
            if (!e->death) out.push_back(e);
        return out;
    }
    // Steps until an enemy is in play (at most `seconds`) and kills it as the suit would.
    bool KillOne(float seconds = 30) {
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            std::vector<GenericEnemy*> live = LiveEnemies();
            if (!live.empty()) {
                live.front()->KillEnemy(true);
                return true;
            }
            Frame();
        }
        return false;
    }

    // The suit is put inside the named trigger volume; the physics steps that follow report the contact.
    void WalkInto(const std::string& name) {
        GameObject* spot = world.Find(name);
        ASSERT_NE(spot, nullptr) << name;
        Suit().transform().SetPosition(spot->transform().position());
        world.StepFrames(3);
    }

    // The save as the store reads it back from the data folder.
    GameSaves SavedOnDisk() {
        SaveController::FinishWrites();
        SaveController store;
        return store.LoadData(SaveController::gamePropertiesFilename, SaveController::gameSavePath());
    }

    void Frame() { world.Step(1.0f / 60); }
    void Seconds(float s) { world.StepSeconds(s, 1.0f / 60); }

    World world;
    TestHud* hud = nullptr;
};

}  // namespace bulwark::test
