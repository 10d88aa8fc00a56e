#pragma once
// The projectile, shell and effect templates, registered under resource paths:
//   "Projectiles/" + ProjectileType name   one per kind ("Projectiles/SmallRocket", ...)
//   "Projectiles/SniperBullet", "Projectiles/SecondaryBullet"   the shoulder weapon's own shots
//   "Projectiles/Shell"                     the spent cartridge shell
//   "Effects/" + ProjectileEffectsOnHit name  one per impact or death effect kind
// BuildMissionPools lays out the mission pool ("PoolingController" with its holders) in a scene; a
// scene file's "missionPools" entry makes one.
// Kinds, side tags, layers, speeds, sizes and the effects are read from content/projectiles.json.

#include <string>

#include "shell/GameEnums.h"

namespace bulwark {

class GameObject;
class World;

struct ProjectileContentDef;

// Reads content/projectiles.json (throws ConfigError) and registers its templates.
void RegisterProjectileContent();
void RegisterProjectileContent(const ProjectileContentDef& def);

std::string ProjectileResourcePath(ProjectileType type);
std::string EffectResourcePath(ProjectileEffectsOnHit type);
inline constexpr const char* kShellResourcePath = "Projectiles/Shell";

class PoolingController;

// A "PoolingController" object with its five holders ("Projectiles", "Shells", "Enemies", "Effects",
// "PowerUps"), left inactive for the caller to fill: the pools are made when it is activated.
PoolingController& CreatePoolingController(World& world);

// Builds a "PoolingController" object with its five holders and every registered projectile, shell and
// effect template (enemy and power-up templates are added by their own content before set-up runs).
// `effectsOfEachKind` copies of every hit effect are made at set-up (0: the pool's own default).
GameObject& BuildMissionPools(World& world, int effectsOfEachKind = 0);

}  // namespace bulwark
