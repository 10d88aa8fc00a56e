#include "projectiles/ProjectileReceivers.h"

#include "platform/core/GameObject.h"
#include "projectiles/GenericProjectile.h"
#include "shell/GameController.h"
#include "shell/SoundController.h"

namespace bulwark {

namespace {

using R = ProjectileReceiver;
using Ret = ProjectileReturn;

// One row per receiver, in the enumeration's order. Allied shots that miss are taken by the removers
// too, or every one of them would stay out flying and the pool would grow without end.
constexpr std::array<ProjectileReceiverRule, 6> kRules = {{
    {R::CoverVolume, true, {}, true, false, Ret::Deactivate},
    {R::Collision, true, {}, true, false, Ret::DeactivateLogged},
    {R::RemoverVolume, false, {kTagEnemyShot, kTagPlayerShot, kTagAllyShot}, false, true, Ret::Deactivate},
    {R::EnemyShield, false, {kTagPlayerShot, kTagAllyShot}, false, true, Ret::Deactivate},
    {R::Enemy, false, {kTagPlayerShot, kTagAllyShot}, false, true, Ret::Deactivate},
    {R::Player, false, {kTagEnemyShot}, false, false, Ret::Deactivate},
}};

}  // namespace

const ProjectileReceiverRule& ProjectileReceivers::RuleFor(ProjectileReceiver receiver) {
    return kRules[static_cast<size_t>(receiver)];
}

bool ProjectileReceivers::Takes(ProjectileReceiver receiver, const GenericProjectile& projectile) {
    const ProjectileReceiverRule& rule = RuleFor(receiver);
    if (rule.ownContact) return !projectile.playerBullet;
    for (std::string_view tag : rule.sideTags)
        if (!tag.empty() && projectile.gameObject().CompareTag(tag)) return true;
    return false;
}

float ProjectileReceivers::EffectsVolume() {
    GameController* game = GameController::current.Get();
    return game ? game->GetSoundController()->fxVolume : 1.0f;
}

}  // namespace bulwark
