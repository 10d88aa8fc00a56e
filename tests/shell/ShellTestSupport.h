#pragma once
// Shared set-up of the shell tests: a fresh data folder, preference store, screen and log per test,
// and a first scene holding a game controller the way the content builds it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/App.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/services/RemoteConfig.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "shell/AssetsController.h"
#include "shell/GameController.h"

namespace bulwark::test {

// A data folder of its own, and class-wide state as a fresh program has it.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        folder = std::filesystem::temp_directory_path() /
                 ("bulwark-shell-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        DataFolder::Set(folder.string());
        Preferences::Reload();
        Screen::Reset();
        Log::ClearHistory();
        // A fixed clock for the remote service: 2023-11-14 22:13:20 UTC.
        RemoteConfig::SetClock([] { return int64_t{1700000000}; });
        AssetsController::isLoading = false;
    }
    void TearDown() override {
        RemoteConfig::SetClock(nullptr);
        Log::SetEnabled(true);
        DataFolder::Reset();
        Preferences::Reload();
        std::filesystem::remove_all(folder);
    }

    void WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::string SavePath() const { return (folder / "GameSaves").string(); }

    std::filesystem::path folder;
};

// Boots the game into `w` as the executable does (content, systems, first scene), headless.
inline void Boot(World& w, const std::string& dataDir, const std::string& scene = {}) {
    AppOptions options;
    options.headless = true;
    options.dataDir = dataDir;
    options.scene = scene;
    BootGame(w, options);
}

// A free listener on a class-wide event, removed when the guard goes (even when a test fails early).
template <class... Args>
using Listen = ScopedListener<Args...>;

// Steps frames of 1/60 s until `done` holds or `seconds` of real time passed; false on time-out.
inline bool StepUntil(World& w, const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f) + 1; ++i) {
        if (done()) return true;
        w.Step(1.0f / 60);
    }
    return done();
}

// Builds the controller's object the way the first scene holds it: GameConfig, "SoundHolder" child.
// `designer` sets designer fields before creation.
inline GameObject& AddControllerObject(World& w, const std::function<void(GameController&)>& designer = {}) {
    GameObject& go = w.CreateObject("GameController");
    go.AddComponent<GameConfig>();
    go.CreateChild("SoundHolder");
    GameController* gc = go.AddComponent<GameController>();
    if (designer) designer(*gc);
    return go;
}

// Registers and loads a one-object first scene.
inline void LoadControllerScene(World& w, const std::string& name,
                                const std::function<void(GameController&)>& designer = {}) {
    w.RegisterScene(name, [designer](World& world) { AddControllerObject(world, designer); });
    w.LoadSceneNow(name);
}

}  // namespace bulwark::test
