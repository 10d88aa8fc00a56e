#pragma once
// The suit's shoulder-weapon record (scene data); `maxAmmo` is raised by the HUD's ammunition bonus.

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "player/BulletProperties.h"

namespace bulwark {

class AudioSource;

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

}  // namespace bulwark
