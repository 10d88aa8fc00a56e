/*
 * Turns suits.json and camera.json into the definition structs and rejects content that breaks
 * their rules. The two Load functions hand the document's root to DataReader, and nested objects
 * and lists are filled through the ReadFields overloads. An overload names the keys its object may
 * hold, then copies the stated values over the member initialisers, so an absent optional key
 * keeps its default. Checks that need several values run after those values are read, and a check
 * across objects sits in the overload of the object that holds them all. The path passed down
 * tells an error where in the file it belongs.
 */
#include "content/SuitDefs.h"

#include <algorithm>

#include "player/SuitResources.h"
#include "shell/ContentFolder.h"

namespace bulwark {

using Json = DataReader::Json;

namespace {

// CheckRoles spells the same six names out again in its message, so a new role has to go into both
// places.
constexpr std::initializer_list<const char*> kRoles = {"armour", "accent",   "joint",
                                                       "visor",  "thruster", "coil"};

// `first` is the index of parts[0] in the list at `path`.
void CheckRoles(const DataReader& r, const std::string& path, const std::vector<PartDef>& parts,
                size_t first = 0) {
    // The offset keeps the reported index right when the caller passes only a slice of the list:
    // the body loop passes one node with `first` = 7, and the error names index 7 rather than 0.
    for (size_t i = 0; i < parts.size(); ++i) {
        bool known = false;
        for (const char* role : kRoles)
            known = known || parts[i].material == role;
        // An empty material matches no role and fails here too, so a caller must leave out parts
        // that may go without one, as the body loop does with pivots.
        if (!known)
            r.Fail(DataReader::Join(DataReader::Index(path, first + i), "material"),
                   "expected one of armour, accent, joint, visor, thruster, coil, got \"" +
                       parts[i].material + "\"");
    }
}

// Reads into a temporary and assigns `out` only when the key was there, so an absent key leaves
// the optional as it was. A stated 0 thus stays distinct from nothing stated.
template <class T>
void OptionalValue(const DataReader& r, const Json& j, const std::string& path, const char* key,
                   std::optional<T>& out) {
    T value{};
    if (r.Optional(j, path, key, value)) out = value;
}

}  // namespace

// Linear search in which the first of several equal names wins; null when none matches. The
// pointer goes into `handWeapons`, so it must not outlive this definition or a change to that
// list.
const HandWeaponDef* SuitContentDef::HandWeapon(const std::string& name) const {
    for (const HandWeaponDef& w : handWeapons)
        if (w.name == name) return &w;
    return nullptr;
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, SkinDef& d) {
    r.Only(j, path, {"name", "armour"});
    r.Get(j, path, "name", d.name);
    r.Get(j, path, "armour", d.armour);
}

// `pivot` has to be read before the material and the jet check, since both depend on it.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, BodyNodeDef& d) {
    r.Only(j, path, {"name", "parent", "pivot", "jet", "shape", "material", "position", "scale", "euler"});
    r.Get(j, path, "name", d.part.name);
    r.Optional(j, path, "parent", d.parent);
    r.Optional(j, path, "pivot", d.pivot);
    r.Optional(j, path, "jet", d.jet);
    if (auto it = j.find("shape"); it != j.end())
        ReadShape(r, *it, DataReader::Join(path, "shape"), d.part.shape);
    // A pivot draws nothing of its own and may omit the material; a part must state one, which the
    // suit's reader then checks against the roles.
    if (d.pivot)
        r.Optional(j, path, "material", d.part.material);
    else
        r.Get(j, path, "material", d.part.material);
    r.Optional(j, path, "position", d.part.position);
    r.Optional(j, path, "scale", d.part.scale);
    r.Optional(j, path, "euler", d.part.euler);
    if (d.jet && !d.pivot) r.Fail(DataReader::Join(path, "jet"), "expected only on a pivot");
}

