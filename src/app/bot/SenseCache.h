#pragma once
// The bot's senses with memory: the suit, the scene's enemies and its flight volumes are searched for
// once and kept as weak handles, so a look costs what the few objects cost, not a walk over the world.
// Each answer is what a fresh search (BotSenses.h) gives at that moment, in the same order: the suit is
// kept while it stays active and tagged, and the lists are searched again whenever they may have
// changed (another scene's pool, the enemy pool grown, one of them destroyed).

#include <cstddef>
#include <vector>

#include "app/bot/BotSenses.h"
#include "platform/core/Object.h"

namespace bulwark {

class CinematicTrigger;
class Collider;
class GenericEnemy;
class PlayerControllerNew;
class PoolingController;
class World;

class SenseCache {
public:
    PlayerControllerNew* Suit(World& world);
    Vec3 SuitPosition(World& world);
    // As FindLiveEnemies.
    void LiveEnemies(World& world, std::vector<GenericEnemy*>& out);
    // As FindLeadOnTriggers.
    void LeadOnTriggers(World& world, std::vector<CoverBox>& out);
    // As AimPoint. The enemy's colliders are gathered once per enemy: none joins or leaves its tree.
    Vec3 AimPoint(const GenericEnemy& enemy, float fallbackHeight, float upShare);

private:
    // Every copy of one kind of component in the scene, active or not, in the world's order.
    template <class T>
    struct Population {
        std::vector<Ref<T>> all;
        Ref<PoolingController> pool;
        bool hadPool = false;
        bool searched = false;
        size_t poolEnemies = 0;
        std::vector<T*> scratch;
        // The active ones, as the world's own search would list them.
        void Active(World& world, std::vector<T*>& out);
    };

    Ref<PlayerControllerNew> suit_;
    Population<GenericEnemy> enemies_;
    Population<CinematicTrigger> triggers_;
    std::vector<CinematicTrigger*> activeTriggers_;
    Ref<GenericEnemy> aimed_;
    std::vector<Ref<Collider>> aimedColliders_;
    std::vector<Collider*> colliders_;  // scratch
};

}  // namespace bulwark
