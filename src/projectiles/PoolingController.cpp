/*
 * Fills five pools on the first enable and lends their objects out by kind. The projectile, enemy
 * and effect templates are first copied into inactive views; then each pooled copy is registered
 * with an ObjectPool under its kind and parked inactive. A Get call takes from the ObjectPool; on
 * a miss, with willGrow set, all but the power-up pool can make one more copy. The public lists
 * and the ObjectPools are filled side by side, so code that adds a copy must add it to both.
 */
#include "projectiles/PoolingController.h"

#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "projectiles/EffectProperty.h"
#include "projectiles/GenericProjectile.h"
#include "projectiles/PoolClients.h"

namespace bulwark {

namespace {

// The kind each pool matches on, read off a pooled object or a template view; nullopt when the object
// lacks the component that tells it.
std::optional<ProjectileType> KindOf(const GameObject& o, ProjectileType) {
    if (auto* p = o.GetComponent<GenericProjectile>()) return p->projectileType;
    return std::nullopt;
}
std::optional<EnemyType> KindOf(const GameObject& o, EnemyType) {
    if (auto* e = o.GetComponent<PoolableEnemy>()) return e->PoolEnemyType();
    return std::nullopt;
}
std::optional<ProjectileEffectsOnHit> KindOf(const GameObject& o, ProjectileEffectsOnHit) {
    if (auto* e = o.GetComponent<EffectProperty>()) return e->projectileEffectsOnHit;
    return std::nullopt;
}
std::optional<PowerUps> KindOf(const GameObject& o, PowerUps) {
    if (auto* p = o.GetComponent<PoolablePowerUp>()) return p->PoolPowerUpType();
    return std::nullopt;
}

// The kind a copy joins its pool as; -1 (never lent) when it lacks the component that tells it.
template <class Kind>
int PoolKind(const GameObject& o, Kind kind) {
    // The value of `kind` is ignored; only its type matters, to choose the KindOf overload. That
    // is why callers can pass an empty EnemyType{}.
    const std::optional<Kind> k = KindOf(o, kind);
    return k ? static_cast<int>(*k) : -1;
}

// The only kind of the shell pool.
constexpr int kShellKind = 0;

}  // namespace

void PoolingController::Awake() {
    // Set before the pools are filled in OnEnable, so finding `current` does not mean there is
    // anything to take yet.
    current = this;
}

void PoolingController::OnEnable() {
    if (setUp_) return;
    // Raised before the fill, so isSetUp() tells that set-up has begun, not that it has finished.
    // Disabling and enabling again does not fill the pools a second time.
    setUp_ = true;
    SetUpPools();
}

std::vector<PoolingController::TemplateView> PoolingController::ViewsOf(
    const std::vector<Template>& templates) {
    std::vector<TemplateView> views;
    for (const Template& t : templates) {
        TemplateView v;
        v.tmpl = t;
        // An invalid template still gets an entry, with an empty view, which keeps the views in
        // step with the template array; growth skips it when looking for a match.
        if (t.valid()) v.view = world().Instantiate(t, templatesHolder_.Get());
        views.push_back(std::move(v));
    }
    return views;
}

void PoolingController::ReadTemplates() {
    GameObject& holder = gameObject().CreateChild("PoolTemplates");
    // Switched off before any view is made under it, so the views are never active in the
    // hierarchy. The holder must also be stored before ViewsOf runs, which parents the views to
    // it.
    holder.SetActive(false);
    templatesHolder_ = &holder.transform();
    projectileViews_ = ViewsOf(projectilesPrefab);
    enemyViews_ = ViewsOf(enemyPrefabs);
    effectViews_ = ViewsOf(effectsPrefabs);
}

void PoolingController::SetUpPools() {
    ReadTemplates();
    World& w = world();
    // Only the public lists are emptied here, not the ObjectPools, so this method relies on the
    // setUp_ guard in OnEnable to run once.
    projectileObjects.clear();
    shellObjects.clear();
    enemyObjects.clear();
    effectsObjects.clear();
    powerUpObjects.clear();

    // 1. Enemies: at the origin under their holder; each further copy of a template reaches one unit
    //    further and gets its own avoidance priority.
    for (size_t t = 0; t < enemyPrefabs.size(); ++t) {
        if (!enemyPrefabs[t].valid()) continue;
        for (int c = 0; c < numberOfEachTypeOfEnemy; ++c) {
            GameObject* copy =
                w.Instantiate(enemyPrefabs[t], Vec3::Zero(), Quat::Identity(), enemiesHolder.Get());
            if (!copy) continue;
            // The third copy (c = 2) of the second template (t = 1) gets 10 * 1 + 2 = 12.
            // Priorities stay distinct across templates only while there are at most 10 copies of
            // each.
            if (auto* agent = copy->GetComponent<NavMeshAgent>())
                agent->SetAvoidancePriority(10 * static_cast<int>(t) + c);
            // The first copy adds 0 and keeps the template's distance; with 5 copies the last one
            // adds 4.
            if (auto* enemy = copy->GetComponent<PoolableEnemy>())
                enemy->AddToMaxDistance(static_cast<float>(c));
            enemyPool_.Add(*copy, PoolKind(*copy, EnemyType{}));
            copy->SetActive(false);
            enemyObjects.emplace_back(copy);
        }
    }
    // 2. Projectiles.
    for (const Template& t : projectilesPrefab) {
        if (!t.valid()) continue;
        for (int c = 0; c < projectilesAndShellAmount; ++c) {
            GameObject* copy = w.Instantiate(t);
            if (!copy) continue;
            copy->transform().SetParent(projectileHolder.Get());
            projectilePool_.Add(*copy, PoolKind(*copy, ProjectileType{}));
            copy->SetActive(false);
            projectileObjects.emplace_back(copy);
        }
    }
    // 3. Shells, 4. effects, 5. power-ups: under their holders. The effects stay active until the last
    //    one is made: the engine's lists of live particle systems and lights then reach the size of a
    //    whole pool's worth of hits here, not in play.
    auto fill = [&](const Template& t, int count, Transform* holder, std::vector<Ref<GameObject>>& list,
                    ObjectPool& pool, bool keepActive, auto kindOf) {
        if (!t.valid()) return;
        for (int c = 0; c < count; ++c) {
            GameObject* copy = w.Instantiate(t, holder);
            if (!copy) continue;
            pool.Add(*copy, kindOf(*copy));
            if (!keepActive) copy->SetActive(false);
            list.emplace_back(copy);
        }
    };
    fill(shellPrefab, projectilesAndShellAmount, shellHolder.Get(), shellObjects, shellPool_, false,
         [](const GameObject&) { return kShellKind; });
    for (const Template& t : effectsPrefabs)
        fill(t, numberOfEachTypeOfEffect, effectsHolder.Get(), effectsObjects, effectPool_, true,
             [](const GameObject& o) { return PoolKind(o, ProjectileEffectsOnHit{}); });
    // Runs only after every effect template has been filled, because switching copies off earlier
    // would keep the whole set from being live at once.
    for (const Ref<GameObject>& r : effectsObjects)
        if (GameObject* copy = r.Get()) copy->SetActive(false);
    for (const Template& t : powerUpPrefabs)
        fill(t, numberOfEachTypeOfPowerUp, powerUpHolder.Get(), powerUpObjects, powerUpPool_, false,
             [](const GameObject& o) { return PoolKind(o, PowerUps{}); });
}

template <class Kind, class OnLook>
GameObject* PoolingController::TakeOrGrow(std::vector<Ref<GameObject>>& list, ObjectPool& pool,
                                          const std::vector<TemplateView>& views, Transform* holder,
                                          Kind kind, OnLook onLook) {
    // The free list is tried first, so growth and its walk over the templates cost nothing while a
    // copy is free.
    if (GameObject* o = pool.Take(static_cast<int>(kind))) return o;
    if (!willGrow) return nullptr;
    for (const TemplateView& v : views) {
        // Called before the match test, so the matching template is seen too: a match on the third
        // entry gives three calls, and for projectiles three log lines.
        onLook(v.tmpl);
        GameObject* view = v.view.Get();
        // A view without the component yields nullopt, which equals no kind, so such a template is
        // passed over. The first match ends the walk even if Grow then fails and returns null.
        if (view && KindOf(*view, kind) == kind)
            return Grow(v.tmpl, holder, list, pool, static_cast<int>(kind));
    }
    return nullptr;
}

GameObject* PoolingController::Grow(const Template& tmpl, Transform* holder,
                                    std::vector<Ref<GameObject>>& list, ObjectPool& pool, int kind) {
    GameObject* copy = world().Instantiate(tmpl);
    if (!copy) return nullptr;
    copy->transform().SetParent(holder);
    // The kind comes from the caller, which has already matched it on the view, so it is not read
    // again from the copy.
    pool.Add(*copy, kind);
    copy->SetActive(false);
    list.emplace_back(copy);
    return copy;
}

GameObject* PoolingController::GetProjectileObject(ProjectileType type) {
    return TakeOrGrow(projectileObjects, projectilePool_, projectileViews_, projectileHolder.Get(), type,
                      [&](const Template& t) { Log::Info(t.name + "PROJECTILE TYPE " + EnumName(type)); });
}

GameObject* PoolingController::GetShellObject() {
    if (GameObject* o = shellPool_.Take(kShellKind)) return o;
    // With one template and one kind there is nothing to search, so only the prefab's validity is
    // checked before growing.
    if (!willGrow || !shellPrefab.valid()) return nullptr;
    return Grow(shellPrefab, shellHolder.Get(), shellObjects, shellPool_, kShellKind);
}

GameObject* PoolingController::GetEnemy(EnemyType type) {
    return TakeOrGrow(enemyObjects, enemyPool_, enemyViews_, enemiesHolder.Get(), type,
                      [](const Template&) {});
}

GameObject* PoolingController::GetEffectObject(ProjectileEffectsOnHit type) {
    return TakeOrGrow(effectsObjects, effectPool_, effectViews_, effectsHolder.Get(), type,
                      [](const Template&) {});
}

GameObject* PoolingController::GetPowerUpObject(PowerUps type) {
    // A kind with no free copy gives null whatever willGrow says.
    return powerUpPool_.Take(static_cast<int>(type));
}

size_t PoolingController::FreeProjectileCount(ProjectileType type) const {
    // Growth is not counted: at 0 a take may still succeed by making a new copy.
    return projectilePool_.FreeCount(static_cast<int>(type));
}

size_t PoolingController::FreeEffectCount(ProjectileEffectsOnHit type) const {
    return effectPool_.FreeCount(static_cast<int>(type));
}

}  // namespace bulwark
