#pragma once
// The projectile, shell and impact-effect definitions (content/projectiles.json). Each record's member
// initialisers are its defaults; a file entry states only what differs. ProjectileContent builds the
// templates from them.

#include <string>
#include <vector>

#include "content/EffectDefs.h"
#include "content/ModelDef.h"
#include "shell/GameEnums.h"

namespace bulwark {

// Which projectile component flies the shot, and how it sits in the physics world: straight shots
// and rockets are small trigger spheres moved by their own flight; grenades are solid balls on a
// dynamic body so they fall and land.
enum class ProjectileBuild {
    Straight,
    Minigun,
    Player,
    Sniper,
    Secondary,
    Heavy,
    Rocket,
    SmartRocket,
    Grenade
};

struct ProjectileDef {
    std::string name;  // template name (the pool's growth log line starts with it)
    // Registered under "Projectiles/" + the kind's name unless `resource` names its own path.
    ProjectileType kind = ProjectileType::SmallBullet;
    std::string resource;
    ProjectileBuild build = ProjectileBuild::Straight;
    std::string sideTag = "Projectile";
    std::string layer = "Projectile";
    float speed = 80;
    float damage = 80;
    ProjectileEffectsOnHit effect = ProjectileEffectsOnHit::BigBulletImpact;
    bool playerBullet = false;
    float diameter = 0.3f;
    Color color = Color::White();
    // Glow of the look, as a fraction of its colour.
    float emission = 0.6f;
    float lifetime = 0;  // > 0: returns itself after this long (flames burn out)
};

// The rockets' flight (SmallRocket and BigSmartRocket builds).
struct RocketDef {
    float minSpeed = 10;
    float maxSpeed = 40;
    float acceleration = 60;
    float followTarget = 0.05f;
};

struct GrenadeDef {
    float fuse = 2.0f;
    float followTarget = 0.5f;
    float mass = 0.5f;
};

// The spent cartridge shell: a cosmetic flight (no physics body) that bounces and lies still.
struct ShellDef {
    Vec3 size{0.05f, 0.12f, 0.05f};
    float mass = 0.02f;
    float lifetime = 2.0f;
    Color color{0.85f, 0.65f, 0.2f};
    // Share of the speed into the ground kept at a bounce, and of the speed along it.
    float restitution = 0.3f;
    float slide = 0.6f;
    int bounces = 2;
    // A bounce slower than this (metres per second) ends the flight.
    float restSpeed = 0.4f;
};

// An impact or death effect: a particle burst with a sound, returned after `seconds`.
struct ImpactEffectDef {
    ProjectileEffectsOnHit kind = ProjectileEffectsOnHit::BigBulletImpact;
    float seconds = 0.5f;
    ParticleDef particles;
    std::string sound;  // clip resource path
    // A floating text the effect carries (the score popups write on it); size 0: none.
    float textSize = 0;
    Color textColor = Color::White();
};

struct ProjectileContentDef {
    std::vector<ProjectileDef> projectiles;
    RocketDef rocket;
    GrenadeDef grenade;
    ShellDef shell;
    std::vector<ImpactEffectDef> effects;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, ProjectileDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, RocketDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, GrenadeDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, ShellDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, ImpactEffectDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                ProjectileContentDef& d);

// Reads "projectiles.json" from the content folder in use; throws ConfigError.
ProjectileContentDef LoadProjectileContentDef();

}  // namespace bulwark
