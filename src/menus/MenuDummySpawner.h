#pragma once
// The spot where the equipped suit's dummy first walks onto the menu stage ("DummySpawnPoint"). It
// places the dummy once the save is in (the stage is built before the game controller has loaded it),
// unless one walks the stage already.

#include "platform/core/Component.h"

namespace bulwark {

class MenuDummySpawner : public Component {
public:
    void Start() override;
};

}  // namespace bulwark
