#pragma once
// What the autoplay bot is asked to do next. A source turns a mode's goals into one objective at a
// time: the arena's "fight every enemy", or a mission's checkpoints and kill targets fed in as a list
// (BotObjectiveList), so the bot never needs to know the level's own controllers.

#include <cstddef>
#include <vector>

#include "app/bot/SenseCache.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace bulwark {

class EnemySquad;
class EnemyTarget;
class GenericEnemy;
class World;

struct BotObjective {
    enum class Kind {
        Fight,  // fight the live enemies; with a goal, walk there while none is in sight
        GoTo,   // walk to the goal (fighting what comes in range on the way)
        Done    // nothing left to do
    };
    Kind kind = Kind::Fight;
    Vec3 goal{};
    bool hasGoal = false;
    float radius = 0;  // GoTo: close enough (0: the bot's own goal radius)
    // Keep out of the volumes that lead on to the next war zone: this zone's fight is not over.
    bool holdZone = false;
    // GoTo: the way to the goal matters more than the fight, so it walks on while it shoots.
    bool pressOn = false;
};

class BotObjectives {
public:
    virtual ~BotObjectives() = default;
    // The objective for this moment, from what the world shows.
    virtual BotObjective Current(World& world) = 0;
};

// The arena: fight until no live enemy is left (once one was seen, or at once when none ever came).
class ArenaObjectives : public BotObjectives {
public:
    BotObjective Current(World& world) override;

private:
    SenseCache senses_;
    Ref<EnemySquad> squad_;
    std::vector<GenericEnemy*> live_;  // scratch
};

// A list of steps done in order: walk to a point, or fight until a number of kills since the step
// began. A mission feeds its objectives in as these (a checkpoint's position, an objective's kill
// target) and may append or Clear at any time.
class BotObjectiveList : public BotObjectives {
public:
    struct Step {
        BotObjective::Kind kind = BotObjective::Kind::Fight;
        Vec3 goal{};
        float radius = 0;  // GoTo: close enough (0: kGoalRadius)
        int kills = 0;     // Fight: kills this step asks for
    };
    static constexpr float kGoalRadius = 2.0f;

    BotObjectiveList();
    ~BotObjectiveList() override;
    BotObjectiveList(const BotObjectiveList&) = delete;
    BotObjectiveList& operator=(const BotObjectiveList&) = delete;

    void GoTo(Vec3 goal, float radius = 0);
    void FightUntilKills(int kills);
    void Clear();
    size_t stepIndex() const { return index_; }
    size_t stepCount() const { return steps_.size(); }
    int killsThisStep() const { return kills_; }

    BotObjective Current(World& world) override;

private:
    void EnemyDied(EnemyTarget* enemy);
    std::vector<Step> steps_;
    SenseCache senses_;
    size_t index_ = 0;
    int kills_ = 0;
};

}  // namespace bulwark
