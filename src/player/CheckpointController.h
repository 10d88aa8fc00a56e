#pragma once
// The flags of a checkpoint the suit touches. On one tagged "CheckPoint": `objective` completes a GoTo
// objective, `secondaryObjective` the GoTo secondary objectives whose typeIndex is
// `secondaryObjectiveIndex`. On one tagged "CoverArrow": `nextStep` ends the flight, `nextLevel` moves
// the fight to the next war zone. The suit's contact handling reads them; the marker has no behaviour.

#include "platform/core/Component.h"

namespace bulwark {

class CheckpointController : public Component {
public:
    bool nextStep = true;
    bool nextLevel = false;
    bool objective = false;
    bool secondaryObjective = false;
    int secondaryObjectiveIndex = 0;
};

}  // namespace bulwark
