#pragma once
// The menu stage from content/menu_stage.json, built by a scene file's "menuStage" entry: the showcases
// of the five suits (trigger volumes tagged "ArmorIndexZone"), the "StartZone", the "AutoStart", the
// "CoverArrow", the "PlayerCam" with its targets, the overlay's turntable and camera, and the spot the
// equipped suit's dummy walks on from.

#include <string>
#include <vector>

#include "content/ModelDef.h"
#include "content/SceneDef.h"

namespace bulwark {

// The stage's layout is read from menu_stage.json (and its materials checked against the scene's) when
// the scene file is read.
SceneStep ReadMenuStageEntry(const DataReader& r, const DataReader::Json& j, const std::string& path,
                             const std::vector<MaterialDef>& materials);

}  // namespace bulwark
