#pragma once
// A shot that travels: the pooled projectile's record and its own contact handling. The shooter takes
// it from the pool, sets damage, speed, target, followTarget, the side tag and the physics layer, places
// it and activates it; the subclasses move it; whatever it reaches decides what happens, through the
// shared impact (see ProjectileReceivers.h).

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "projectiles/ProjectileReceivers.h"
#include "shell/GameConfig.h"
#include "shell/GameEnums.h"

namespace bulwark {

class GameStatus;

class GenericProjectile : public Component {
public:
    float speed = 80.0f;  // units per second (straight-flying kinds)
    ProjectileType projectileType = ProjectileType::SmallBullet;
    float damage = 80.0f;
    Ref<Transform> target;
    float followTarget = 0.0f;  // homing: the fraction of the turn towards the target made each frame
    ProjectileEffectsOnHit effect = ProjectileEffectsOnHit::BigBulletImpact;
    GameStatus* gameStatus = nullptr;  // fetched by the kinds that read their damage from the save
    Ref<GameConfig> gameConfig;
    // The projectile ignores its own contacts; the receivers handle them.
    bool playerBullet = false;

    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

    // The shared impact as `receiver` runs it. `receiverTransform` is the cover or the object collided
    // with (its rotation turns the effect where the receiver's row says so). Returns false, doing
    // nothing, when that receiver does not take this projectile.
    bool Impact(ProjectileReceiver receiver, const Transform* receiverTransform = nullptr);
    // Takes a free effect of this projectile's kind from the pool and shows it here, turned by
    // `rotation`; with `withSound` its source plays at the effects volume. False when none was free.
    bool ShowEffect(const Quat& rotation, bool withSound);
    // Hands the projectile back (see ProjectileReturn).
    void ReturnProjectile(ProjectileReturn how);

protected:
    // Moves along the object's own forward axis by `distancePerSecond` x frame time.
    void FlyForward(float distancePerSecond);
    // Fetches gameStatus and gameConfig from the game controller; false without one.
    bool FetchGameData();
    // damage := table.damage at `level`, when both exist; otherwise the designer's damage stays.
    void TakeDamageFrom(const GameConfigData::WeaponProperties* table, int64_t level);
};

}  // namespace bulwark
