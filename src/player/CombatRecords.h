#pragma once
// The suit's combat records: the shot a weapon fires, the hand, shoulder and air-strike weapon records,
// and the combat record that holds them with the targeting state. Scene data, set from the save at set-up.

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "player/EnemyTarget.h"
#include "shell/GameEnums.h"

namespace bulwark {

class AudioSource;

// A weapon record's shot: kind, damage, speed, homing target and homing strength (scene data).
struct BulletProperties {
    ProjectileType projectileType = ProjectileType::PlayerBullet;
    float damage = 0;
    float moveSpeed = 0;
    Ref<Transform> target;
    float followTarget = 0;
};

// The suit's hand-weapon record (scene data; ammo and damage are set from the save at set-up).
struct PrimaryWeaponProperties {
    int ammo = 0;
    float reloadingTime = 0;
    bool shootFromStart = true;
    float range = 0;
    float delayBetweenBullets = 0;
    Ref<GameObject> muzzleFlash;
    float muzzleFlashDisableTime = 0;
    Ref<Transform> shellStartPosition;
    float shellForce = 0;
    BulletProperties bulletProperties;
    Ref<AudioSource> audioSource;
    float bulletFiered = 0;
};

// The suit's shoulder-weapon record (scene data); `maxAmmo` is raised by the HUD's ammunition bonus.
struct SecondaryWeaponProperties {
    int ammo = 0;
    int maxAmmo = 0;
    float reloadingTime = 0;
    bool shootFromStart = true;
    float range = 0;
    float delayBetweenBullets = 0;
    Ref<GameObject> muzzleFlash;
    float muzzleFlashDisableTime = 0;
    Ref<Transform> shellStartPosition;
    float shellForce = 0;
    BulletProperties bulletProperties;
    Ref<AudioSource> audioSource;
    float bulletFiered = 0;
};

// The air strike's record (scene data): `ammo` missiles per salvo, their delay, damage and homing, the
// muzzle point the missiles leave from; ammo, reloadingTime and damage come from the save at set-up.
struct SpecialWeaponProperties {
    float ammo = 0;
    float reloadingTime = 0;
    bool shootFromStart = true;
    float range = 0;
    float delayBetweenBullets = 0;
    Ref<GameObject> muzzleFlash;
    Template muzzleFlashPrefab;
    float muzzleFlashDisableTime = 0;
    BulletProperties bulletProperties;
    Ref<AudioSource> audioSource;
    float bulletFiered = 0;
};

// The suit's combat record (scene data and live state): movement limits carried for the scene data,
// life, the targeting mask, the three weapon records, the ready flags and cool-downs, the locked enemy
// and the lock flags.
struct PlayerFightingProperties {
    float moveForce = 5;
    float horizontalPlayerLimit = 10;
    float verticalPlayerLimit = 4;
    float horizontalSlowDownLimit = 8;
    float verticalSlowDownLimit = 2;
    float horizontalSlowDownMaxSpeed = 0.2f;
    float verticalSlowDownMaxSpeed = 0.2f;
    float life = 0;
    LayerMask layerMask;
    PrimaryWeaponProperties primaryWeaponProperties;
    SecondaryWeaponProperties secondaryWeaponProperties;
    SpecialWeaponProperties specialWeaponProperties;
    float rotationSpeed = 2;
    bool readyForShootingPrimaryWeapon = false;
    float coolDownPrimaryWeapon = 0;
    bool readyForShootingSecondaryWeapon = false;
    float coolDownSecondaryWeapon = 0;
    bool readyForShootingSpecialWeapon = false;
    float coolDownSpecialWeapon = 0;
    EnemyRef lastTarget;
    EnemyRef target;
    bool targetingPrimary = false;
    bool targetingSecondary = false;
    bool primarySelected = true;
    bool secondarySelected = false;
};

}  // namespace bulwark
