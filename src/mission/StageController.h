#pragma once
// The stage loader of the mission scene: at creation it copies the layout of the current mission, the
// template "GameLevel " + (currentMission + 1).

#include <string>

#include "platform/core/Component.h"

namespace bulwark {

class GameStatus;

class StageController : public Component {
public:
    GameStatus* gameStatus = nullptr;

    void Awake() override;

    // The layout's resource path for a mission index (0: "GameLevel 1").
    static std::string LayoutPath(int mission);
};

}  // namespace bulwark
