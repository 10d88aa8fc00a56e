#pragma once
// The test arena booted headless as the executable boots it, with a fresh data folder, and the chosen
// suit in it after 30 frames.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "platform/core/World.h"
#include "platform/storage/DataFolder.h"
#include "player/PlayerControllerNew.h"

namespace bench {

struct Arena {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bulwark-bench-arena-" + std::to_string(::getpid()));
    bulwark::World world;
    bulwark::PlayerControllerNew* suit = nullptr;

    explicit Arena(int suitIndex) {
        std::filesystem::create_directories(folder);
        bulwark::AppOptions options;
        options.headless = true;
        options.dataDir = folder.string();
        options.scene = "arena";
        options.suit = suitIndex;
        bulwark::BootGame(world, options);
        world.StepFrames(30);
        suit = world.FindWithTag("Player")->GetComponent<bulwark::PlayerControllerNew>();
    }
    ~Arena() {
        bulwark::DataFolder::Reset();
        std::filesystem::remove_all(folder);
    }
};

}  // namespace bench