// Reads one suit, then checks its body as a whole, because parent links and the rig's pivots can't
// be judged from a single node. The hand weapon's name is only read here; the list it refers to
// belongs to SuitContentDef, which checks it.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, SuitDef& d) {
    r.Only(
        j, path,
        {"name", "skins", "accent", "joint", "visor", "thruster", "body", "launcher", "handWeapon", "beam"});
    r.Get(j, path, "name", d.name);
    r.Get(j, path, "skins", d.skins);
    // The first skin is the default armour, so an empty list would leave the suit without one.
    if (d.skins.empty()) r.Fail(DataReader::Join(path, "skins"), "expected at least one skin");
    r.Optional(j, path, "accent", d.accent);
    r.Optional(j, path, "joint", d.joint);
    r.Optional(j, path, "visor", d.visor);
    r.Optional(j, path, "thruster", d.thruster);
    r.Get(j, path, "body", d.body);
    r.Optional(j, path, "launcher", d.launcher);
    // Parents come first, parts name a role, and the rig's pivots are all there.
    const std::string body = DataReader::Join(path, "body");
    // Names of the pivots met so far, in list order. Parts are never added, so only a pivot can be
    // a parent.
    std::vector<std::string> pivots;
    for (size_t i = 0; i < d.body.size(); ++i) {
        const BodyNodeDef& n = d.body[i];
        const std::string at = DataReader::Index(body, i);
        // An empty parent means the body itself and needs no search.
        bool parentFound = n.parent.empty();
        for (const std::string& p : pivots)
            parentFound = parentFound || p == n.parent;
        // With Hips under "", Torso under Hips and Head under Torso, the list passes. Were Head
        // listed before Torso, it would fail at index 1, because only Hips is known by then.
        if (!parentFound)
            r.Fail(DataReader::Join(at, "parent"),
                   "expected a pivot listed before, got \"" + n.parent + "\"");
        // The name is added after the node's own parent check, so a node can't pass by naming
        // itself as parent.
        if (n.pivot)
            pivots.push_back(n.part.name);
        else
            CheckRoles(r, body, {n.part}, i);
    }
    // Names must match exactly, and parts don't count: a part called "Head" does not satisfy this.
    // An empty body fails at Hips.
    for (const char* required : {"Hips", "Torso", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"})
        if (std::find(pivots.begin(), pivots.end(), required) == pivots.end())
            r.Fail(body, std::string("expected a pivot named ") + required);
    r.Get(j, path, "handWeapon", d.handWeapon);
    r.Optional(j, path, "beam", d.beam);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HandWeaponDef& d) {
    r.Only(j, path, {"name", "barrelLength", "spread", "parts"});
    r.Get(j, path, "name", d.name);
    r.Optional(j, path, "barrelLength", d.barrelLength);
    r.Optional(j, path, "spread", d.spread);
    r.Get(j, path, "parts", d.parts);
    CheckRoles(r, DataReader::Join(path, "parts"), d.parts);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, BeamDef& d) {
    r.Only(j, path, {"length", "width", "coreRadius", "glowRadius", "coreColor", "glowColor", "light"});
    OptionalValue(r, j, path, "light", d.light);
    r.Optional(j, path, "length", d.length);
    r.Optional(j, path, "width", d.width);
    r.Optional(j, path, "coreRadius", d.coreRadius);
    r.Optional(j, path, "glowRadius", d.glowRadius);
    r.Optional(j, path, "coreColor", d.coreColor);
    r.Optional(j, path, "glowColor", d.glowColor);
    // Runs on the default as well, which passes with 25; a stated 0 or negative length fails.
    if (d.length <= 0) r.Fail(DataReader::Join(path, "length"), "expected a length above 0");
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, ShoulderWeaponDef& d) {
    r.Only(j, path, {"name", "parts"});
    r.Get(j, path, "name", d.name);
    r.Get(j, path, "parts", d.parts);
    CheckRoles(r, DataReader::Join(path, "parts"), d.parts);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, ShoulderFrameworkDef& d) {
    r.Only(j, path, {"mount", "muzzle", "fireRate", "clipSize", "reloadTime", "hitscanDamage"});
    r.Optional(j, path, "mount", d.mount);
    r.Optional(j, path, "muzzle", d.muzzle);
    r.Optional(j, path, "fireRate", d.fireRate);
    r.Optional(j, path, "clipSize", d.clipSize);
    r.Optional(j, path, "reloadTime", d.reloadTime);
    r.Optional(j, path, "hitscanDamage", d.hitscanDamage);
}

// The key list and the reads below have to name the same keys, so a new field needs an entry in
// both. All keys are optional: an empty object yields the defaults of SuitCommonDef.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, SuitCommonDef& d) {
    r.Only(j, path,
           {"mass",
            "capsuleRadius",
            "capsuleHeight",
            "triggerRadius",
            "triggerHeight",
            "moveSpeed",
            "motorSpeed",
            "cameraAnchor",
            "cameraOffset",
            "surfaces",
            "visorGlow",
            "handWeaponMount",
            "handWeaponEuler",
            "muzzleHeight",
            "groundLayers",
            "targetLayers",
            "coverLayers",
            "coverSearchRadius",
            "vaultFromCoverTime",
            "specialCooldownDuration",
            "initialMaxAmmo",
            "shoulderAmmo",
            "specialDelayBetweenBullets",
            "specialFollowTarget",
            "launcherFlashTime",
            "launcherEuler",
            "launcherFlash",
            "launchSound",
            "jetParticles",
            "dust"});
    r.Optional(j, path, "mass", d.mass);
    r.Optional(j, path, "capsuleRadius", d.capsuleRadius);
    r.Optional(j, path, "capsuleHeight", d.capsuleHeight);
    r.Optional(j, path, "triggerRadius", d.triggerRadius);
    r.Optional(j, path, "triggerHeight", d.triggerHeight);
    r.Optional(j, path, "moveSpeed", d.moveSpeed);
    r.Optional(j, path, "motorSpeed", d.motorSpeed);
    r.Optional(j, path, "cameraAnchor", d.cameraAnchor);
    r.Optional(j, path, "cameraOffset", d.cameraOffset);
    r.Optional(j, path, "visorGlow", d.visorGlow);
    // The file groups the three surfaces in one object while the struct keeps them as separate
    // fields, so this level is read by hand with its own path and key list. Visor, thruster and
    // coil are not accepted here; a role left out keeps its default surface.
    if (auto it = j.find("surfaces"); it != j.end()) {
        const std::string at = DataReader::Join(path, "surfaces");
        r.Only(*it, at, {"armour", "accent", "joint"});
        r.Optional(*it, at, "armour", d.armourSurface);
        r.Optional(*it, at, "accent", d.accentSurface);
        r.Optional(*it, at, "joint", d.jointSurface);
    }
    r.Optional(j, path, "handWeaponMount", d.handWeaponMount);
    r.Optional(j, path, "handWeaponEuler", d.handWeaponEuler);
    r.Optional(j, path, "muzzleHeight", d.muzzleHeight);
    r.Optional(j, path, "groundLayers", d.groundLayers);
    r.Optional(j, path, "targetLayers", d.targetLayers);
    r.Optional(j, path, "coverLayers", d.coverLayers);
    r.Optional(j, path, "coverSearchRadius", d.coverSearchRadius);
    r.Optional(j, path, "vaultFromCoverTime", d.vaultFromCoverTime);
    r.Optional(j, path, "specialCooldownDuration", d.specialCooldownDuration);
    r.Optional(j, path, "initialMaxAmmo", d.initialMaxAmmo);
    r.Optional(j, path, "shoulderAmmo", d.shoulderAmmo);
    r.Optional(j, path, "specialDelayBetweenBullets", d.specialDelayBetweenBullets);
    r.Optional(j, path, "specialFollowTarget", d.specialFollowTarget);
    r.Optional(j, path, "launcherFlashTime", d.launcherFlashTime);
    r.Optional(j, path, "launcherEuler", d.launcherEuler);
    r.Optional(j, path, "launcherFlash", d.launcherFlash);
    // A single part, wrapped in a list to reuse the role check. It runs even if the key is absent,
    // when the default role "thruster" passes.
    CheckRoles(r, DataReader::Join(path, "launcherFlash"), {d.launcherFlash});
    r.Optional(j, path, "launchSound", d.launchSound);
    r.Optional(j, path, "jetParticles", d.jetParticles);
    r.Optional(j, path, "dust", d.dust);
}

