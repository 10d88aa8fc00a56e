#pragma once
// The suit's hand-weapon record (scene data; ammo and damage are set from the save at set-up).

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "player/BulletProperties.h"

namespace bulwark {

class AudioSource;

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

}  // namespace bulwark
