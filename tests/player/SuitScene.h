#pragma once
// The player's tests run the real game: the arena booted as the executable boots it (shell objects,
// HUD, camera rig, level, pools) with a fresh data folder, and the chosen suit dropped at the start.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GameFolderTest.h"
#include "app/App.h"
#include "content/SuitContent.h"
#include "platform/character/CameraController.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "player/EnemyTarget.h"
#include "player/MissionLevel.h"
#include "player/PlayerControllerNew.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"

namespace bulwark::test {

// An enemy for the suit to see: tag "Enemy", a small sphere on the enemy layer.
class TestEnemy : public Component, public EnemyTarget {
public:
    Component& EnemyComponent() override { return *this; }
};

class SuitScene : public GameFolderTest {
protected:
    SuitScene() : GameFolderTest("bulwark-player-") {}

    void SetUp() override {
        GameFolderTest::SetUp();
        MissionLevel::gameWon = false;
    }

    // Boots the arena, lets `before` change the save, the configuration and the controller before the
    // suit is made, takes the practice dummies away and steps until the suit is set up.
    PlayerControllerNew& Boot(int suit,
                              std::function<void(GameSaves&, GameConfig&, GameController&)> before = {}) {
        AppOptions options = HeadlessOptions();
        options.scene = "arena";
        options.suit = suit;
        BootGame(world, options);
        GameController& gc = *GameController::current;
        if (before) before(gc.GetGameStatus()->gameSaves, *gc.GetGameConfig(), gc);
        for (GameObject* d : world.FindObjectsWithTag("Enemy"))
            world.DestroyImmediate(d);
        world.StepFrames(3);
        GameObject* o = world.FindWithTag("Player");
        EXPECT_NE(o, nullptr);
        pc = o->GetComponent<PlayerControllerNew>();
        return *pc;
    }

    // Holds the main camera still at a pose of the test's choosing (the rig stops following).
    Camera& FreezeCamera(Vec3 position, Vec3 euler) {
        Camera* cam = Camera::main();
        cam->GetComponent<CameraController>()->SetEnabled(false);
        cam->transform().SetPosition(position);
        cam->transform().SetEulerAngles(euler);
        return *cam;
    }

    TestEnemy& AddEnemy(Vec3 at, float radius = 0.3f) {
        GameObject& o = world.CreateObject("TestEnemy");
        o.SetTag("Enemy");
        o.SetLayer(LayerMask::NameToLayer("Enemy"));
        o.transform().SetPosition(at);
        o.AddComponent<SphereCollider>()->SetRadius(radius);
        return *o.AddComponent<TestEnemy>();
    }

    void Frame() { world.Step(1.0f / 60); }
    void Seconds(float s) { world.StepSeconds(s, 1.0f / 60); }
    float GameTime() const { return static_cast<float>(world.time().time); }

    World world;
    PlayerControllerNew* pc = nullptr;
};

// A free listener on a class-wide event, removed when the guard goes (even when a test fails early).
template <class... Args>
using Listen = ScopedListener<Args...>;

}  // namespace bulwark::test
