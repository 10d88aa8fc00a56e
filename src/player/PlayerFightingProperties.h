#pragma once
// The suit's combat record (scene data and live state): movement limits carried for the scene data,
// life, the targeting mask, the three weapon records, the ready flags and cool-downs, the locked enemy
// and the lock flags.

#include "platform/physics/Physics.h"
#include "player/EnemyTarget.h"
#include "player/PrimaryWeaponProperties.h"
#include "player/SecondaryWeaponProperties.h"
#include "player/SpecialWeaponProperties.h"

namespace bulwark {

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
