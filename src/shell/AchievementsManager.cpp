/*
 * Builds one record per enumeration value and turns names into the string keys under which the
 * game services unlock, list and query achievements. Awake has to run before anything is submitted
 * or listed, because both go through the records. The unlocked query asks the services directly
 * and needs no record.
 */
#include "shell/AchievementsManager.h"

#include "platform/services/GameServices.h"

namespace bulwark {

void AchievementsManager::Awake() {
    achievementsList.clear();
    // The cast relies on the enumeration's values running from 0 without gaps.
    for (int i = 0; i < EnumCount<AchievementName>(); ++i)
        achievementsList.push_back(Achievement{static_cast<AchievementName>(i), false});
}

AchievementsManager::Achievement* AchievementsManager::SumbitAchievement(AchievementName name) {
    // A value cast from an out-of-range integer stops here, before it is turned into a key.
    if (!IsEnumValue<AchievementName>(static_cast<int32_t>(name))) return nullptr;
    for (Achievement& a : achievementsList)
        if (a.name == name) {
            GameServices::Of(world()).UnlockAchievement(std::string(EnumName(name)));
            return &a;
        }
    return nullptr;
}

void AchievementsManager::CheckAchievements() {
    std::vector<AchievementState> all;
    for (const Achievement& a : achievementsList)
        all.push_back(AchievementState{std::string(EnumName(a.name)), {}, false});
    GameServices::Of(world()).ShowAchievementsUI(std::move(all));
}

bool AchievementsManager::IsUnlocked(AchievementName name) const {
    if (!IsEnumValue<AchievementName>(static_cast<int32_t>(name))) return false;
    return GameServices::Of(world()).IsAchievementUnlocked(std::string(EnumName(name)));
}

}  // namespace bulwark
