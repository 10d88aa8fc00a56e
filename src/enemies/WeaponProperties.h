#pragma once
// One enemy weapon mount: fires bursts of rounds (an upper shot spread by angle, and a lower shot
// spread by position a moment later when the mount has a lower muzzle), then reloads. Damage, rounds
// per burst and homing grow with the enemy's level, and the mount shows one model per level. The enemy
// decides when to ask for a burst (FireWeapon every frame is the normal use); the mount runs it.
//
// Ready -> Bursting on FireWeapon; Bursting -> Reloading when the rounds are spent; Reloading -> Ready
// when coolDown reaches reloadingTime. StopShooting and SettingsUpWeapon force Ready from any state.

#include "enemies/EnemyProperties.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace bulwark {

class GenericEnemy;

// Shows a muzzle's flash (its child 0) again from its start; the shared flash hides itself afterwards.
void ReplayMuzzleFlash(GameObject& muzzle);

class WeaponProperties : public Component {
public:
    // Parent of one model per level: child 0 for level 1, child 1 for level 2, ...
    Ref<Transform> graphicWeaponHolder;
    // Launch point of the upper shot; its child 0 is the flash shown on each one.
    Ref<GameObject> muzzleFlashUp;
    // Launch point of the lower shot, shown briefly on each; none: upper shots only.
    Ref<GameObject> muzzleFlashDown;
    float muzzleFlashDisableTime = 0.05f;
    Ref<Transform> projectileUpStartPosition;
    Ref<Transform> projectileDownStartPosition;
    // Where a spent shell is thrown out after each lower shot (optional).
    Ref<Transform> shellStartPosition;
    float shellOutForce = 0;
    float delayBetweenProjectilesUpDown = 0;
    float delayBetweenRounds = 0;
    float reloadingTime = 0;
    // Rounds per burst; levelled, and rewritten by the bosses' phases (read at every round).
    float ammo = 0;
    ProjectileProperties projectileProperties;
    float XRangeMinim = 0, XRangeMaxim = 0, YRangeMinim = 0, YRangeMaxim = 0;
    Ref<AudioSource> fireAudioSource;
    bool readyForShooting = false;
    float coolDown = 0;
    Ref<Animator> weaponAnim;
    Ref<Animator> characterAnim;
    float originalDamage = 0, originalAmmo = 0, originalFollowTarget = 0;
    Ref<GenericEnemy> genericEnemy;
    // The mount drives the "shoot" and "reload" animations.
    bool primary = true;

    void Awake() override;

    void SettingsUpWeapon(int enemyLevel, Transform* target);
    void FireWeapon();
    void StopShooting();
    bool ReadyForShooting() const { return readyForShooting; }

    Routine StartShooting();
    Routine Reloading();
    Routine DisableMuzzleFlashDown(float time);

    // Rounds fired since creation (upper and lower shots that took a projectile); for tests and tools.
    int shotsFired() const { return shotsFired_; }

private:
    void SetShootAnimation(bool on);
    // One projectile from the pool, placed and sent; false when the pool had none.
    bool Launch(const Vec3& position, const Quat& rotation);
    void ThrowShell();
    void PlayFireSound();

    int shotsFired_ = 0;
};

}  // namespace bulwark
