#pragma once
// The pickups' templates ("PowerUps/" + kind) from content/powerups.json, one per kind that drops, and
// their place in the mission pools.

namespace bulwark {

class PoolingController;
class World;

// Reads and checks the file and registers the templates.
void RegisterPowerUpContent();
// Gives `pool` every pickup template and the copies of each (registering them first when needed).
void AddPowerUpTemplates(PoolingController& pool);
// The same for the mission pool of `world` (its "PoolingController", before its set-up).
void AddPowerUpsToPools(World& world);

}  // namespace bulwark
