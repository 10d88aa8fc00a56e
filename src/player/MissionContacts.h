#pragma once
// What the suit's contacts need of the mission: the objective steps a checkpoint completes and the
// move of the fight to the next war zone. LevelController derives from it next to Component on the
// scene object "LevelController". Without one (the test arena) checkpoints and arrows do nothing.

#include "shell/GameEnums.h"

namespace bulwark {

class MissionContacts {
public:
    virtual ~MissionContacts() = default;
    virtual void ObjectiveComplete() = 0;
    virtual void SecondaryObjectiveComplete(ObjectiveType type, int typeIndex) = 0;
    // The waves stop, the zone advances, the old zone's enemies die without credit, the waves go on
    // in the new zone and the HUD announces its target.
    virtual void MoveToNextWarZone() = 0;

    // The one on "LevelController" of the current world, or null.
    static MissionContacts* Find();
};

// What the suit's tutorial markers need of the in-game tutorial (the HUD on "InGame"): its next step.
class TutorialSteps {
public:
    virtual ~TutorialSteps() = default;
    virtual void ShowTutorialNextStep() = 0;
    // The one on "InGame" of the current world, or null.
    static TutorialSteps* Find();
};

}  // namespace bulwark
