/*
 * Runs a mount's burst as a chain of routines: FireWeapon starts StartShooting, which launches
 * pooled projectiles round by round and hands over to Reloading, which makes the mount ready
 * again. Awake keeps the template's figures and SettingsUpWeapon derives the levelled ones from
 * them, so Awake has to come first. The readyForShooting flag is the gate between them, letting an
 * enemy ask for a burst every frame without starting a second one.
 */
#include "enemies/WeaponProperties.h"

#include "enemies/GenericEnemy.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "projectiles/GenericProjectile.h"
#include "projectiles/PoolingController.h"
#include "projectiles/ProjectileReceivers.h"
#include "projectiles/SpentShell.h"

namespace bulwark {

namespace {
// Scale of a thrown shell.
constexpr Vec3 kShellScale{2, 2, 2};
}  // namespace

void ReplayMuzzleFlash(GameObject& muzzle) {
    if (muzzle.transform().childCount() == 0) return;
    GameObject& flash = muzzle.transform().GetChild(0)->gameObject();
    // Off and on again: its emitters and its timed return start over.
    flash.SetActive(false);
    flash.SetActive(true);
}

void WeaponProperties::Awake() {
    // Kept apart from the working values so that setting up the mount again starts from the
    // template's figures, not from levelled ones.
    originalDamage = projectileProperties.damage;
    originalAmmo = ammo;
    originalFollowTarget = projectileProperties.followTarget;
    genericEnemy = gameObject().GetComponentInParent<GenericEnemy>();
}

void WeaponProperties::SettingsUpWeapon(int enemyLevel, Transform* target) {
    if (AudioSource* s = fireAudioSource.Get()) s->SetVolume(ProjectileReceivers::EffectsVolume());
    readyForShooting = true;
    coolDown = 0;
    const float level = static_cast<float>(enemyLevel);
    // With an original damage of 10 and 2 per level, level 3 gives 16, and a second setup at level
    // 3 gives 16 again rather than 22.
    projectileProperties.damage = originalDamage + projectileProperties.damageMultiplierPerLevel * level;
    ammo = originalAmmo + projectileProperties.ammoMultiplierPerLevel * level;
    projectileProperties.followTarget =
        originalFollowTarget + projectileProperties.followMultiplierTarget * level;
    projectileProperties.target = target;
    if (Transform* holder = graphicWeaponHolder.Get()) {
        for (int i = 0; i < holder->childCount(); ++i) {
            GameObject& model = holder->GetChild(i)->gameObject();
            // Child 0 belongs to level 1, so level 3 shows child 2. A level without a matching
            // child hides them all and leaves weaponAnim as it was.
            const bool shown = i + 1 == enemyLevel;
            model.SetActive(shown);
            if (shown)
                if (Animator* a = model.GetComponent<Animator>()) weaponAnim = a;
        }
    }
}

void WeaponProperties::FireWeapon() {
    if (!readyForShooting) return;
    // Cleared before the routine starts, so calls on the following frames return at once.
    readyForShooting = false;
    if (gameObject().activeInHierarchy()) StartCoroutine(StartShooting());
}

void WeaponProperties::StopShooting() {
    StopAllCoroutines();
    // A routine that was cut off no longer reaches the line that would set this.
    readyForShooting = true;
    if (primary) SetShootAnimation(false);
}

void WeaponProperties::SetShootAnimation(bool on) {
    if (Animator* a = weaponAnim.Get()) a->SetBool("shoot", on);
    if (Animator* a = characterAnim.Get()) a->SetBool("shoot", on);
}

bool WeaponProperties::Launch(const Vec3& position, const Quat& rotation) {
    PoolingController* pool = PoolingController::current.Get();
    GameObject* o = pool ? pool->GetProjectileObject(projectileProperties.projectileType) : nullptr;
    // No pool or no free projectile: the caller learns that nothing was fired and the shot is not
    // counted.
    if (!o) return false;
    o->transform().SetPositionAndRotation(position, rotation);
    o->SetTag(std::string(kTagEnemyShot));
    o->SetLayer(LayerMask::NameToLayer("BulletEnemy"));
    if (auto* shot = o->GetComponent<GenericProjectile>()) {
        shot->damage = projectileProperties.damage;
        shot->speed = projectileProperties.moveSpeed;
        shot->target = projectileProperties.target;
        shot->followTarget = projectileProperties.followTarget;
    }
    // Activated last, so code that runs on enabling finds this shot's position, tag, layer and
    // figures already in place.
    o->SetActive(true);
    ++shotsFired_;
    return true;
}

void WeaponProperties::PlayFireSound() {
    if (AudioSource* s = fireAudioSource.Get()) s->Play();
}

void WeaponProperties::ThrowShell() {
    Transform* at = shellStartPosition.Get();
    PoolingController* pool = PoolingController::current.Get();
    GameObject* shell = at && pool ? pool->GetShellObject() : nullptr;
    if (!shell) return;
    // The random turn affects only how the shell looks at the start; the throw follows the start
    // position's forward direction.
    shell->transform().SetPositionAndRotation(
        at->position(),
        Quat::Euler(Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f)));
    shell->transform().SetLocalScale(kShellScale);
    shell->SetActive(true);
    if (SpentShell* spent = shell->GetComponent<SpentShell>())
        spent->Throw(at->forward() * shellOutForce, {});
}

