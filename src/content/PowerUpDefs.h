#pragma once
// The pickups as data (content/powerups.json): one template per PowerUps kind ("PowerUps/" + kind,
// tagged "PowerUp" + kind), its look as primitive parts, the colliders and the hop, the copies each
// pool holds, and the marker shown over pickups during the first tutorial.
// Member initialisers are the defaults; a file states what differs.

#include <string>
#include <vector>

#include "content/ModelDef.h"
#include "shell/GameEnums.h"

namespace bulwark {

struct PowerUpKindDef {
    PowerUps kind = PowerUps::Health;
    std::vector<PartDef> parts;
};

struct PowerUpsDef {
    std::vector<MaterialDef> materials;
    std::vector<PowerUpKindDef> powerUps;
    Vec3 boxSize{0.6f, 0.6f, 0.6f};
    float pickupRadius = 0.9f;
    float mass = 1;
    Vec2 hopImpulse{3, 4.5f};
    float colliderDelay = 0.1f;
    int32_t copies = 3;
    std::vector<int32_t> markerSteps{4, 5, 6};
    std::vector<PartDef> marker;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, PowerUpKindDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, PowerUpsDef& d);

// Reads "powerups.json" from the content folder in use; throws ConfigError.
PowerUpsDef LoadPowerUpsDef();

// "PowerUps/" + the kind's name.
std::string PowerUpResourcePath(PowerUps kind);

}  // namespace bulwark
