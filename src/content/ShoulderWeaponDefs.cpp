/*
 * Reads shoulder_weapons.json into a ShoulderWeaponsDef, starting from the defaults in the header
 * and replacing what the file gives. The overload for the whole definition leads to those for the
 * aim limits and the single weapons, and each checks its numbers after reading, so defaults are
 * held to the same limits as file values. The weapon list has no default and must have one entry
 * per kind, because an entry's position tells which weapon it tunes.
 */
#include "content/ShoulderWeaponDefs.h"

#include "shell/ContentFolder.h"

namespace bulwark {

using Json = DataReader::Json;

namespace {

// One entry per shoulder-weapon kind of the save.
constexpr size_t kShoulderWeaponKinds = 5;

// Negating the comparison makes NaN fail as well as zero and negative values.
void Positive(const DataReader& r, const std::string& path, const char* key, float value) {
    if (!(value > 0)) r.Fail(DataReader::Join(path, key), "expected a number above 0");
}

}  // namespace

void ReadFields(const DataReader& r, const Json& j, const std::string& path, ShoulderWeaponTuning& d) {
    r.Only(j, path,
           {"name", "totalShootingTime", "timeBetweenShots", "cooldownDuration", "spread", "hasTracer",
            "muzzle", "shellLocation", "shellForce", "shellTorque", "shotSound", "icon"});
    r.Get(j, path, "name", d.name);
    r.Optional(j, path, "totalShootingTime", d.totalShootingTime);
    r.Optional(j, path, "timeBetweenShots", d.timeBetweenShots);
    r.Optional(j, path, "cooldownDuration", d.cooldownDuration);
    r.Optional(j, path, "spread", d.spread);
    r.Optional(j, path, "hasTracer", d.hasTracer);
    r.Optional(j, path, "muzzle", d.muzzle);
    r.Optional(j, path, "shellLocation", d.shellLocation);
    r.Optional(j, path, "shellForce", d.shellForce);
    r.Optional(j, path, "shellTorque", d.shellTorque);
    r.Optional(j, path, "shotSound", d.shotSound);
    r.Optional(j, path, "icon", d.icon);
    Positive(r, path, "totalShootingTime", d.totalShootingTime);
    Positive(r, path, "cooldownDuration", d.cooldownDuration);
    // Unlike the two durations above, a gap of 0 between shots is accepted.
    if (d.timeBetweenShots < 0) r.Fail(DataReader::Join(path, "timeBetweenShots"), "expected at least 0");
    if (d.spread < 0) r.Fail(DataReader::Join(path, "spread"), "expected at least 0");
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, ShoulderAimDef& d) {
    r.Only(j, path, {"maxAngle", "turnSpeed", "iterations"});
    r.Optional(j, path, "maxAngle", d.maxAngle);
    r.Optional(j, path, "turnSpeed", d.turnSpeed);
    r.Optional(j, path, "iterations", d.iterations);
    // At least one pass is required, so a count of 0 is refused here and never reaches the aim
    // solver.
    if (d.iterations < 1) r.Fail(DataReader::Join(path, "iterations"), "expected at least 1");
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, ShoulderWeaponsDef& d) {
    r.Only(j, path,
           {"aimLayers", "impactLayers", "aim", "visualCopies", "muzzleFlash", "tracer", "shell", "bullet",
            "weapons"});
    r.Optional(j, path, "aimLayers", d.aimLayers);
    r.Optional(j, path, "impactLayers", d.impactLayers);
    r.Optional(j, path, "aim", d.aim);
    r.Optional(j, path, "visualCopies", d.visualCopies);
    r.Optional(j, path, "muzzleFlash", d.muzzleFlash);
    r.Optional(j, path, "tracer", d.tracer);
    r.Optional(j, path, "shell", d.shell);
    r.Optional(j, path, "bullet", d.bullet);
    r.Get(j, path, "weapons", d.weapons);
    // Four entries or six are refused, since a gap or an extra entry would shift the match between
    // position and kind. Only the count is compared; names play no part. The message spells out
    // the number and the kinds, so change it together with kShoulderWeaponKinds.
    if (d.weapons.size() != kShoulderWeaponKinds)
        r.Fail(DataReader::Join(path, "weapons"),
               "expected 5 weapons (gun, rockets, minigun, rifle, sniper), got " +
                   std::to_string(d.weapons.size()));
}

ShoulderWeaponsDef LoadShoulderWeaponsDef() {
    const std::string file = ContentFolder::File("shoulder_weapons.json");
    // Starts with the header's defaults and an empty weapon list; the empty path makes error paths
    // begin at the file's top level.
    ShoulderWeaponsDef def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

}  // namespace bulwark