// Suits and hand weapons are both read before the checks at the end, so their order in the file
// doesn't matter.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, SuitContentDef& d) {
    r.Only(j, path, {"common", "suits", "handWeapons", "beam", "shoulderWeapons", "shoulderFramework"});
    r.Optional(j, path, "common", d.common);
    r.Get(j, path, "suits", d.suits);
    r.Get(j, path, "handWeapons", d.handWeapons);
    r.Optional(j, path, "beam", d.beam);
    r.Get(j, path, "shoulderWeapons", d.shoulderWeapons);
    r.Optional(j, path, "shoulderFramework", d.shoulderFramework);
    // A minimum only: further suits beyond kSuitCount are accepted and checked like the rest.
    if (d.suits.size() < static_cast<size_t>(kSuitCount))
        r.Fail("suits",
               "expected " + std::to_string(kSuitCount) + " suits, got " + std::to_string(d.suits.size()));
    // Each suit must name an existing hand weapon, so a later lookup by that name finds one. The
    // error paths start at "suits" without `path` because this struct is the document's root, read
    // with an empty path.
    for (size_t i = 0; i < d.suits.size(); ++i)
        if (!d.HandWeapon(d.suits[i].handWeapon))
            r.Fail(DataReader::Join(DataReader::Index("suits", i), "handWeapon"),
                   "expected the name of one of handWeapons, got \"" + d.suits[i].handWeapon + "\"");
}

