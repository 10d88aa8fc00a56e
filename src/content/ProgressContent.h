#pragma once
// The progression screens, from content/menus/upgrade.json:
//   "Screens/Upgrade"      the upgrade screen with its panels, skin shop, weapon panels and the overlay
//                          ("Menus/UpgradeScreen" the same, for the scene file's "upgradeScreen" entry)
//   "Screens/LevelSelect"  the same screen opened on the overlay's mission map
//   "MissionPanel", "ObjectivePanel"   the mission map's and the objectives view's lines
//   "MenuDummies/Suit0".."Suit4"       a suit template with a MenuDummy beside its inert controller
// and a scene file's "upgradeScreen" entry. The stage itself is MenuStageContent.h.

#include <string>
#include <vector>

#include "content/ModelDef.h"
#include "content/SceneDef.h"

namespace bulwark {

class World;

void RegisterProgressContent(World& world);

// The scene entry "upgradeScreen": the upgrade screen on the main canvas, waiting behind the title screen.
SceneStep ReadUpgradeScreenEntry(const DataReader& r, const DataReader::Json& j, const std::string& path,
                                 const std::vector<MaterialDef>& materials);
}  // namespace bulwark
