#pragma once
// The achievements the game can submit, one record per AchievementName, built at creation. Nothing is
// reported to the game services from here; the records only tell the names apart.

#include <vector>

#include "platform/core/Component.h"
#include "shell/GameEnums.h"

namespace bulwark {

class AchievementsManager : public Component {
public:
    struct Achievement {
        AchievementName name = AchievementName::achievement_beautifull;
        bool achivementComplete = false;
    };

    std::vector<Achievement> achievementsList;

    void Awake() override;

    // Looks up the record of `name`; a value outside the enumeration is rejected (null).
    Achievement* SumbitAchievement(AchievementName name);
    void CheckAchievements() {}
};

}  // namespace bulwark
