#pragma once
// On every pooled effect template: the effect's kind (what the pool matches on) and its sound source,
// which callers that play sound set to the effects volume and play when they show the effect.

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "shell/GameEnums.h"

namespace bulwark {

class EffectProperty : public Component {
public:
    ProjectileEffectsOnHit projectileEffectsOnHit = ProjectileEffectsOnHit::BigBulletImpact;
    Ref<AudioSource> audioSource;
};

}  // namespace bulwark
