#include "content/ArenaScene.h"

#include "content/ProjectileContent.h"
#include "content/SceneDef.h"
#include "content/ShellContent.h"
#include "content/SuitContent.h"

namespace bulwark {

void RegisterArenaScene(World& world) {
    // The templates the arena copies, then the scene itself (sounds are the caller's choice).
    RegisterShellContent(world);
    RegisterProjectileContent();
    RegisterSuitContent();
    RegisterSceneFromFile(world, kArenaSceneName);
}

}  // namespace bulwark
