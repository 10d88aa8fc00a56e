#pragma once
// The air strike's record (scene data): `ammo` missiles per salvo, their delay, damage and homing, the
// muzzle point the missiles leave from; ammo, reloadingTime and damage come from the save at set-up.

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "player/BulletProperties.h"

namespace bulwark {

class AudioSource;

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

}  // namespace bulwark