// Apart from the name and the active flag, a state's values are optionals that stay empty unless
// stated, so a state can hold just the settings it changes.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, CameraState& d) {
    r.Only(j, path, {"name", "active", "lookOffset", "fieldOfView", "minPitch", "maxPitch", "turnScale"});
    r.Get(j, path, "name", d.name);
    r.Optional(j, path, "active", d.active);
    OptionalValue(r, j, path, "lookOffset", d.lookOffset);
    OptionalValue(r, j, path, "fieldOfView", d.fieldOfView);
    OptionalValue(r, j, path, "minPitch", d.minPitch);
    OptionalValue(r, j, path, "maxPitch", d.maxPitch);
    OptionalValue(r, j, path, "turnScale", d.turnScale);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, CameraDef& d) {
    r.Only(j, path,
           {"fieldOfView", "farClipPlane", "sky", "lookOffset", "startPitch", "minPitch", "maxPitch",
            "stateBlendTime", "positionSmoothing", "degreesPerUnit", "obstructionLayers", "states"});
    r.Optional(j, path, "fieldOfView", d.fieldOfView);
    r.Optional(j, path, "farClipPlane", d.farClipPlane);
    r.Optional(j, path, "sky", d.sky);
    r.Optional(j, path, "lookOffset", d.lookOffset);
    r.Optional(j, path, "startPitch", d.startPitch);
    r.Optional(j, path, "minPitch", d.minPitch);
    r.Optional(j, path, "maxPitch", d.maxPitch);
    r.Optional(j, path, "stateBlendTime", d.stateBlendTime);
    r.Optional(j, path, "positionSmoothing", d.positionSmoothing);
    r.Optional(j, path, "degreesPerUnit", d.degreesPerUnit);
    r.Optional(j, path, "obstructionLayers", d.obstructionLayers);
    r.Optional(j, path, "states", d.states);
    // Compares the final values, defaults included: a file stating only a minPitch of 85 fails
    // against the default maxPitch of 80. Equal limits pass.
    if (d.minPitch > d.maxPitch) r.Fail(DataReader::Join(path, "minPitch"), "expected at most maxPitch");
}

// Reads the file anew on every call and returns the definition by value, so the caller owns it.
SuitContentDef LoadSuitContentDef() {
    const std::string file = ContentFolder::File("suits.json");
    SuitContentDef def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

CameraDef LoadCameraDef() {
    const std::string file = ContentFolder::File("camera.json");
    CameraDef def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

}  // namespace bulwark
