#pragma once
// A mission's objectives for the autoplay bot, as the player reads them off the screen: the objective
// panel says whether to go somewhere or to fight, and the marker shows where (the active checkpoint,
// the tutorial's sphere, the arrow that leads on to the next war zone). Each new objective refills the
// BotObjectiveList; the bot is done only once the mission has an outcome.

#include "app/bot/BotObjectives.h"

namespace bulwark {

class GameObject;

class MissionObjectives : public BotObjectives {
public:
    BotObjective Current(World& world) override;
    const BotObjectiveList& steps() const { return steps_; }

private:
    // Refills the steps when the objective or its marker changed.
    void Sync(World& world);
    BotObjectiveList steps_;
    int objectiveSeen_ = -2;
    const GameObject* markerSeen_ = nullptr;
};

// The active marker of this kind nearest to `from`, or null.
GameObject* NearestMarker(World& world, const char* tag, Vec3 from);

}  // namespace bulwark
