// Names the game's physics layers once per test program, before its first test, as the game's boot does:
// tests that build worlds and templates directly use the same layer table as play.
#include <gtest/gtest.h>

#include "shell/GameLayers.h"

namespace {

class GameLayersEnvironment : public ::testing::Environment {
public:
    void SetUp() override { bulwark::RegisterGameLayers(); }
};

[[maybe_unused]] ::testing::Environment* const kGameLayers =
    ::testing::AddGlobalTestEnvironment(new GameLayersEnvironment);

}  // namespace
