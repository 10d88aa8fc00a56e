#include "app/bot/SenseCache.h"

#include <algorithm>

#include "enemies/GenericEnemy.h"
#include "mission/CinematicTrigger.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "player/PlayerControllerNew.h"
#include "projectiles/PoolingController.h"

namespace bulwark {

PlayerControllerNew* SenseCache::Suit(World& world) {
    // Only suits carry the tag, one at a time: the one seen stays the world's first while it is active.
    if (PlayerControllerNew* seen = suit_.Get()) {
        const GameObject& o = seen->gameObject();
        if (o.activeInHierarchy() && o.CompareTag(kSuitTag)) return seen;
    }
    PlayerControllerNew* found = FindSuit(world);
    suit_ = found;
    return found;
}

Vec3 SenseCache::SuitPosition(World& world) {
    const PlayerControllerNew* suit = Suit(world);
    return suit ? suit->transform().position() : Vec3{};
}

template <class T>
void SenseCache::Population<T>::Active(World& world, std::vector<T*>& out) {
    // Enemies and flight volumes come with the scene or out of the pool's growth; neither is made
    // anywhere else, so the list stands until the scene or the pool changes or a copy is destroyed.
    PoolingController* now = PoolingController::current.Get();
    const size_t poolSize = now ? now->enemyObjects.size() : 0;
    // Without a pool to tell one scene from the next, an empty list is searched again.
    bool stale = !searched || (all.empty() && !now) || pool.Get() != now || hadPool != (now != nullptr) ||
                 poolEnemies != poolSize;
    for (size_t i = 0; !stale && i < all.size(); ++i)
        stale = all[i].Get() == nullptr;
    if (stale) {
        world.FindObjectsOfType(scratch, true);
        all.assign(scratch.begin(), scratch.end());
        pool = now;
        hadPool = now != nullptr;
        poolEnemies = poolSize;
        searched = true;
    }
    out.clear();
    for (const Ref<T>& r : all)
        if (T* t = r.Get(); t && t->gameObject().activeInHierarchy()) out.push_back(t);
}

void SenseCache::LiveEnemies(World& world, std::vector<GenericEnemy*>& out) {
    enemies_.Active(world, out);
    KeepLive(out);
}

void SenseCache::LeadOnTriggers(World& world, std::vector<CoverBox>& out) {
    triggers_.Active(world, activeTriggers_);
    LeadOnBoxes(activeTriggers_, out);
}

Vec3 SenseCache::AimPoint(const GenericEnemy& enemy, float fallbackHeight, float upShare) {
    if (aimed_.Get() != &enemy) {
        // Inactive parts too: one may wake while it is the target (the aim skips it until then).
        colliders_ = enemy.gameObject().GetComponentsInChildren<Collider>(true);
        aimedColliders_.assign(colliders_.begin(), colliders_.end());
        aimed_ = const_cast<GenericEnemy*>(&enemy);
    }
    colliders_.clear();
    for (const Ref<Collider>& r : aimedColliders_)
        if (Collider* c = r.Get()) colliders_.push_back(c);
    return AimPointAmong(enemy, colliders_, fallbackHeight, upShare);
}

}  // namespace bulwark
