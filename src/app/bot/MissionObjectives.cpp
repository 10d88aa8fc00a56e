#include "app/bot/MissionObjectives.h"

#include <algorithm>
#include <limits>

#include "app/bot/BotSenses.h"
#include "enemies/GenericEnemy.h"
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
    const Vec3 at = senses_.SuitPosition(world);
    GameObject* marker = nullptr;
    for (const char* tag : kTutorialTags)
        if (!marker) marker = NearestMarker(world, tag, at);
    if (!marker && objective && objective->objectiveType == ObjectiveType::GoTo)
        marker = NearestMarker(world, "CheckPoint", at);
    if (index == objectiveSeen_ && marker == markerSeen_) return;
    objectiveChanged_ = objectiveChanged_ || index != objectiveSeen_;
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
    const double now = world.time().time;
    const Vec3 at = senses_.SuitPosition(world);
    // The zone's fight goes on while an enemy shows about as near as the way on or nearer (one far
    // beyond it, a boss in the next zone, is met there).
    senses_.LeadOnTriggers(world, leadOn_);
    float wayOn = 1e30f;
    for (const CoverBox& b : leadOn_)
        wayOn = std::min(wayOn, Vec3::Distance(at, b.center));
    senses_.LiveEnemies(world, live_);
    const bool fightHere = std::any_of(live_.begin(), live_.end(), [&](const GenericEnemy* e) {
        return Vec3::Distance(at, e->transform().position()) < wayOn + zoneReach_;
    });
    // The quiet is counted from the start of each objective's fight.
    if (quietSince_ < 0 || fightHere || o.kind == BotObjective::Kind::GoTo || objectiveChanged_)
        quietSince_ = now;
    objectiveChanged_ = false;
    if (o.kind == BotObjective::Kind::GoTo) {
        o.pressOn = true;
        // A flight open now that is nearer than the marker carries the suit on towards it, into the zone
        // whose waves meet it there.
        float toGoal = Vec3::Distance(Flat(at), Flat(o.goal));
        for (const CoverBox& b : leadOn_)
            if (const float d = Vec3::Distance(Flat(at), Flat(b.center)); d < toGoal) {
                toGoal = d;
                o.goal = b.center;
                o.radius = volumeRadius_;
            }
        return o;
    }
    // A fight: this zone's enemies are fought where they come until none has shown for a while; then
    // (or once the steps are through but the mission goes on) it walks on to what leads to the next
    // zone: the arrow, or the volume of the flight there.
    o.kind = BotObjective::Kind::Fight;
    o.hasGoal = false;
    if (now - quietSince_ < leadOnSeconds_) {
        o.holdZone = true;
        return o;
    }
    float best = 1e30f;
    if (const GameObject* arrow = NearestMarker(world, "CoverArrow", at)) {
        o.goal = arrow->transform().position();
        o.hasGoal = true;
        best = Vec3::Distance(at, o.goal);
    }
    for (const CoverBox& b : leadOn_)
        if (Vec3::Distance(at, b.center) < best) {
            best = Vec3::Distance(at, b.center);
            o.goal = b.center;
            o.hasGoal = true;
        }
    return o;
}

}  // namespace bulwark
