/*
 * Reads powerups.json into a PowerUpsDef and checks it. LoadPowerUpsDef begins with the header's
 * defaults, and the PowerUpsDef overload of ReadFields reads the list of kinds, each entry going
 * through the PowerUpKindDef overload. The list itself is required; the other settings are
 * optional.
 */
#include "content/PowerUpDefs.h"

#include <set>

#include "shell/ContentFolder.h"

namespace bulwark {

using Json = DataReader::Json;

void ReadFields(const DataReader& r, const Json& j, const std::string& path, PowerUpKindDef& d) {
    r.Only(j, path, {"kind", "parts"});
    r.Get(j, path, "kind", d.kind);
    if (d.kind == PowerUps::None)
        r.Fail(DataReader::Join(path, "kind"), "expected a kind that drops, not None");
    r.Optional(j, path, "parts", d.parts);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, PowerUpsDef& d) {
    r.Only(j, path,
           {"materials", "powerUps", "boxSize", "pickupRadius", "mass", "hopImpulse", "colliderDelay",
            "copies", "markerSteps", "marker"});
    r.Optional(j, path, "materials", d.materials);
    r.Get(j, path, "powerUps", d.powerUps);
    // Insertion fails for a kind already in the set, so the error points at the repeat and not at
    // the first use: for Health, another kind, then Health again, it names index 2.
    std::set<PowerUps> seen;
    for (size_t i = 0; i < d.powerUps.size(); ++i)
        if (!seen.insert(d.powerUps[i].kind).second)
            r.Fail(DataReader::Join(DataReader::Index(DataReader::Join(path, "powerUps"), i), "kind"),
                   "expected each kind once");
    r.Optional(j, path, "boxSize", d.boxSize);
    r.Optional(j, path, "pickupRadius", d.pickupRadius);
    r.Range(DataReader::Join(path, "pickupRadius"), d.pickupRadius, 0.05f, 10);
    r.Optional(j, path, "mass", d.mass);
    r.Range(DataReader::Join(path, "mass"), d.mass, 0.01f, 1000);
    r.Optional(j, path, "hopImpulse", d.hopImpulse);
    r.Optional(j, path, "colliderDelay", d.colliderDelay);
    r.Range(DataReader::Join(path, "colliderDelay"), d.colliderDelay, 0, 5);
    r.Optional(j, path, "copies", d.copies);
    // Converted to float for the range check; the stored count stays an integer, between 1 and 64.
    r.Range(DataReader::Join(path, "copies"), static_cast<float>(d.copies), 1, 64);
    r.Optional(j, path, "markerSteps", d.markerSteps);
    r.Optional(j, path, "marker", d.marker);
}

PowerUpsDef LoadPowerUpsDef() {
    const std::string file = ContentFolder::File("powerups.json");
    PowerUpsDef def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

// Registration and lookup both build their key here, so the two cannot drift apart.
std::string PowerUpResourcePath(PowerUps kind) {
    return "PowerUps/" + EnumName(kind);
}

}  // namespace bulwark
