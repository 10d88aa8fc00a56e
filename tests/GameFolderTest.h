#pragma once
// The common ground of the tests that boot the real game headless: a fresh data folder of the test's
// own (save file, preferences, analytics) and the process-wide state the game leaves behind (input,
// screen, log, time scale, pending save writes, the content folder) put back before and after each
// test. A suite derives from it, names its folder in the constructor, adds the class-wide game state
// it cares about in its own SetUp, and boots with HeadlessOptions().

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "app/App.h"
#include "app/RunSupport.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "shell/ContentFolder.h"
#include "shell/SaveController.h"

namespace bulwark::test {

class GameFolderTest : public ::testing::Test {
protected:
    // `prefix` starts the name of each test's folder under the system's temporary folder.
    explicit GameFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        folder = FreshTempFolder(prefix_);
        Input::Reset();
        Screen::Reset();
        Log::ClearHistory();
        ResetTimeScale();
    }
    void TearDown() override {
        // A save still being written must land before its folder goes.
        SaveController::FinishWrites();
        Input::Reset();
        Log::SetEnabled(true);
        ResetTimeScale();
        DataFolder::Reset();
        ContentFolder::Reset();
        Preferences::Reload();
        std::filesystem::remove_all(folder);
    }

    // The executable's options for a headless run on this test's data folder.
    AppOptions HeadlessOptions() const {
        AppOptions options;
        options.headless = true;
        options.dataDir = folder.string();
        return options;
    }

    std::filesystem::path folder;

private:
    // The suite's own world, when it has one as a member (a pause or a loss leaves the scale at 0).
    static void ResetTimeScale() {
        if (World* w = World::CurrentOrNull()) w->time().timeScale = 1;
    }

    std::string prefix_;
};

}  // namespace bulwark::test
