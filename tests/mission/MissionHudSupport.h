#pragma once
// The mission HUD's tests run the real game: booted as the executable boots it, with a fresh data
// folder, then taken into the mission scene by the interface manager (so the HUD's buttons come alive
// when the loading screen has gone), and driven by clicks on buttons by name.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameFolderTest.h"
#include "app/App.h"
#include "mission/InGameController.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Resources.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/MissionLevel.h"
#include "shell/AssetsController.h"
#include "shell/GameController.h"
#include "shell/SaveController.h"

namespace bulwark::test {

class MissionHudTest : public GameFolderTest {
protected:
    MissionHudTest() : GameFolderTest("bulwark-hud-") {}

    void SetUp() override {
        GameFolderTest::SetUp();
        AssetsController::isLoading = false;
        MissionLevel::gameWon = false;
        InGameController::areYouSure = false;
        InGameController::maxLife = 0;
    }

    // Boots the menus, lets `before` change the save, then goes to the mission scene through the
    // loading screen and waits until it has gone.
    void EnterMission(const std::function<void(GameSaves&, GameController&)>& before = {}) {
        BootGame(world, HeadlessOptions());
        world.StepSeconds(0.3f);
        GameController& gc = *GameController::current;
        // The menu scene marks the tutorial seen; a first mission plays as the settings' replay leaves it.
        gc.GetGameStatus()->gameSaves.tutorialSeen = false;
        if (before) before(gc.GetGameStatus()->gameSaves, gc);
        gc.GetAssetsController()->LoadNewScene(SceneNames::Game, true);
        world.StepSeconds(1.5f);
        ASSERT_EQ(world.activeSceneName(), "Stage1");
    }
    // A mission played past the first tutorial, so the pause and action buttons show.
    void EnterVeteranMission() {
        EnterMission([](GameSaves& s, GameController&) { s.tutorialSeen = true; });
    }

    InGameController& Hud() {
        GameObject* o = world.Find("InGame");
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<InGameController>();
    }
    float HudAlpha() { return Hud().GetComponent<ui::CanvasGroup>()->alpha; }
    GameController& Controller() { return *GameController::current; }
    GameSaves& Saves() { return Controller().GetGameStatus()->gameSaves; }
    // The record in the save file.
    GameSaves Stored() { return SaveController().LoadData("GameSaves", folder.string() + "/"); }

    bool Click(const std::string& name) {
        const bool ok = ui::EventSystem::Of(world).ClickByName(name);
        world.StepFrames(2);
        return ok;
    }
    std::string TextOf(const std::string& name) {
        GameObject* o = world.Find(name);
        auto* t = o ? o->GetComponent<ui::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
    // Opens a popup over the HUD as the level controller does and waits for its slide-in.
    GameObject* OpenPopup(PopupNames popup) {
        GameObject* o = Controller().GetAssetsController()->LoadPopup(popup, &Hud().gameObject());
        world.StepSeconds(0.6f);
        return o;
    }

    World world;
};

}  // namespace bulwark::test
