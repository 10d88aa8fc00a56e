/*
 * Multiplies three damage values when the ability starts and writes the saved originals back when
 * it stops. The boosted_ flag links the two calls: it is set only after a complete start, so a
 * stop without a boost never writes stale saved values into the weapons.
 */
#include "player/DamageAbility.h"

#include "platform/character/ShootableWeapon.h"
#include "player/PlayerControllerNew.h"
#include "player/SecondaryWeaponController.h"
#include "shell/GameController.h"

namespace bulwark {

namespace {

void ShowAll(const std::vector<Ref<GameObject>>& objects, bool on) {
    for (const Ref<GameObject>& o : objects)
        if (GameObject* g = o.Get()) g->SetActive(on);
}

// The controller is held as a plain Component, so the cast yields null for another type as well as
// for an empty handle.
SecondaryWeaponController* ShoulderOf(const PlayerControllerNew& pc) {
    Component* c = pc.secondaryWeaponController.Get();
    return c ? dynamic_cast<SecondaryWeaponController*>(c) : nullptr;
}

}  // namespace

void DamageAbility::StartAbility() {
    Ability::StartAbility();
    Fetch();
    if (!gameStatus)
        if (GameController* gc = GameController::current.Get()) gameStatus = gc->GetGameStatus();
    boosted_ = false;
    PlayerControllerNew* pc = playerControllerNew.Get();
    SecondaryWeaponController* shoulder = pc ? ShoulderOf(*pc) : nullptr;
    // Leaves before anything is saved or changed, with boosted_ still false.
    if (!shoulder) return;
    // The original is saved before scaling, so 10 becomes 14 at a multiplier of 1.4 and returns to
    // exactly 10, with no rounding error from dividing back.
    initialSecondaryDamage = shoulder->m_HitscanDamageAmount;
    shoulder->m_HitscanDamageAmount *= multiplier;
    if (ShootableWeapon* primary = pc->primaryWeapon.Get()) {
        initialPrimaryDamage = primary->HitscanDamageAmount();
        primary->SetHitscanDamageAmount(initialPrimaryDamage * multiplier);
    }
    float& special = pc->playerFightingProperties.specialWeaponProperties.bulletProperties.damage;
    initialSpecialDamage = special;
    special *= multiplier;
    ShowAll(pc->damageParticles, true);
    boosted_ = true;
}

void DamageAbility::AbilityStopped() {
    Ability::AbilityStopped();
    PlayerControllerNew* pc = playerControllerNew.Get();
    if (!pc) return;
    ShowAll(pc->damageParticles, false);
    if (!boosted_) return;
    boosted_ = false;
    // Weapons are looked up again because either may be gone since the start.
    if (SecondaryWeaponController* shoulder = ShoulderOf(*pc))
        shoulder->m_HitscanDamageAmount = initialSecondaryDamage;
    if (ShootableWeapon* primary = pc->primaryWeapon.Get())
        primary->SetHitscanDamageAmount(initialPrimaryDamage);
    pc->playerFightingProperties.specialWeaponProperties.bulletProperties.damage = initialSpecialDamage;
}

}  // namespace bulwark
