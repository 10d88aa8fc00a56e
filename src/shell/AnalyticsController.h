#pragma once
// The game's side of analytics: a component on the game controller's object that initialises the
// analytics service at its first frame (the desktop asks no tracking authorisation), and the events
// the mission sends: a level start with "ParameterLevelName" and a progression per mission, named by
// the mission's index, that starts and is won or lost.

#include "platform/core/Component.h"

namespace bulwark {

class AnalyticsController : public Component {
public:
    void Start() override;

    static void MissionStarted(World& world, int mission);
    static void MissionWon(World& world, int mission);
    static void MissionLost(World& world, int mission);
};

}  // namespace bulwark
