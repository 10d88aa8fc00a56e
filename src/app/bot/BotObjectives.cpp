/*
 * Picks the one objective the bot follows at this moment, worked out afresh at each Current call.
 * The arena source reads the world: it holds on to the squad and answers Done once enemies have
 * come out and none is left alive. The list source moves an index along its queued steps, using a
 * kill count that the enemy death event raises between calls.
 */
#include "app/bot/BotObjectives.h"

#include "app/bot/BotSenses.h"
#include "enemies/EnemySquad.h"
#include "enemies/GenericEnemy.h"
#include "platform/core/World.h"

namespace bulwark {

namespace {

constexpr const char* kSquadName = "EnemySquad";

}  // namespace

BotObjective ArenaObjectives::Current(World& world) {
    BotObjective o;
    // The arena holds one squad: the one found stays it while it is active.
    const EnemySquad* squad = squad_.Get();
    // A held squad that is gone, inactive or renamed is looked up again by name. With none found
    // the answer stays Fight.
    if (!squad || !squad->gameObject().activeInHierarchy() || squad->gameObject().name() != kSquadName) {
        GameObject* squadObject = world.Find(kSquadName);
        squad_ = squadObject ? squadObject->GetComponent<EnemySquad>() : nullptr;
        squad = squad_.Get();
    }
    // The squad comes out of the pools on the first frame; until then there is a fight to wait for.
    const bool out = squad && (squad->spawned > 0 || squad->missing > 0);
    if (out) senses_.LiveEnemies(world, live_);
    if (out && live_.empty()) o.kind = BotObjective::Kind::Done;
    return o;
}

BotObjectiveList::BotObjectiveList() {
    // The event keeps this object's address, so the destructor has to take it off again.
    EnemyTarget::onEnemyDeath.Add(this, &BotObjectiveList::EnemyDied);
}

BotObjectiveList::~BotObjectiveList() {
    EnemyTarget::onEnemyDeath.Remove(this, &BotObjectiveList::EnemyDied);
}

void BotObjectiveList::GoTo(Vec3 goal, float radius) {
    Step s;
    s.kind = BotObjective::Kind::GoTo;
    s.goal = goal;
    s.radius = radius > 0 ? radius : kGoalRadius;
    steps_.push_back(s);
}

void BotObjectiveList::FightUntilKills(int kills) {
    Step s;
    s.kind = BotObjective::Kind::Fight;
    s.kills = kills;
    steps_.push_back(s);
}

void BotObjectiveList::Clear() {
    steps_.clear();
    index_ = 0;
    kills_ = 0;
}

void BotObjectiveList::EnemyDied(EnemyTarget* enemy) {
    if (enemy && dynamic_cast<GenericEnemy*>(enemy)) ++kills_;
}

BotObjective BotObjectiveList::Current(World& world) {
    // Steps done since the last look are passed over at once.
    while (index_ < steps_.size()) {
        const Step& s = steps_[index_];
        bool done = false;
        if (s.kind == BotObjective::Kind::GoTo) {
            const Vec3 at = senses_.SuitPosition(world);
            // Without a suit there is no real position to measure, so the step cannot finish.
            done = senses_.Suit(world) != nullptr &&
                   Vec3{at.x - s.goal.x, 0, at.z - s.goal.z}.Length() <= s.radius;
        } else if (s.kind == BotObjective::Kind::Fight) {
            done = kills_ >= s.kills;
        } else {
            done = true;
        }
        if (!done) break;
        ++index_;
        // Each step counts from zero: 5 deaths against a step asking for 3 finish it, and the 2
        // extra do not carry over.
        kills_ = 0;
    }
    BotObjective o;
    if (index_ >= steps_.size()) {
        o.kind = BotObjective::Kind::Done;
        return o;
    }
    const Step& s = steps_[index_];
    o.kind = s.kind;
    o.goal = s.goal;
    o.hasGoal = s.kind == BotObjective::Kind::GoTo;
    o.radius = s.radius;
    return o;
}

}  // namespace bulwark
