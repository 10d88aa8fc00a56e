#pragma once
// The achievements the game can submit, one record per AchievementName, built at creation. A submitted
// achievement is kept unlocked in the game services' local profile; the records themselves only tell
// the names apart.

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

    // Looks up the record of `name` and unlocks it in the game services; a value outside the
    // enumeration is rejected (null).
    Achievement* SumbitAchievement(AchievementName name);
    // Shows the achievements view with each one's state.
    void CheckAchievements();
    // Whether the game services hold `name` as unlocked.
    bool IsUnlocked(AchievementName name) const;
};

}  // namespace bulwark