Routine WeaponProperties::StartShooting() {
    // The count is compared as a fraction, so ammo of 2.5 fires three rounds (0, 1 and 2), and
    // zero or less goes straight to the reload.
    for (int i = 0;; ++i) {
        // Read every round: a boss phase may change the burst while it runs.
        if (!(static_cast<float>(i) < ammo)) break;
        SetShootAnimation(true);
        if (GameObject* up = muzzleFlashUp.Get()) {
            // Here the ranges are angles in degrees added to the muzzle's own: X tilts the shot up
            // or down, Y turns it sideways.
            const Vec3 spread{Random::Range(XRangeMinim, XRangeMaxim),
                              Random::Range(YRangeMinim, YRangeMaxim), 0};
            // The flash needs a projectile to have been launched; the sound below plays either
            // way.
            if (Launch(up->transform().position(), Quat::Euler(up->transform().eulerAngles() + spread)))
                ReplayMuzzleFlash(*up);
            PlayFireSound();
        }
        if (muzzleFlashDown) {
            co_await Wait::Seconds(delayBetweenProjectilesUpDown);
            // Fetched again after the wait, since the muzzle may have gone in the meantime.
            if (GameObject* down = muzzleFlashDown.Get()) {
                // The same ranges now act as distances along the world's axes: a value of 0.5
                // shifts the start by half a unit and leaves the direction alone.
                const Vec3 offset{Random::Range(XRangeMinim, XRangeMaxim),
                                  Random::Range(YRangeMinim, YRangeMaxim), 0};
                Launch(down->transform().position() + offset, down->transform().rotation());
                down->SetActive(true);
                // A routine of its own, so hiding the muzzle does not hold up the next round.
                StartCoroutine(DisableMuzzleFlashDown(muzzleFlashDisableTime));
                ThrowShell();
                PlayFireSound();
            }
        }
        co_await Wait::Seconds(delayBetweenRounds);
    }
    StartCoroutine(Reloading());
}

Routine WeaponProperties::Reloading() {
    if (primary) {
        SetShootAnimation(false);
        if (Animator* a = weaponAnim.Get()) a->SetTrigger("reload");
        if (Animator* a = characterAnim.Get()) a->SetTrigger("reload");
    }
    GenericEnemy* enemy = genericEnemy.Get();
    if (enemy) {
        // The hands let go for the reload animation and are attached again once it is over;
        // enemies without IK keep their flags untouched.
        if (enemy->hasIk) enemy->leftHandAttached = enemy->rightHandAttached = false;
        enemy->isReloading = true;
    }
    // Counts up from zero: with a reloadingTime of 2 and frames of 0.5 s it takes four passes, and
    // a time of zero ends the reload without waiting.
    while (coolDown < reloadingTime) {
        coolDown += Time::deltaTime();
        co_await Wait::NextFrame();
    }
    // The enemy may have gone while the mount reloaded.
    if (GenericEnemy* e = genericEnemy.Get()) {
        e->isReloading = false;
        if (e->hasIk) e->leftHandAttached = e->rightHandAttached = true;
    }
    // The next reload starts counting from this value, so leaving it at the full time would make
    // that reload instant.
    coolDown = 0;
    readyForShooting = true;
}

Routine WeaponProperties::DisableMuzzleFlashDown(float time) {
    co_await Wait::Seconds(time);
    if (GameObject* down = muzzleFlashDown.Get()) down->SetActive(false);
}

}  // namespace bulwark
