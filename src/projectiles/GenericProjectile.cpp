/*
 * Turns contacts into impacts: trigger and collision events feed Impact, which asks the receiver's
 * rule whether it takes this shot, shows a pooled effect and then deactivates the shot. Weapon
 * data takes a separate path, where FetchGameData collects the status and config and
 * TakeDamageFrom sets the damage from a level table.
 */
#include "projectiles/GenericProjectile.h"

#include "platform/character/ObjectPool.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "projectiles/EffectProperty.h"
#include "projectiles/PoolingController.h"
#include "shell/GameController.h"
#include "shell/SafeIndex.h"

namespace bulwark {

void GenericProjectile::OnTriggerEnter(Collider& other) {
    // Triggers with neither tag are ignored, and the shot flies on.
    if (!other.CompareTag(kTagCover) && !other.CompareTag(kTagBulletProof)) return;
    Impact(ProjectileReceiver::CoverVolume, &other.transform());
}

void GenericProjectile::OnCollisionEnter(const Collision& collision) {
    Impact(ProjectileReceiver::Collision, collision.transform);
}

bool GenericProjectile::Impact(ProjectileReceiver receiver, const Transform* receiverTransform) {
    // A refused shot stays active and shows no effect.
    if (!ProjectileReceivers::Takes(receiver, *this)) return false;
    const ProjectileReceiverRule& rule = ProjectileReceivers::RuleFor(receiver);
    // Without a receiver transform the effect falls back to the shot's own rotation.
    const Quat rotation = rule.effectTakesReceiverRotation && receiverTransform
                              ? receiverTransform->rotation()
                              : transform().rotation();
    // The result is ignored on purpose: a shot with no effect available must still be returned.
    ShowEffect(rotation, rule.sound);
    ReturnProjectile(rule.returnTo);
    return true;
}

bool GenericProjectile::ShowEffect(const Quat& rotation, bool withSound) {
    PoolingController* pool = PoolingController::current.Get();
    GameObject* fx = pool ? pool->GetEffectObject(effect) : nullptr;
    if (!fx) return false;
    // Placed before activation, so whatever runs on enable already sees the new position.
    fx->transform().SetPositionAndRotation(transform().position(), rotation);
    fx->SetActive(true);
    if (withSound) {
        EffectProperty* property = fx->GetComponent<EffectProperty>();
        if (AudioSource* source = property ? property->audioSource.Get() : nullptr) {
            source->SetVolume(ProjectileReceivers::EffectsVolume());
            source->Play();
        }
    }
    return true;
}

void GenericProjectile::ReturnProjectile(ProjectileReturn how) {
    GameObject& self = gameObject();
    // `how` decides only whether this line is logged; both ways end in the same deactivation.
    if (how == ProjectileReturn::DeactivateLogged && ObjectPool::Of(self))
        Log::Info("Spawned with pool: " + self.name());
    // Deactivation hands it back to its pool, whichever weapon fired it.
    self.SetActive(false);
}

void GenericProjectile::FlyForward(float distancePerSecond) {
    // Scaled by frame time: 30 per second over a 0.02 s frame moves the shot 0.6 units.
    transform().Translate(Vec3::Forward() * (distancePerSecond * world().time().deltaTime), Space::Self);
}

bool GenericProjectile::FetchGameData() {
    GameController* game = GameController::current.Get();
    if (!game) return false;
    gameStatus = game->GetGameStatus();
    gameConfig = game->GetGameConfig();
    // True only when both were found; the fields are overwritten either way.
    return gameStatus && gameConfig;
}

void GenericProjectile::TakeDamageFrom(const GameConfigData::WeaponProperties* table, int64_t level) {
    if (!table) return;
    // A level outside the table keeps the current damage: with three entries, level 2 reads the
    // last and level 3 changes nothing.
    if (const float* value = At(table->damage, level)) damage = *value;
}

}  // namespace bulwark
