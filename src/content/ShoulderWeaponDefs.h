#pragma once
// The shoulder weapons' tuning (content/shoulder_weapons.json): one entry per kind in the save's order
// (gun, rockets, minigun, rifle, sniper) with its burst, spread and shell, and what they share: the
// layers their rays see, the aim solver's limits and the visuals they copy. Damage and ammunition per
// level are the configuration's (content/game_config.json). Member initialisers are the defaults.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "shell/DataReader.h"

namespace bulwark {

struct ShoulderWeaponTuning {
    std::string name;
    float totalShootingTime = 3;
    float timeBetweenShots = 0.25f;
    float cooldownDuration = 6;
    float spread = 0.01f;
    bool hasTracer = true;
    // On the weapon's model: the muzzle and where shells leave, with their push in the shell's own axes.
    Vec3 muzzle{0, 0.1f, 0.7f};
    Vec3 shellLocation{0.15f, 0.1f, 0.1f};
    Vec3 shellForce{60, 30, 0};
    Vec3 shellTorque{0, 4, 0};
    // The shot's sound clip (none when empty).
    std::string shotSound;
    // The HUD button's icon (a sprite resource; none when empty).
    std::string icon;
};

struct ShoulderAimDef {
    // Degrees the weapon may turn from its rest pose, and how fast it turns.
    float maxAngle = 60;
    float turnSpeed = 540;
    int32_t iterations = 4;
};

struct ShoulderWeaponsDef {
    std::vector<std::string> aimLayers{"Default", "Enemy", "Ground", "Cover"};
    std::vector<std::string> impactLayers{"Default", "Enemy", "Ground", "Cover"};
    ShoulderAimDef aim;
    int32_t visualCopies = 4;
    std::string muzzleFlash = "Suits/MuzzleFlash";
    std::string tracer = "Suits/Tracer";
    std::string shell = "Projectiles/Shell";
    std::string bullet;
    std::vector<ShoulderWeaponTuning> weapons;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                ShoulderWeaponTuning& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, ShoulderAimDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                ShoulderWeaponsDef& d);

// Reads "shoulder_weapons.json" from the content folder in use; throws ConfigError.
ShoulderWeaponsDef LoadShoulderWeaponsDef();

}  // namespace bulwark
