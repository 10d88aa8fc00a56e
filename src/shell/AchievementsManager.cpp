#include "shell/AchievementsManager.h"

namespace bulwark {

void AchievementsManager::Awake() {
    achievementsList.clear();
    for (int i = 0; i < EnumCount<AchievementName>(); ++i)
        achievementsList.push_back(Achievement{static_cast<AchievementName>(i), false});
}

AchievementsManager::Achievement* AchievementsManager::SumbitAchievement(AchievementName name) {
    if (!IsEnumValue<AchievementName>(static_cast<int32_t>(name))) return nullptr;
    for (Achievement& a : achievementsList)
        if (a.name == name) return &a;
    return nullptr;
}

}  // namespace bulwark
