#include "content/Content.h"

#include "content/AudioDef.h"
#include "content/EnemyContent.h"
#include "content/LevelLayout.h"
#include "content/MenuContent.h"
#include "content/MissionContent.h"
#include "content/NavigationDef.h"
#include "content/PopupContent.h"
#include "content/PowerUpContent.h"
#include "content/ProgressContent.h"
#include "content/ProjectileContent.h"
#include "content/SceneDef.h"
#include "content/ServicesContent.h"
#include "content/ShellContent.h"
#include "content/SoundContent.h"
#include "content/SuitContent.h"
#include "platform/core/World.h"

namespace bulwark {

void RegisterAllContent(World& world) {
    // Templates first, then the scenes that copy them; each reads and checks its own files, so a bad
    // file stops here with the file, field and expectation named.
    RegisterSoundContent();
    RegisterAudioContent(world);
    RegisterNavigationContent(world);
    RegisterShellContent(world);
    RegisterServicesContent(world);
    RegisterMenuContent();
    RegisterPopupContent();
    RegisterProjectileContent();
    RegisterPowerUpContent();
    RegisterEnemyContent();
    RegisterSuitContent();
    RegisterMissionContent();
    RegisterLevelLayouts();
    RegisterProgressContent(world);
    RegisterAllScenes(world);
}

}  // namespace bulwark
