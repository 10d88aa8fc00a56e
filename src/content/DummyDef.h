#pragma once
// The practice dummy's template (content/dummy.json): its model as parts, its collider, the part that
// flashes when hit, the critical spot, its life and how soon it stands up again.

#include <string>
#include <vector>

#include "content/ModelDef.h"

namespace bulwark {

struct DummyDef {
    std::vector<MaterialDef> materials;
    std::vector<PartDef> parts;
    std::string bodyPart;  // the part whose material flashes
    std::string headPart;  // the critical spot (tag "EnemyTop", a collider of its own)
    Vec3 colliderSize = Vec3::One();
    Vec3 colliderCenter{};
    float yaw = 0;
    float maxLife = 100;
    float respawnTime = 3;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, DummyDef& d);

// Reads "dummy.json" from the content folder in use; throws ConfigError.
DummyDef LoadDummyDef();

}  // namespace bulwark
