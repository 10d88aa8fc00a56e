/*
 * Shares one mutable tuning, built on first use; each LevelController copies it when constructed.
 */
#include "mission/MissionTuning.h"

namespace bulwark {

MissionTuning& MissionTuning::Current() {
    static MissionTuning tuning;
    return tuning;
}

}  // namespace bulwark
