/*
 * Keeps one shared, writable tuning record, created on the first call.
 */
#include "player/MissionTuning.h"

namespace bulwark {

MissionTuning& MissionTuning::Current() {
    static MissionTuning tuning;
    return tuning;
}

}  // namespace bulwark
