/*
 * Gives a static target an enemy's life cycle. Shots arrive through OnTriggerEnter and other
 * damage through Damage, and both go on to Hit, which adds the flash and the hit marker before
 * Lower takes the life. The beam is remembered on entry and burns in Update, calling Lower
 * directly, so it brings no flash or marker. At zero life Lower deactivates the object and
 * schedules Respawn by name.
 */
#include "enemies/TargetDummy.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "player/FindSuit.h"
#include "player/PlayerControllerNew.h"
#include "projectiles/GenericProjectile.h"
#include "projectiles/ProjectileReceivers.h"
#include "shell/GameConfig.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"
#include "shell/SafeIndex.h"

namespace bulwark {

const NamedOps* TargetDummy::GetNamedOps() const {
    // Lower invokes "Respawn" by this name, so the two strings must match.
    static const NamedOps ops = NamedOps(Component::GetNamedOps()).Add("Respawn", &TargetDummy::Respawn);
    return &ops;
}

void TargetDummy::Awake() {
    life = maxLife;
}

void TargetDummy::Start() {
    if (MeshRenderer* r = body.Get()) baseColor_ = r->material()->color;
}

void TargetDummy::Damage(float amount, const Vec3&, const Vec3&, GameObject*) {
    Hit(amount, false);
}

void TargetDummy::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("PlasmaGun")) {
        beam_ = &other;
        return;
    }
    auto* shot = other.gameObject().GetComponentInParent<GenericProjectile>();
    if (!shot || !ProjectileReceivers::Takes(ProjectileReceiver::Enemy, *shot)) return;
    Hit(shot->damage, false);
    shot->Impact(ProjectileReceiver::Enemy);
}

void TargetDummy::OnTriggerExit(Collider& other) {
    // Another beam's exit must not put out the one being held.
    if (other.CompareTag("PlasmaGun") && beam_.Get() == &other) beam_ = nullptr;
}

void TargetDummy::Update() {
    // A beam switched off while it held the dummy sends no exit: it burns only while it is on.
    if (Collider* beam = beam_.Get(); beam && !beam->isActiveAndEnabled()) beam_ = nullptr;
    if (Collider* beam = beam_.Get(); beam && life > 0) {
        // The beam burns by its suit's primary damage per second at its level (nothing without the
        // configuration or a suit holding it).
        float perSecond = 0;
        // The holder is found from the beam itself, so the damage follows the suit that fires it
        // and not a fixed player.
        const auto* holder = beam->gameObject().GetComponentInParent<PlayerControllerNew>();
        if (GameController* gc = GameController::current.Get(); gc && holder) {
            const GameSaves& saves = gc->GetGameStatus()->gameSaves;
            const auto* suit = gc->GetGameConfig()->Player(holder->currentPlayer);
            const auto* upgrades = At(saves.playerProperties, holder->currentPlayer);
            if (suit && upgrades)
                perSecond = ValueAt(suit->deffensiveProperties.primaryWeaponProperties.damage,
                                    upgrades->primaryWeaponLevel.level, perSecond);
        }
        // Scaled by frame time: 50 per second over a 0.02 s frame takes 1 point of life.
        Lower(perSecond * Time::deltaTime());
    }
    // Falls from 1 to 0 in about a sixth of a second, taking the colour from white back to the
    // base colour.
    flash_ = std::max(0.0f, flash_ - Time::deltaTime() * 6.0f);
    if (MeshRenderer* r = body.Get()) r->material()->color = Color::Lerp(baseColor_, Color::White(), flash_);
}

void TargetDummy::Hit(float value, bool critical) {
    // A second hit on a fallen dummy would raise the death event again and schedule another
    // Respawn.
    if (life <= 0) return;
    flash_ = 1;
    // Child 0 of the reticle is the normal marker and child 1 the critical one, so two children
    // are required before either is shown.
    if (PlayerControllerNew* suit = FindSuit(world()))
        if (ui::Image* reticle = suit->targetImage.Get(); reticle && reticle->transform().childCount() > 1)
            suit->ShowHit(&reticle->transform().GetChild(critical ? 1 : 0)->gameObject());
    Lower(critical ? 2 * value : value);
}

void TargetDummy::Respawn() {
    life = maxLife;
    gameObject().SetActive(true);
}

void TargetDummy::Lower(float amount) {
    life -= amount;
    // Both callers check for life above zero first, so what follows runs once per fall.
    if (life > 0) return;
    beam_ = nullptr;
    TriggerEnemyDeathEvent(this);
    gameObject().SetActive(false);
    // Scheduled on an object that is already inactive, so it relies on Invoke still running there.
    Invoke("Respawn", respawnTime);
}

}  // namespace bulwark
