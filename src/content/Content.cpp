#include "content/Content.h"

#include "content/ArenaScene.h"
#include "content/EnemyContent.h"
#include "content/ProjectileContent.h"
#include "content/ShellContent.h"
#include "content/SoundContent.h"
#include "content/SuitContent.h"
#include "platform/core/World.h"

namespace bulwark {

void RegisterAllContent(World& world) {
    // Each content area adds its registration call here, in dependency order.
    (void)world;
    RegisterSoundContent();
    RegisterShellContent(world);
    RegisterProjectileContent();
    RegisterEnemyContent();
    RegisterSuitContent();
    RegisterArenaScene(world);
}

}  // namespace bulwark
