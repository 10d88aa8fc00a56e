#pragma once
// A mission's objectives for the autoplay bot, as the player reads them off the screen: the objective
// panel says whether to go somewhere or to fight, and the marker shows where (the active checkpoint,
// the tutorial's sphere, the arrow that leads on to the next war zone). Each new objective refills the
// BotObjectiveList; the bot is done only once the mission has an outcome.

#include <vector>

#include "app/bot/BotObjectives.h"
#include "app/bot/BotSenses.h"
#include "app/bot/SenseCache.h"
#include "content/BotDef.h"

namespace bulwark {

class GameObject;
class GenericEnemy;

class MissionObjectives : public BotObjectives {
public:
    // After `leadOnSeconds` without a live enemy within `zoneReach` beyond the way on to the next war
    // zone, a fight walks on there.
    // A flight volume it walks to counts as reached within `volumeRadius` of its centre.
    MissionObjectives(float leadOnSeconds, float zoneReach,
                      float volumeRadius = BotTuning{}.flightVolumeRadius)
        : leadOnSeconds_(leadOnSeconds), zoneReach_(zoneReach), volumeRadius_(volumeRadius) {}
    explicit MissionObjectives(float leadOnSeconds = 8.0f) : leadOnSeconds_(leadOnSeconds) {}
    BotObjective Current(World& world) override;
    const BotObjectiveList& steps() const { return steps_; }

private:
    // Refills the steps when the objective or its marker changed.
    void Sync(World& world);
    BotObjectiveList steps_;
    SenseCache senses_;
    int objectiveSeen_ = -2;
    const GameObject* markerSeen_ = nullptr;
    float leadOnSeconds_ = 8.0f;
    float zoneReach_ = 16.0f;
    float volumeRadius_ = BotTuning{}.flightVolumeRadius;
    double quietSince_ = -1;
    bool objectiveChanged_ = false;
    std::vector<CoverBox> leadOn_;     // scratch
    std::vector<GenericEnemy*> live_;  // scratch
};

// The active marker of this kind nearest to `from`, or null.
GameObject* NearestMarker(World& world, const char* tag, Vec3 from);

}  // namespace bulwark
