#pragma once
// The mission scene's pools: every short-lived object the mission needs (projectiles by kind, spent
// shells, enemies by kind, hit and death effects by kind, power-ups by kind) is made ahead of play and
// lent out. An object is free exactly while it is not active in the hierarchy; the pool hands it out as
// it lies (neither activated nor moved), the client places and sets it, activates it, and hands it back
// by deactivating it. An exhausted pool (growth off, or no template of the kind) yields nothing.
//
// Templates are read through one inactive copy of each, kept under the pool's object ("PoolTemplates"),
// so the kinds and names are known before any copy is made and growth can walk the template arrays.
//
// Each pool keeps a free list per kind (see ObjectPool), so a take and a return cost the same whatever
// the pool holds; the earliest free object in list order still wins. A copy's kind is read once, when
// it joins its pool.

#include <vector>

#include "platform/character/ObjectPool.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "shell/GameEnums.h"

namespace bulwark {

class GameObject;

class PoolingController : public Component {
public:
    // The newest instance; set when the component is created.
    static inline Ref<PoolingController> current;

    // Scene data, in this order.
    std::vector<Template> projectilesPrefab;  // each carries a GenericProjectile
    Template shellPrefab;
    int projectilesAndShellAmount = 80;  // copies of each projectile template, and the number of shells
    Ref<Transform> projectileHolder;
    Ref<Transform> shellHolder;
    Ref<Transform> enemiesHolder;
    std::vector<Template> enemyPrefabs;  // each carries a PoolableEnemy (GenericEnemy)
    int numberOfEachTypeOfEnemy = 5;
    Ref<Transform> effectsHolder;
    std::vector<Template> effectsPrefabs;  // each carries an EffectProperty
    int numberOfEachTypeOfEffect = 10;
    Ref<Transform> powerUpHolder;
    std::vector<Template> powerUpPrefabs;  // each carries a PoolablePowerUp (PowerUpScript)
    int numberOfEachTypeOfPowerUp = 1;
    bool willGrow = true;
    // The five pools, in creation order.
    std::vector<Ref<GameObject>> projectileObjects;
    std::vector<Ref<GameObject>> shellObjects;
    std::vector<Ref<GameObject>> enemyObjects;
    std::vector<Ref<GameObject>> effectsObjects;
    std::vector<Ref<GameObject>> powerUpObjects;

    void Awake() override;
    void OnEnable() override;

    GameObject* GetProjectileObject(ProjectileType type);
    GameObject* GetShellObject();
    GameObject* GetEnemy(EnemyType type);
    GameObject* GetEffectObject(ProjectileEffectsOnHit type);
    // Never grows.
    GameObject* GetPowerUpObject(PowerUps type);

    bool isSetUp() const { return setUp_; }
    // Free objects of a kind (what a take would find), for tools and tests.
    size_t FreeProjectileCount(ProjectileType type) const;
    size_t FreeEffectCount(ProjectileEffectsOnHit type) const;

private:
    // One entry per template, in array order: the inactive read-only copy the kinds are read from.
    struct TemplateView {
        Template tmpl;
        Ref<GameObject> view;
    };
    void SetUpPools();
    void ReadTemplates();
    std::vector<TemplateView> ViewsOf(const std::vector<Template>& templates);
    // A new copy for the pool: re-parented under `holder` and deactivated, so the client's activation
    // runs its enable-time set-up after it has been placed, as for every pooled object.
    GameObject* Grow(const Template& tmpl, Transform* holder, std::vector<Ref<GameObject>>& list,
                     ObjectPool& pool, int kind);
    // The earliest free object of `kind`; else, with growth on, a copy of the first template of that
    // kind (`onLook` sees every template looked at on the way).
    template <class Kind, class OnLook>
    GameObject* TakeOrGrow(std::vector<Ref<GameObject>>& list, ObjectPool& pool,
                           const std::vector<TemplateView>& views, Transform* holder, Kind kind,
                           OnLook onLook);

    bool setUp_ = false;
    Ref<Transform> templatesHolder_;
    std::vector<TemplateView> projectileViews_;
    std::vector<TemplateView> enemyViews_;
    std::vector<TemplateView> effectViews_;
    // The free lists behind the five pools, by kind.
    ObjectPool projectilePool_{*this};
    ObjectPool shellPool_{*this};
    ObjectPool enemyPool_{*this};
    ObjectPool effectPool_{*this};
    ObjectPool powerUpPool_{*this};
};

}  // namespace bulwark
