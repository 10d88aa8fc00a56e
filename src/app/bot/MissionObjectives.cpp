#include "app/bot/MissionObjectives.h"

#include <limits>

#include "app/bot/BotSenses.h"
#include "mission/LevelController.h"
#include "platform/core/World.h"

namespace bulwark {

namespace {

// Where the tutorial asks the player to walk before the checkpoint.
constexpr const char* kTutorialTags[] = {"TutorialSphere1", "TutorialSphere"};

}  // namespace

GameObject* NearestMarker(World& world, const char* tag, Vec3 from) {
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (GameObject* o : world.FindObjectsWithTag(tag)) {
        if (!o->activeInHierarchy()) continue;
        const Vec3 d = o->transform().position() - from;
        const float distance = Vec3{d.x, 0, d.z}.Length();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = o;
        }
    }
    return best;
}

void MissionObjectives::Sync(World& world) {
    LevelController* level = LevelController::instance.Get();
    const GameConfigData::Objective* objective = level ? level->CurrentObjective() : nullptr;
    const int index = level && objective ? level->currentObjective : -1;
    const Vec3 at = SuitPosition(world);
    GameObject* marker = nullptr;
    for (const char* tag : kTutorialTags)
        if (!marker) marker = NearestMarker(world, tag, at);
    if (!marker && objective && objective->objectiveType == ObjectiveType::GoTo)
        marker = NearestMarker(world, "CheckPoint", at);
    if (index == objectiveSeen_ && marker == markerSeen_) return;
    objectiveSeen_ = index;
    markerSeen_ = marker;
    steps_.Clear();
    if (marker) steps_.GoTo(marker->transform().position(), 0);
    if (objective && objective->objectiveType != ObjectiveType::GoTo)
        steps_.FightUntilKills(objective->enemyNumber > 0 ? objective->enemyNumber : 1);
}

BotObjective MissionObjectives::Current(World& world) {
    LevelController* level = LevelController::instance.Get();
    BotObjective o;
    if (level && level->outcome() != LevelController::Outcome::None) {
        o.kind = BotObjective::Kind::Done;
        return o;
    }
    if (!level) return o;
    Sync(world);
    o = steps_.Current(world);
    if (o.kind != BotObjective::Kind::Done) return o;
    // The steps are through but the mission goes on (a defend timer, the last kills being counted, the
    // win being booked): fight what comes, walking on to the arrow of the next war zone when one shows.
    o.kind = BotObjective::Kind::Fight;
    if (const GameObject* arrow = NearestMarker(world, "CoverArrow", SuitPosition(world))) {
        o.goal = arrow->transform().position();
        o.hasGoal = true;
    }
    return o;
}

}  // namespace bulwark
