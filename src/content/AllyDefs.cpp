/*
 * Fills the ally structs from JSON and rejects values the squad builder could not work with. Each
 * reader first limits the keys allowed, then reads over the defaults already in the struct, and
 * checks ranges last, so a default is checked just like a stated value. The top-level reader
 * brings in the soldier, the squad and the arena places, and LoadAllyContentDef starts the whole
 * run from the content folder's file.
 */
#include "content/AllyDefs.h"

#include "shell/ContentFolder.h"

namespace bulwark {

using Json = DataReader::Json;

namespace {

// The soldier builder looks these pivots up by name for the rig and the right hand. Its lookup
// falls back to the whole body instead of failing, so a missing name has to be caught here. Keep
// this list in step with the names used there.
constexpr const char* kSoldierPivots[] = {"Hips",     "Torso",   "Head",     "LeftArm",
                                          "RightArm", "LeftLeg", "RightLeg", "RightHand"};

// A value equal to the limit passes. The limit is printed by std::to_string, so a limit of 0 reads
// as "expected at least 0.000000".
void AtLeast(const DataReader& r, const std::string& path, const char* key, float value, float least) {
    if (value < least) r.Fail(DataReader::Join(path, key), "expected at least " + std::to_string(least));
}

}  // namespace

// A new field needs its key both in the list of allowed keys and in a read below; with the read
// alone, a file that states the key would be refused.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, SoldierDef& d) {
    r.Only(j, path,
           {"hasIk",         "delayBetweenRounds", "ammo",          "burstAmmo",       "burstTime",
            "range",         "sightLayers",        "targetOffset",  "spreadX",         "spreadY",
            "reloadingTime", "projectileType",     "damage",        "projectileSpeed", "followTarget",
            "moveSpeed",     "capsuleRadius",      "capsuleHeight", "shotSound",       "materials",
            "body",          "riflePosition",      "rifle",         "muzzle",          "leftHandle",
            "rightHandle"});
    r.Optional(j, path, "hasIk", d.hasIk);
    r.Optional(j, path, "delayBetweenRounds", d.delayBetweenRounds);
    r.Optional(j, path, "ammo", d.ammo);
    r.Optional(j, path, "burstAmmo", d.burstAmmo);
    r.Optional(j, path, "burstTime", d.burstTime);
    r.Optional(j, path, "range", d.range);
    r.Optional(j, path, "sightLayers", d.sightLayers);
    r.Optional(j, path, "targetOffset", d.targetOffset);
    r.Optional(j, path, "spreadX", d.spreadX);
    r.Optional(j, path, "spreadY", d.spreadY);
    r.Optional(j, path, "reloadingTime", d.reloadingTime);
    r.Optional(j, path, "projectileType", d.projectileType);
    r.Optional(j, path, "damage", d.damage);
    r.Optional(j, path, "projectileSpeed", d.projectileSpeed);
    r.Optional(j, path, "followTarget", d.followTarget);
    r.Optional(j, path, "moveSpeed", d.moveSpeed);
    r.Optional(j, path, "capsuleRadius", d.capsuleRadius);
    r.Optional(j, path, "capsuleHeight", d.capsuleHeight);
    r.Optional(j, path, "shotSound", d.shotSound);
    r.Optional(j, path, "materials", d.materials);
    // The body is the one required key: it has no usable default, since an empty list would fail
    // the pivot check below.
    r.Get(j, path, "body", d.body);
    r.Optional(j, path, "riflePosition", d.riflePosition);
    r.Optional(j, path, "rifle", d.rifle);
    r.Optional(j, path, "muzzle", d.muzzle);
    r.Optional(j, path, "leftHandle", d.leftHandle);
    r.Optional(j, path, "rightHandle", d.rightHandle);
    if (d.ammo < 1) r.Fail(DataReader::Join(path, "ammo"), "expected at least 1 shot per magazine");
    if (d.burstAmmo < 1) r.Fail(DataReader::Join(path, "burstAmmo"), "expected at least 1 shot per burst");
    // Zero is allowed for these times and for the range; only negative values are refused.
    AtLeast(r, path, "delayBetweenRounds", d.delayBetweenRounds, 0);
    AtLeast(r, path, "burstTime", d.burstTime, 0);
    AtLeast(r, path, "range", d.range, 0);
    AtLeast(r, path, "reloadingTime", d.reloadingTime, 0);
    // The name has to belong to a node marked as a pivot. An ordinary part called "Head" does not
    // count, because the builder does not add parts to its lookup list.
    for (const char* pivot : kSoldierPivots) {
        bool found = false;
        for (const BodyNodeDef& n : d.body)
            found = found || (n.pivot && n.part.name == pivot);
        if (!found) r.Fail(DataReader::Join(path, "body"), std::string("expected a pivot named ") + pivot);
    }
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, SquadDef& d) {
    r.Only(j, path,
           {"initialHp", "soldiers", "retreatPoint", "barHeight", "barSize", "barBackMaterial",
            "barFillMaterial"});
    r.Optional(j, path, "initialHp", d.initialHp);
    r.Get(j, path, "soldiers", d.soldiers);
    r.Optional(j, path, "retreatPoint", d.retreatPoint);
    r.Optional(j, path, "barHeight", d.barHeight);
    r.Optional(j, path, "barSize", d.barSize);
    r.Optional(j, path, "barBackMaterial", d.barBackMaterial);
    r.Optional(j, path, "barFillMaterial", d.barFillMaterial);
    // Written as a negated comparison so that a value that is not a number fails too, along with 0
    // and below.
    if (!(d.initialHp > 0)) r.Fail(DataReader::Join(path, "initialHp"), "expected hit points above 0");
    // The key may be present and still hold an empty list, which would build a squad with nobody
    // in it.
    if (d.soldiers.empty()) r.Fail(DataReader::Join(path, "soldiers"), "expected at least one soldier");
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, SquadPlacementDef& d) {
    r.Only(j, path, {"position", "yaw", "rotationLimits"});
    r.Get(j, path, "position", d.position);
    r.Optional(j, path, "yaw", d.yaw);
    r.Optional(j, path, "rotationLimits", d.rotationLimits);
    // Equal limits pass and leave a single heading: -60 to 60 and 10 to 10 are accepted, 60 to -60
    // is not.
    if (d.rotationLimits.x > d.rotationLimits.y)
        r.Fail(DataReader::Join(path, "rotationLimits"), "expected the minimum first");
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, AllyContentDef& d) {
    r.Only(j, path, {"soldier", "squad", "arenaRowSpacing", "arena"});
    r.Get(j, path, "soldier", d.soldier);
    r.Get(j, path, "squad", d.squad);
    r.Optional(j, path, "arenaRowSpacing", d.arenaRowSpacing);
    // May be left out: the list is then empty and PlaceArenaSquads places nothing, whatever count
    // it is given.
    r.Optional(j, path, "arena", d.arena);
}

AllyContentDef LoadAllyContentDef() {
    const std::string file = ContentFolder::File("allies.json");
    AllyContentDef def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

}  // namespace bulwark
