#pragma once
// The menu scene booted as the game boots it (content, stage, save in a temp folder), with the upgrade
// screen loaded through the interface manager and driven by clicks on its buttons by name.

#include <gtest/gtest.h>

#include <string>

#include "menus/MenuDummy.h"
#include "menus/OverlayPanelController.h"
#include "menus/UpgradeScreenController.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "shell/AssetsController.h"
#include "shell/GameController.h"
#include "shell/SaveController.h"
#include "shell/ShellTestSupport.h"

namespace bulwark::test {

class ProgressScene : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Boot(world, folder.string());
        world.StepSeconds(0.5f);
    }

    GameSaves& saves() { return GameController::current->GetGameStatus()->gameSaves; }
    const GameConfig& config() { return *GameController::current->GetGameConfig(); }

    // Loads a screen through the interface manager and waits for its buttons to come alive.
    UpgradeScreenController& Open(InterfacesName which = InterfacesName::Upgrade) {
        bool loaded = false;
        Listen<InterfacesName> done(AssetsController::onInterfaceWasLoaded,
                                    [&](InterfacesName) { loaded = true; });
        GameController::current->GetAssetsController()->LoadNewInterface(which, nullptr, true);
        EXPECT_TRUE(StepUntil(
            world, [&] { return loaded; }, 3.0f));
        world.StepFrames(2);
        UpgradeScreenController* screen = world.FindObjectOfType<UpgradeScreenController>();
        EXPECT_TRUE(screen && screen->viewIsEnabled);
        world.StepSeconds(0.3f);
        return *screen;
    }

    // Clicks the button of that name through the UI event system; false when no such button shows.
    bool Click(const std::string& name) {
        if (!ui::EventSystem::Of(world).ClickByName(name)) return false;
        world.StepFrames(2);
        return true;
    }
    // Clicks and waits out the buttons' cool-down.
    bool ClickAndWait(const std::string& name) {
        const bool clicked = Click(name);
        world.StepSeconds(0.7f);
        return clicked;
    }

    GameObject* Ui(const std::string& name) { return world.Find(name); }
    bool Shows(const std::string& name) {
        GameObject* o = Ui(name);
        return o && o->activeInHierarchy();
    }
    bool Interactable(const std::string& name) {
        GameObject* o = Ui(name);
        ui::Button* b = o ? o->GetComponent<ui::Button>() : nullptr;
        return b && b->interactable();
    }
    std::string TextOf(const std::string& name) {
        GameObject* o = Ui(name);
        if (!o) return "<none>";
        if (auto* t = o->GetComponent<ui::Text>()) return t->text();
        for (auto* t : o->GetComponentsInChildren<ui::Text>(true))
            return t->text();
        return "<no text>";
    }

    // The record as written to the save file.
    GameSaves Stored() {
        SaveController::FinishWrites();
        SaveController reader;
        return reader.LoadData(SaveController::gamePropertiesFilename, SaveController::gameSavePath());
    }

    World world;
};

}  // namespace bulwark::test
