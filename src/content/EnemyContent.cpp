/*
 * Turns a JSON file of enemy records into templates that assemble robots from primitive shapes.
 * RegisterEnemyContent loads the file through the ReadFields overloads, which check values as they
 * read, keeps the result in Loaded() and registers a template per record. Running a template calls
 * BuildEnemy, which makes the model first, then adds the enemy class, then hangs the weapon mounts
 * on the model and wires them into the class. The builders also take the gun, leg, body and accent
 * surfaces from Loaded() while they run, not only from the record they are given. Registration
 * therefore has to come before building an enemy, RequireEnemyTemplate and AddEnemiesToPools.
 */
#include "content/EnemyContent.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "content/AudioDef.h"
#include "content/EffectDefs.h"
#include "content/ModelDef.h"
#include "content/ShieldContent.h"
#include "enemies/Enemy1.h"
#include "enemies/Enemy2.h"
#include "enemies/Enemy3.h"
#include "enemies/Enemy4.h"
#include "enemies/Enemy5.h"
#include "enemies/Enemy6.h"
#include "enemies/Enemy7.h"
#include "enemies/Enemy8BossTutorial.h"
#include "enemies/EnemyHumanoid.h"
#include "enemies/EnemyModularHumanoid.h"
#include "enemies/EnemyRig.h"
#include "enemies/RobotRoster.h"
#include "enemies/SpiderShield.h"
#include "enemies/WeaponProperties.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Resources.h"
#include "platform/ui/RadarMarker.h"
#include "player/KeepSameRotation.h"
#include "projectiles/PoolingController.h"
#include "shell/ContentFolder.h"
#include "shell/DataReader.h"
#include "shell/GameConfig.h"

namespace bulwark {

namespace {

// The reader demands exactly this many levelLooks, and BuildMount indexes the looks up to this
// number without a check of its own.
constexpr int kLevels = 5;
constexpr const char* kFireSound = "Sounds/Effects/EnemyShot";

// ======================================================================================= the reader

const char* const kClasses[] = {"Enemy1",
                                "Enemy2",
                                "Enemy3",
                                "Enemy4",
                                "Enemy5",
                                "Enemy6",
                                "Enemy7",
                                "Enemy8BossTutorial",
                                "SpiderShield",
                                "EnemyHumanoid",
                                "EnemyModularHumanoid"};
// The classes whose phases read and wreck both primary mounts.
const char* const kPhasedBosses[] = {"Enemy4", "Enemy6", "Enemy7", "SpiderShield"};
// The classes that hold their weapon in both hands.
const char* const kHumanoids[] = {"EnemyHumanoid", "EnemyModularHumanoid"};

// Taking the array by reference lets N be deduced, so a name list can grow without a separate
// count. Since s is a std::string, == compares the text and not the pointers.
template <size_t N>
bool OneOf(const std::string& s, const char* const (&names)[N]) {
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return s == n; });
}

using Json = DataReader::Json;

// The order has to match the rig names given to OptionalChoice in the EnemyDefinition reader:
// "Spider" is index 1 there and picks kRigs[1].
constexpr EnemyRigKind kRigs[] = {EnemyRigKind::Walker, EnemyRigKind::Spider, EnemyRigKind::Humanoid};

// Choice gives the index of the matched name, and that index picks from values, so both lists need
// the same length and order. Without the key, out keeps the value it already had, which makes the
// field's initial value the default.
template <class T, size_t N>
void OptionalChoice(const DataReader& r, const Json& j, const std::string& path, const char* key,
                    std::initializer_list<const char*> names, const T (&values)[N], T& out) {
    if (auto it = j.find(key); it != j.end()) out = values[r.Choice(*it, r.Join(path, key), names)];
}

}  // namespace

// The records' readers (found by the shared reader next to the records' types).
void ReadFields(const DataReader& r, const Json& j, const std::string& path, EnemyPartDefinition& p) {
    // This key list and the reads below belong together: a new field has to be added to both. The
    // same goes for the other ReadFields overloads.
    r.Only(j, path, {"name", "shape", "color", "on", "at", "size", "euler"});
    r.Get(j, path, "name", p.name);
    if (auto it = j.find("shape"); it != j.end()) ReadShape(r, *it, r.Join(path, "shape"), p.shape);
    r.Optional(j, path, "color", p.color);
    r.Optional(j, path, "on", p.on);
    // Runs even when "on" is absent, so the default in EnemyPartDefinition has to be one of these
    // three names too. BuildModel relies on it when it picks the object a part hangs on.
    if (p.on != "Body" && p.on != "Top" && p.on != "Weapon")
        r.Fail(r.Join(path, "on"), "expected Body, Top or Weapon");
    r.Optional(j, path, "at", p.at);
    r.Optional(j, path, "size", p.size);
    r.Optional(j, path, "euler", p.euler);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, EnemyMountDefinition& m) {
    r.Only(j, path,
           {"at",
            "projectile",
            "damage",
            "damagePerLevel",
            "moveSpeed",
            "followTarget",
            "followPerLevel",
            "ammo",
            "ammoPerLevel",
            "delayBetweenProjectilesUpDown",
            "delayBetweenRounds",
            "reloadingTime",
            "spread",
            "lowerMuzzle",
            "shells",
            "shellOutForce",
            "primary",
            "barrelLength",
            "barrelWidth",
            "color"});
    r.Optional(j, path, "at", m.at);
    r.Get(j, path, "projectile", m.projectile);
    r.Get(j, path, "damage", m.damage);
    r.Optional(j, path, "damagePerLevel", m.damagePerLevel);
    r.Get(j, path, "moveSpeed", m.moveSpeed);
    r.Optional(j, path, "followTarget", m.followTarget);
    r.Optional(j, path, "followPerLevel", m.followPerLevel);
    r.Get(j, path, "ammo", m.ammo);
    r.Optional(j, path, "ammoPerLevel", m.ammoPerLevel);
    r.Optional(j, path, "delayBetweenProjectilesUpDown", m.delayBetweenProjectilesUpDown);
    r.Optional(j, path, "delayBetweenRounds", m.delayBetweenRounds);
    r.Optional(j, path, "reloadingTime", m.reloadingTime);
    r.Optional(j, path, "spread", m.spread);
    // BuildMount reads spread[0] to spread[3] directly, so a list of any other length must not get
    // through. The default is checked as well, since the test runs whether or not the key was
    // present.
    if (m.spread.size() != 4) r.Fail(r.Join(path, "spread"), "expected [xMin, xMax, yMin, yMax]");
    r.Optional(j, path, "lowerMuzzle", m.lowerMuzzle);
    r.Optional(j, path, "shells", m.shells);
    r.Optional(j, path, "shellOutForce", m.shellOutForce);
    r.Optional(j, path, "primary", m.primary);
    r.Optional(j, path, "barrelLength", m.barrelLength);
    r.Optional(j, path, "barrelWidth", m.barrelWidth);
    r.Optional(j, path, "color", m.color);
    // The limits are tested after all reads, so defaults pass through the same test. Zero is
    // accepted; only negative values are rejected. The braced list needs pairs of one type, so a
    // field added here must have the same type as the others.
    for (auto [key, v] :
         {std::pair{"moveSpeed", m.moveSpeed}, std::pair{"delayBetweenRounds", m.delayBetweenRounds},
          std::pair{"reloadingTime", m.reloadingTime},
          std::pair{"delayBetweenProjectilesUpDown", m.delayBetweenProjectilesUpDown}})
        if (v < 0) r.Fail(r.Join(path, key), "expected 0 or more");
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, EnemyPairDefinition& p) {
    r.Only(j, path, {"rangeLeft", "rangeRight", "left", "right"});
    r.Optional(j, path, "rangeLeft", p.rangeLeft);
    r.Optional(j, path, "rangeRight", p.rangeRight);
    // Whether the key was present is kept beside the mount, because BuildEnemy builds a side only
    // when its flag is set. An absent side still leaves a default-filled EnemyMountDefinition
    // behind, which must not be taken for a real weapon.
    p.hasLeft = r.Optional(j, path, "left", p.left);
    p.hasRight = r.Optional(j, path, "right", p.right);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, EnemyLevelLook& l) {
    r.Only(j, path, {"barrels", "lengthScale", "tint"});
    r.Get(j, path, "barrels", l.barrels);
    // BuildMount makes one cylinder per barrel, so a count of 0 would leave that level's gun with
    // a breech and no barrel.
    if (l.barrels < 1 || l.barrels > 6) r.Fail(r.Join(path, "barrels"), "expected 1 to 6 barrels");
    r.Get(j, path, "lengthScale", l.lengthScale);
    r.Get(j, path, "tint", l.tint);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, EnemyDefinition& e) {
    r.Only(j, path, {"name",           "class",          "enemyType",       "rig",
                     "life",           "armor",          "score",           "startleDistance",
                     "maxDistance",    "attackDistance", "speed",           "angularSpeed",
                     "acceleration",   "radius",         "height",          "targetOffset",
                     "animationDeath", "powerUps",       "powerupInterval", "hasIk",
                     "hasShield",      "bodySize",       "bodyColor",       "accentColor",
                     "eyeColor",       "legs",           "legLength",       "topSize",
                     "parts",          "primaryWeapon",  "secondaryWeapon"});
    r.Get(j, path, "name", e.name);
    if (e.name.empty()) r.Fail(r.Join(path, "name"), "expected a non-empty name");
    // Choice returns a position in the list written here, and kClasses turns it back into a name,
    // so the two must stay in the same order. A new class also needs an entry in AddEnemyClass,
    // and a branch in WireClass if it has transforms of its own.
    e.className =
        kClasses[r.Choice(r.Field(j, path, "class"), r.Join(path, "class"),
                          {"Enemy1", "Enemy2", "Enemy3", "Enemy4", "Enemy5", "Enemy6", "Enemy7",
                           "Enemy8BossTutorial", "SpiderShield", "EnemyHumanoid", "EnemyModularHumanoid"})];
    r.Get(j, path, "enemyType", e.enemyType);
    OptionalChoice(r, j, path, "rig", {"Walker", "Spider", "Humanoid"}, kRigs, e.rig);
    r.Get(j, path, "life", e.life);
    if (e.life < 0) r.Fail(r.Join(path, "life"), "expected a life of 0 or more");
    r.Optional(j, path, "armor", e.armor);
    r.Get(j, path, "score", e.score);
    r.Optional(j, path, "startleDistance", e.startleDistance);
    r.Get(j, path, "maxDistance", e.maxDistance);
    r.Get(j, path, "attackDistance", e.attackDistance);
    // Equal distances are allowed: 12 and 12 pass, while a maxDistance of 10 with an
    // attackDistance of 12 fails. Both fields must have been read before this line.
    if (e.attackDistance < 0 || e.maxDistance < e.attackDistance)
        r.Fail(r.Join(path, "maxDistance"), "expected maxDistance >= attackDistance >= 0");
    r.Get(j, path, "speed", e.speed);
    if (e.speed <= 0) r.Fail(r.Join(path, "speed"), "expected a speed above 0");
    r.Optional(j, path, "angularSpeed", e.angularSpeed);
    r.Optional(j, path, "acceleration", e.acceleration);
    r.Optional(j, path, "radius", e.radius);
    r.Optional(j, path, "height", e.height);
    r.Optional(j, path, "targetOffset", e.targetOffset);
    r.Optional(j, path, "animationDeath", e.animationDeath);
    r.Optional(j, path, "powerUps", e.powerUps);
    r.Optional(j, path, "powerupInterval", e.powerupInterval);
    r.Optional(j, path, "hasIk", e.hasIk);
    r.Optional(j, path, "hasShield", e.hasShield);
    r.Optional(j, path, "bodySize", e.bodySize);
    r.Optional(j, path, "bodyColor", e.bodyColor);
    r.Optional(j, path, "accentColor", e.accentColor);
    r.Optional(j, path, "eyeColor", e.eyeColor);
    r.Optional(j, path, "legs", e.legs);
    // Zero legs is valid and makes BuildLegs add nothing, though the hips still sit at the height
    // given by legLength.
    if (e.legs < 0 || e.legs > 8) r.Fail(r.Join(path, "legs"), "expected 0 to 8 legs");
    r.Optional(j, path, "legLength", e.legLength);
    r.Optional(j, path, "topSize", e.topSize);
    r.Optional(j, path, "parts", e.parts);
    r.Optional(j, path, "primaryWeapon", e.primaryWeapon);
    r.Optional(j, path, "secondaryWeapon", e.secondaryWeapon);
    // WireClass hands the transforms of both primary mounts to Enemy4, Enemy6 and Enemy7, and a
    // missing mount would reach them as null. The test has to follow the read of primaryWeapon,
    // which sets the two flags.
    if (OneOf(e.className, kPhasedBosses) && !(e.primaryWeapon.hasLeft && e.primaryWeapon.hasRight))
        r.Fail(r.Join(path, "primaryWeapon"), "expected both a left and a right mount (" + e.className +
                                                  " fires and wrecks both in its phases)");
    // BuildModel creates the grips, the hand bone and the hand carrier only for the Humanoid rig.
    // With another rig WireClass would give these classes null hand transforms.
    if (OneOf(e.className, kHumanoids) && e.rig != EnemyRigKind::Humanoid)
        r.Fail(r.Join(path, "rig"), "expected Humanoid (" + e.className + " holds its weapon in both hands)");
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, EnemyContentData& d) {
    r.Only(j, path, {"levelLooks", "enemies", "surfaces"});
    // The surfaces have no record type of their own, so their keys are read straight into four
    // separate fields. Without the block, or without one of its keys, those fields keep their
    // defaults.
    if (auto it = j.find("surfaces"); it != j.end()) {
        const std::string at = r.Join(path, "surfaces");
        r.Only(*it, at, {"body", "accent", "gun", "leg"});
        r.Optional(*it, at, "body", d.bodySurface);
        r.Optional(*it, at, "accent", d.accentSurface);
        r.Optional(*it, at, "gun", d.gunSurface);
        r.Optional(*it, at, "leg", d.legSurface);
    }
    r.Get(j, path, "levelLooks", d.levelLooks);
    if (d.levelLooks.size() != kLevels)
        r.Fail("levelLooks", "expected " + std::to_string(kLevels) + " looks, one per enemy level");
    r.Get(j, path, "enemies", d.enemies);
    if (d.enemies.empty()) r.Fail("enemies", "expected at least one enemy");
    // Compares each enemy with the ones before it, so a clash is reported at the later record and
    // names the earlier one: if records 1 and 4 share a name, the error is at enemies[4].name.
    // Names must be unique because template paths and material names are made from them, and kinds
    // because Find stops at the first match.
    for (size_t i = 0; i < d.enemies.size(); ++i)
        for (size_t k = 0; k < i; ++k) {
            if (d.enemies[k].name == d.enemies[i].name)
                r.Fail(r.Index("enemies", i) + ".name", "expected a name no other enemy has, \"" +
                                                            d.enemies[i].name + "\" is enemies[" +
                                                            std::to_string(k) + "]'s");
            if (d.enemies[k].enemyType == d.enemies[i].enemyType)
                r.Fail(r.Index("enemies", i) + ".enemyType", "expected a kind no other enemy has, " +
                                                                 EnumName(d.enemies[i].enemyType) +
                                                                 " is enemies[" + std::to_string(k) + "]'s");
        }
}

namespace {

// The one copy of the loaded content, created empty on first use and replaced as a whole by
// RegisterEnemyContent. It is returned by mutable reference for that assignment; the other callers
// here only read it.
EnemyContentData& Loaded() {
    static EnemyContentData data;
    return data;
}

// ====================================================================================== the builder

std::shared_ptr<Material> Paint(const std::string& name, Color c, bool glow = false,
                                const SurfaceDef& surface = {}) {
    // Materials are shared by name, and the first call decides the look: a later call with the
    // same name gets the existing material, and its colour, glow and surface are ignored. Whatever
    // makes two looks differ must therefore be part of the name.
    if (auto m = Material::Find(name)) return m;
    auto m = Material::CreateRegistered(name, c);
    if (glow) m->emission = c * 0.9f;
    ApplySurface(*m, surface);
    return m;
}

// Adds an empty child without setting a scale, which makes it a fit parent for further pieces.
// Position and angles are relative to the parent.
GameObject& Pivot(GameObject& parent, const std::string& name, Vec3 at, Vec3 euler = {}) {
    GameObject& o = parent.CreateChild(name);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalEulerAngles(euler);
    return o;
}

// The size is set as the scale of the object itself, so a child hung under a part would be
// stretched with it. That is why pieces that carry others are made with Pivot and the visible
// shapes are leaves.
GameObject& Part(GameObject& parent, const std::string& name, PrimitiveType shape,
                 const std::shared_ptr<Material>& material, Vec3 at, Vec3 size, Vec3 euler = {}) {
    GameObject& o = Pivot(parent, name, at, euler);
    o.transform().SetLocalScale(size);
    o.AddComponent<MeshRenderer>(shape, material);
    return o;
}

// Collects what BuildModel made and later steps need. The pointers don't own anything: the objects
// belong to the root's hierarchy. The weapon and the four hand transforms stay null for rigs other
// than Humanoid.
struct Built {
    GameObject* model = nullptr;
    GameObject* body = nullptr;
    GameObject* top = nullptr;
    GameObject* weapon = nullptr;  // humanoids
    EnemyRig* rig = nullptr;
    // Humanoid hands.
    Transform* leftHandPos = nullptr;
    Transform* rightHandPos = nullptr;
    Transform* rightHandBone = nullptr;
    Transform* rightHandCarrier = nullptr;
};

std::string MatName(const EnemyDefinition& d, const char* what) {
    return "Enemy " + d.name + " " + what;
}

// A mount: intact look with one model per level, the wreck, the muzzles and the shell port.
WeaponProperties& BuildMount(GameObject& on, const std::string& name, const EnemyMountDefinition& m,
                             const EnemyDefinition& d, const std::vector<EnemyLevelLook>& looks) {
    // The intact gun and the wreck sit side by side under the mount, so one can be swapped for the
    // other without moving the muzzles, which are children of the mount itself.
    GameObject& mount = Pivot(on, name, m.at);
    GameObject& intact = mount.CreateChild("Intact");
    GameObject& levels = intact.CreateChild("Levels");
    // Models for all levels are built up front under "Levels", which the weapon later receives as
    // graphicWeaponHolder. Object names count from 1 and material names from 0, so "Level1" uses
    // the material ending in "Gun0" plus the mount name.
    for (int level = 0; level < kLevels; ++level) {
        const EnemyLevelLook& look = looks[static_cast<size_t>(level)];
        GameObject& model = levels.CreateChild("Level" + std::to_string(level + 1));
        // The level's tint multiplies the gun colour channel by channel: a red of 0.8 under a tint
        // of 0.5 gives 0.4. Level and mount name both go into the material name, as Paint would
        // otherwise give every level and mount the first colour.
        const Color c(m.color.r * look.tint.r, m.color.g * look.tint.g, m.color.b * look.tint.b, 1);
        auto metal = Paint(MatName(d, "Gun") + std::to_string(level) + name, c, false, Loaded().gunSurface);
        const float length = m.barrelLength * look.lengthScale;
        Part(model, "Breech", PrimitiveType::Box, metal, {0, 0, 0},
             {m.barrelWidth * 2.2f, m.barrelWidth * 2, m.barrelWidth * 3});
        const int n = look.barrels;
        for (int b = 0; b < n; ++b) {
            // Several barrels are spread evenly on a ring of 0.7 barrel widths, while a single one
            // sits on the axis. With four barrels, b = 1 gives a quarter turn, so cos is 0, sin is
            // 1 and the barrel lies straight above the centre.
            const float a = n == 1 ? 0.0f : static_cast<float>(b) / static_cast<float>(n) * 2.0f * kPi;
            const float r = n == 1 ? 0.0f : m.barrelWidth * 0.7f;
            // A cylinder stands along its own y axis, so the 90 degree turn lays it along z. Half
            // the length serves as both centre and y scale, which makes a cylinder two units tall
            // run from 0 to length.
            Part(model, "Barrel" + std::to_string(b), PrimitiveType::Cylinder, metal,
                 {std::cos(a) * r, std::sin(a) * r, length / 2}, {m.barrelWidth, length / 2, m.barrelWidth},
                 {90, 0, 0});
        }
        // A rank band per level behind the breech.
        Part(model, "Rank", PrimitiveType::Box,
             Paint(MatName(d, "Rank") + std::to_string(level), look.tint, true),
             {0, m.barrelWidth * 1.1f, -m.barrelWidth},
             {m.barrelWidth * 2.3f, m.barrelWidth * 0.3f, m.barrelWidth * 0.8f});
    }
    GameObject& wreck = mount.CreateChild("Wreck");
    Part(wreck, "Stub", PrimitiveType::Box, Paint("Enemy Wreck", {0.12f, 0.1f, 0.1f, 1}), {0, 0, 0.05f},
         {m.barrelWidth * 2.2f, m.barrelWidth * 1.2f, m.barrelWidth * 2}, {12, 25, 8});
    // Hidden from the start, since a new mount is intact.
    wreck.SetActive(false);

    // The muzzles are shared by all levels, so they are placed by the unscaled barrel length. The
    // factor of 1.5 keeps them at or beyond the barrel tip for a lengthScale up to 1.5; a longer
    // look needs a larger factor.
    const float reach = m.barrelLength * 1.5f;
    GameObject& up = Pivot(mount, "MuzzleUp", {0, 0, reach});
    AddSharedMuzzleFlash(up);

    auto* w = mount.AddComponent<WeaponProperties>();
    auto* sound = mount.AddComponent<AudioSource>();
    sound->playOnAwake = false;
    sound->clip = Resources::Load<AudioClip>(kFireSound);
    w->fireAudioSource = sound;
    w->graphicWeaponHolder = &levels.transform();
    w->muzzleFlashUp = &up;
    if (m.lowerMuzzle) {
        GameObject& down = Pivot(mount, "MuzzleDown", {0, -m.barrelWidth * 2, reach});
        // The flash plays each time the weapon shows the lower muzzle.
        AddSharedMuzzleFlash(down);
        // The flash object itself is switched on while its parent is switched off just below, so
        // activating the parent is enough to show it. This must follow AddSharedMuzzleFlash, and
        // the child count is tested in case no flash was added.
        if (down.transform().childCount() > 0) down.transform().GetChild(0)->gameObject().SetActive(true);
        down.SetActive(false);
        w->muzzleFlashDown = &down;
    }
    // Without shells, shellStartPosition is left unset. The port sits to the right of the gun and
    // is turned 90 degrees about y, so its forward axis points away from the barrel to the side.
    if (m.shells)
        w->shellStartPosition =
            &Pivot(mount, "ShellPort", {m.barrelWidth * 1.5f, 0, 0}, {0, 90, 0}).transform();
    w->shellOutForce = m.shellOutForce;
    w->delayBetweenProjectilesUpDown = m.delayBetweenProjectilesUpDown;
    w->delayBetweenRounds = m.delayBetweenRounds;
    w->reloadingTime = m.reloadingTime;
    w->ammo = m.ammo;
    w->projectileProperties.projectileType = m.projectile;
    w->projectileProperties.damage = m.damage;
    w->projectileProperties.moveSpeed = m.moveSpeed;
    w->projectileProperties.damageMultiplierPerLevel = m.damagePerLevel;
    w->projectileProperties.followTarget = m.followTarget;
    w->projectileProperties.followMultiplierTarget = m.followPerLevel;
    w->projectileProperties.ammoMultiplierPerLevel = m.ammoPerLevel;
    // The list order is xMin, xMax, yMin, yMax. The reader has checked that there are four
    // entries, and a definition made in code has to keep to that as well.
    w->XRangeMinim = m.spread[0];
    w->XRangeMaxim = m.spread[1];
    w->YRangeMinim = m.spread[2];
    w->YRangeMaxim = m.spread[3];
    w->primary = m.primary;
    return *w;
}

// Appends to rig.legs and rig.legPhases together, one entry each per leg, so the same index in
// both means the same leg.
void BuildLegs(GameObject& hips, const EnemyDefinition& d, EnemyRig& rig) {
    auto leg = Paint(MatName(d, "Leg"), d.accentColor, false, Loaded().legSurface);
    auto foot = Paint(MatName(d, "Foot"), d.bodyColor * 0.7f, false, Loaded().legSurface);
    const float len = d.legLength;
    for (int i = 0; i < d.legs; ++i) {
        GameObject* pivot = nullptr;
        if (d.rig == EnemyRigKind::Spider) {
            // Legs round the body, each reaching out and down.
            const float yaw = 360.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(d.legs);
            const float a = yaw * kDeg2Rad;
            // The half step in yaw keeps legs off the straight-ahead direction: four legs stand at
            // 45, 135, 225 and 315 degrees. The pivot is turned by the same yaw, so its z axis
            // points outward and the thigh and shin can be laid out along z for any leg.
            const Vec3 at{std::sin(a) * d.bodySize.x * 0.45f, 0, std::cos(a) * d.bodySize.z * 0.45f};
            pivot = &Pivot(hips, "Leg" + std::to_string(i), at, {0, yaw, 0});
            // The thigh rises 35 degrees outward. The knee hangs under it, so its 95 degrees add
            // to the -35 and the shin slopes 60 degrees downward.
            GameObject& thigh = Pivot(*pivot, "Thigh", {}, {-35, 0, 0});
            Part(thigh, "Upper", PrimitiveType::Box, leg, {0, 0, len * 0.45f}, {0.14f, 0.14f, len * 0.9f});
            GameObject& shin = Pivot(thigh, "Knee", {0, 0, len * 0.9f}, {95, 0, 0});
            Part(shin, "Lower", PrimitiveType::Box, leg, {0, 0, len * 0.55f}, {0.1f, 0.1f, len * 1.1f});
            Part(shin, "Tip", PrimitiveType::Sphere, foot, {0, 0, len * 1.1f}, Vec3::One() * 0.18f);
        } else {
            const float side = (i % 2 == 0) ? -1.0f : 1.0f;
            // Integer division makes legs 0 and 1 the first row and legs 2 and 3 the second. With
            // a body depth of 2 they stand at z = -0.6 and 0.6, while one or two legs stay in the
            // middle.
            const float z = d.legs > 2 ? (static_cast<float>(i / 2) - 0.5f) * d.bodySize.z * 0.6f : 0.0f;
            pivot = &Pivot(hips, i % 2 == 0 ? "LegL" : "LegR", {side * d.bodySize.x * 0.32f, 0, z});
            Part(*pivot, "Thigh", PrimitiveType::Cylinder, leg, {0, -len * 0.5f, 0},
                 {0.22f, len * 0.5f, 0.22f});
            // The foot is 0.12 high and centred 0.06 above the leg's end, so its sole is exactly
            // legLength below the hips. BuildModel puts the hips of such rigs at that height,
            // which brings the sole to the ground.
            Part(*pivot, "Foot", PrimitiveType::Box, foot, {0, -len + 0.06f, 0.08f}, {0.3f, 0.12f, 0.45f});
        }
        rig.legs.push_back(&pivot->transform());
        // Left and right legs are half a cycle apart, and each further row is shifted by 0.7
        // radians. Four legs get 0, pi, 0.7 and pi + 0.7.
        rig.legPhases.push_back(kPi * static_cast<float>(i % 2) + 0.7f * static_cast<float>(i / 2));
    }
}

Built BuildModel(GameObject& root, const EnemyDefinition& d) {
    Built b;
    auto body = Paint(MatName(d, "Body"), d.bodyColor, false, Loaded().bodySurface);
    auto accent = Paint(MatName(d, "Accent"), d.accentColor, false, Loaded().accentSurface);
    auto eye = Paint(MatName(d, "Eye"), d.eyeColor, true);
    GameObject& model = root.CreateChild("Model");
    b.model = &model;
    b.rig = root.AddComponent<EnemyRig>();
    b.rig->model = &model.transform();
    b.rig->deathTriggers = d.animationDeath;

    // Spider legs are bent, so their hips sit lower. With a legLength of 1, the thigh climbs about
    // 0.52 and the shin drops about 0.95, leaving the tip's centre 0.44 below hips that stand at
    // 0.55, just above the ground.
    const float hipY = d.rig == EnemyRigKind::Spider ? d.legLength * 0.55f : d.legLength;
    GameObject& hips = Pivot(model, "Hips", {0, hipY, 0});
    b.rig->hips = &hips.transform();
    BuildLegs(hips, d, *b.rig);

    GameObject& bodyObject =
        Part(hips, "Body", PrimitiveType::Box, body, {0, d.bodySize.y / 2, 0}, d.bodySize);
    b.body = &bodyObject;
    // The top hangs on the model and not on the hips, so its height adds up everything below it.
    // Hips at 1, a body of 1.2 and a head of 0.4 give 2.4, the centre of the head. BuildEnemy
    // reads this height back for the collider and the life bar.
    const float topY = hipY + d.bodySize.y + d.topSize.y / 2;
    GameObject& top = Pivot(model, "Top", {0, topY, 0});
    b.top = &top;
    GameObject& head = Part(top, "Head", PrimitiveType::Box, body, {}, d.topSize);
    head.SetTag("EnemyTop");
    head.SetLayer(LayerMask::NameToLayer("Enemy"));
    head.AddComponent<BoxCollider>();
    Part(top, "Eye", PrimitiveType::Box, eye, {0, d.topSize.y * 0.1f, d.topSize.z * 0.5f},
         {d.topSize.x * 0.6f, d.topSize.y * 0.18f, 0.04f});

    if (d.rig == EnemyRigKind::Humanoid) {
        // Shoulders at the top of the torso; arms hang down their -y axis and reach for the handles.
        const float shoulderY = hipY + d.bodySize.y * 0.92f;
        for (int s = 0; s < 2; ++s) {
            const float side = s == 0 ? -1.0f : 1.0f;
            GameObject& arm =
                Pivot(model, s == 0 ? "ArmL" : "ArmR", {side * (d.bodySize.x / 2 + 0.12f), shoulderY, 0});
            Part(arm, "Upper", PrimitiveType::Cylinder, accent, {0, -0.3f, 0}, {0.16f, 0.3f, 0.16f});
            // The hand hangs 0.62 below the shoulder, and RightHandBone below repeats that drop
            // and the arm's sideways offset. Change them together, or the bone no longer matches
            // the hanging hand.
            Part(arm, "Hand", PrimitiveType::Sphere, body, {0, -0.62f, 0}, Vec3::One() * 0.18f);
            (s == 0 ? b.rig->leftArm : b.rig->rightArm) = &arm.transform();
        }
        // The hand bone: where the right hand is when the arm hangs.
        b.rightHandBone =
            &Pivot(model, "RightHandBone", {d.bodySize.x / 2 + 0.12f, shoulderY - 0.62f, 0.05f}).transform();
        // What carries the weapon and follows the right hand.
        const Vec3 hold{d.bodySize.x * 0.25f, shoulderY - 0.3f, 0.45f};
        b.rightHandCarrier = &Pivot(root, "RightHand", hold).transform();
        // Weapon and carrier are siblings under the root and start at the same point, so there is
        // no offset between them at first. The grips are children of the weapon and move with it,
        // which gives the arms targets that stay on the gun.
        GameObject& weapon = Pivot(root, "Weapon", hold);
        b.weapon = &weapon;
        b.rightHandPos = &Pivot(weapon, "RightGrip", {0.05f, -0.08f, -0.05f}).transform();
        b.leftHandPos = &Pivot(weapon, "LeftGrip", {-0.05f, -0.05f, 0.35f}).transform();
    }

    for (const EnemyPartDefinition& p : d.parts) {
        // Body parts hang on the hips and not on the body box, whose scale would distort them. A
        // "Weapon" part on a rig without a weapon object also ends up on the hips.
        GameObject* on = p.on == "Top" ? b.top : p.on == "Weapon" && b.weapon ? b.weapon : &hips;
        // Positions of body parts count from the body's centre, while the hips are at its bottom,
        // hence the added half height: with a body 1.2 high, a part at y = 0.2 lands 0.8 above the
        // hips. Parts elsewhere are placed directly from their parent's origin.
        if (p.on == "Body") {
            Part(*on, p.name, p.shape, Paint(MatName(d, p.name.c_str()), p.color),
                 p.at + Vec3{0, d.bodySize.y / 2, 0}, p.size, p.euler);
        } else {
            Part(*on, p.name, p.shape, Paint(MatName(d, p.name.c_str()), p.color), p.at, p.size, p.euler);
        }
    }
    return b;
}

// Maps a class name to a function that adds that component; the map is built once, on the first
// call. A name without an entry becomes an Enemy1, so a class added to kClasses but forgotten here
// would load without an error and be built as the wrong class.
GenericEnemy& AddEnemyClass(GameObject& root, const std::string& cls) {
    static const std::map<std::string, std::function<GenericEnemy*(GameObject&)>> makers = {
        {"Enemy1", [](GameObject& o) -> GenericEnemy* { return o.AddComponent<Enemy1>(); }},
        {"Enemy2", [](GameObject& o) -> GenericEnemy* { return o.AddComponent<Enemy2>(); }},
        {"Enemy3", [](GameObject& o) -> GenericEnemy* { return o.AddComponent<Enemy3>(); }},
        {"Enemy4", [](GameObject& o) -> GenericEnemy* { return o.AddComponent<Enemy4>(); }},
        {"Enemy5", [](GameObject& o) -> GenericEnemy* { return o.AddComponent<Enemy5>(); }},
        {"Enemy6", [](GameObject& o) -> GenericEnemy* { return o.AddComponent<Enemy6>(); }},
        {"Enemy7", [](GameObject& o) -> GenericEnemy* { return o.AddComponent<Enemy7>(); }},
        {"Enemy8BossTutorial",
         [](GameObject& o) -> GenericEnemy* { return o.AddComponent<Enemy8BossTutorial>(); }},
        {"SpiderShield", [](GameObject& o) -> GenericEnemy* { return o.AddComponent<SpiderShield>(); }},
        {"EnemyHumanoid", [](GameObject& o) -> GenericEnemy* { return o.AddComponent<EnemyHumanoid>(); }},
        {"EnemyModularHumanoid",
         [](GameObject& o) -> GenericEnemy* { return o.AddComponent<EnemyModularHumanoid>(); }},
    };
    auto it = makers.find(cls);
    return *(it != makers.end() ? it->second(root) : root.AddComponent<Enemy1>());
}

// The class's own weapon transforms and hands.
void WireClass(GenericEnemy& e, const Built& b, const EnemyDefinition& d) {
    // Gives null for a mount that was not built, so the fallbacks below can be written as plain
    // pointer tests.
    auto mountT = [](const Ref<WeaponProperties>& w) -> Transform* { return w ? &w->transform() : nullptr; };
    Transform* pl = mountT(e.enemyProperties.primaryWeapon.leftWeapon);
    Transform* pr = mountT(e.enemyProperties.primaryWeapon.rightWeapon);
    Transform* sl = mountT(e.enemyProperties.secondaryWeapon.leftWeapon);
    Transform* sr = mountT(e.enemyProperties.secondaryWeapon.rightWeapon);
    // The upper weapon is the right secondary mount, else the left one, else the top of the model,
    // so it is never null after BuildModel.
    Transform* upper = sr ? sr : sl ? sl : &b.top->transform();
    // The first matching cast wins, so a class derived from another one in this chain has to be
    // tested before its base. Classes without a branch here need only the common fields set in
    // BuildEnemy.
    if (auto* x = dynamic_cast<Enemy4*>(&e)) {
        x->rightWeapon = pr, x->leftWeapon = pl, x->upperWeapon = upper;
    } else if (auto* x = dynamic_cast<Enemy6*>(&e)) {
        x->rightWeapon = pr, x->leftWeapon = pl, x->upperWeapon = upper;
        x->centralWeapon = sl ? sl : &b.top->transform();
    } else if (auto* x = dynamic_cast<Enemy7*>(&e)) {
        x->rightWeapon = pr, x->leftWeapon = pl, x->upperWeapon = upper;
    } else if (auto* x = dynamic_cast<Enemy8BossTutorial*>(&e)) {
        x->rightWeapon = pr, x->leftWeapon = pl, x->upperWeapon = upper;
    } else if (auto* x = dynamic_cast<SpiderShield*>(&e)) {
        x->hasShield = d.hasShield;
        x->leftHandPos = b.leftHandPos;
    } else if (auto* x = dynamic_cast<EnemyHumanoid*>(&e)) {
        x->leftHandPos = b.leftHandPos, x->rightHandPos = b.rightHandPos;
        x->rightHandBoneTransform = b.rightHandBone, x->rightHandTransform = b.rightHandCarrier;
        x->hasShield = d.hasShield;
    } else if (auto* x = dynamic_cast<EnemyModularHumanoid*>(&e)) {
        x->leftHandPos = b.leftHandPos, x->rightHandPos = b.rightHandPos;
        x->rightHandBoneTransform = b.rightHandBone, x->rightHandTransform = b.rightHandCarrier;
        x->hasShield = d.hasShield;
        // The right secondary mount is preferred. With neither side in the record this is null, as
        // there is no fallback to the top here.
        x->secondaryWeapon = sr ? sr : sl;
    }
}

void BuildLifeBar(GameObject& root, GenericEnemy& e, float height) {
    GameObject& bar = Pivot(root, "LifeBar", {0, height, 0});
    Part(bar, "Back", PrimitiveType::Box, Paint("Enemy LifeBar Back", {0.08f, 0.08f, 0.08f, 1}), {},
         {1.24f, 0.16f, 0.04f});
    // The fill shrinks toward its left end.
    GameObject& fill = Pivot(bar, "Fill", {-0.6f, 0, -0.03f});
    // The bar is 1.2 wide and centred 0.6 to the right of its pivot, so its left edge lies on the
    // pivot. Scaling the pivot's x to 0.5 leaves the bar from -0.6 to 0, with the left end in
    // place. The pivot's z of -0.03 brings the fill in front of the backing.
    Part(fill, "Red", PrimitiveType::Box, Paint("Enemy LifeBar Fill", {0.9f, 0.12f, 0.1f, 1}, true),
         {0.6f, 0, 0}, {1.2f, 0.11f, 0.04f});
    // Turned like the camera, so the fill always faces the player.
    bar.AddComponent<KeepSameRotation>();
    // The bar starts hidden. The enemy gets both the whole bar, to switch it on, and the fill's
    // pivot, to scale it.
    bar.SetActive(false);
    e.lifeBarGO = &bar;
    e.lifeBar = &fill.transform();
}

}  // namespace

// ============================================================================================ public

const EnemyDefinition* EnemyContentData::Find(EnemyType type) const {
    // The result points into the enemies vector, so it lasts only as long as that vector is
    // neither changed nor replaced. Null means no record has this kind.
    for (const EnemyDefinition& d : enemies)
        if (d.enemyType == type) return &d;
    return nullptr;
}

const EnemyDefinition* EnemyContentData::FindByName(const std::string& name) const {
    for (const EnemyDefinition& d : enemies)
        if (d.name == name) return &d;
    return nullptr;
}

EnemyContentData EnemyContentData::FromJsonText(const std::string& text, const std::string& fileName) {
    EnemyContentData data;
    // Parsing and checking are separate steps: the text becomes a JSON tree, which Read then walks
    // from the empty root path into data. The file name goes to both steps, though nothing is
    // opened under it here.
    DataReader(fileName).Read(DataReader::ParseText(text, fileName), "", data);
    return data;
}

EnemyContentData EnemyContentData::FromFile(const std::string& path) {
    EnemyContentData data;
    DataReader(path).Read(DataReader::LoadFile(path), "", data);
    return data;
}

std::string EnemyContentData::DefaultPath() {
    return ContentFolder::File("enemies/enemies.json");
}

// The reference stays valid across a reload, because the object is assigned in place. Pointers to
// single records obtained from it do not.
const EnemyContentData& EnemyContent() {
    return Loaded();
}

// Registration and pool filling both build the path here, so a template is always looked up under
// the name it was stored with.
std::string EnemyResourcePath(const std::string& name) {
    return "Enemies/" + name;
}

// Checks the loaded content, so before RegisterEnemyContent has run every kind counts as missing.
// The caller's where opens the message, to show which setting asked for the enemy.
void RequireEnemyTemplate(EnemyType type, const std::string& where) {
    if (!Loaded().Find(type))
        throw ConfigError(where + ": expected an enemy kind with a template in " +
                          EnemyContentData::DefaultPath() + ", " + EnumName(type) + " has none");
}

// The order of steps matters. The model comes first because the collider, the top body and the
// mounts depend on it; the class comes before the mounts because they are stored in its
// enemyProperties; WireClass comes last of these because it reads the finished mounts. looks must
// hold kLevels entries.
void BuildEnemy(GameObject& root, const EnemyDefinition& d, const std::vector<EnemyLevelLook>& looks) {
    root.SetTag("Enemy");
    root.SetLayer(LayerMask::NameToLayer("Enemy"));
    auto* agent = root.AddComponent<NavMeshAgent>();
    agent->speed = d.speed;
    agent->angularSpeed = d.angularSpeed;
    agent->acceleration = d.acceleration;
    agent->radius = d.radius;
    agent->height = d.height;
    auto* animator = root.AddComponent<Animator>();
    if (d.rig == EnemyRigKind::Humanoid) {
        animator->AddLayer("LeftArm");
        animator->AddLayer("RightArm");
    }
    auto* engine = root.AddComponent<AudioSource>();
    engine->loop = true;
    engine->playOnAwake = false;
    engine->clip = Resources::Load<AudioClip>("Sounds/Effects/EnemyEngine");
    // A squad's engines would fill the mix: only the near ones are heard, below the other sounds.
    engine->maxDistance = AudioContent().enemyEngineRange;
    engine->priority = AudioContent().enemyEnginePriority;
    auto* marker = root.AddComponent<RadarMarker>();
    marker->icon = "Radar/Enemy";
    marker->color = d.eyeColor;

    const Built b = BuildModel(root, d);
    const float topY = b.top->transform().localPosition().y;
    auto* box = root.AddComponent<BoxCollider>();
    // The box reaches from the ground to the centre of the top: with topY at 2.4 it is 2.4 high
    // and centred at 1.2. The upper half of the head is left to the head's own collider. Thin
    // bodies still get a depth of 0.6.
    box->SetSize({d.bodySize.x, topY, std::max(d.bodySize.z, 0.6f)});
    box->SetCenter({0, topY / 2, 0});

    GenericEnemy& e = AddEnemyClass(root, d.className);
    e.enemyProperties.enemyType = d.enemyType;
    e.enemyProperties.life = d.life;
    e.enemyProperties.armor = d.armor;
    e.enemyProperties.score = d.score;
    e.enemyProperties.targetOffset = d.targetOffset;
    e.startleDistance = d.startleDistance;
    e.maxDistance = d.maxDistance;
    e.attackDistance = d.attackDistance;
    e.opponentsLayerMask = LayerMask::GetMask({"Default", "Ground", "Cover", "NPC"});
    // This is the same choice as mountsOn below, so the guns hang on the very object the enemy
    // knows as its top body.
    e.enemyTopBody = b.weapon ? &b.weapon->transform() : &b.top->transform();
    e.animationDeath = d.animationDeath;
    e.powerUps = d.powerUps;
    e.powerupInterval = d.powerupInterval;
    e.hasIk = d.hasIk;
    // Either effect may be missing: without its template the field keeps its default and the enemy
    // is still built.
    if (const Template* fx = Resources::LoadTemplate("Effects/ScoreDeath")) e.deathEffect = *fx;
    if (const Template* fx = Resources::LoadTemplate("Effects/RocketImpact")) e.weaponDestroyEffect = *fx;
    // Passing true takes in inactive renderers as well. This runs before the mounts are built, so
    // guns on the top are not in e.meshes. A humanoid's weapon and its parts are left out too,
    // because that object hangs on the root and not on the model.
    for (const auto& c : b.model->GetComponentsInChildren<MeshRenderer>(true))
        e.meshes.emplace_back(c);

    AddEnemyShield(root, d.name);
    // The allied soldiers find the robots in play through it.
    root.AddComponent<RobotRoster>();

    GameObject& mountsOn = b.weapon ? *b.weapon : *b.top;
    // Builds the sides a pair has and stores them in out. The prefix gives names such as
    // "PrimaryLeft", which also enter the gun's material name and so let each mount keep its own
    // colour.
    auto mounts = [&](const EnemyPairDefinition& pair, WeaponEquipped& out, const char* prefix) {
        out.weaponRangeLeft = pair.rangeLeft;
        out.weaponRangeRight = pair.rangeRight;
        if (pair.hasLeft)
            out.leftWeapon = &BuildMount(mountsOn, std::string(prefix) + "Left", pair.left, d, looks);
        if (pair.hasRight)
            out.rightWeapon = &BuildMount(mountsOn, std::string(prefix) + "Right", pair.right, d, looks);
        for (WeaponProperties* w : {out.leftWeapon.Get(), out.rightWeapon.Get()})
            if (w && d.rig == EnemyRigKind::Humanoid) w->characterAnim = animator;
    };
    mounts(d.primaryWeapon, e.enemyProperties.primaryWeapon, "Primary");
    mounts(d.secondaryWeapon, e.enemyProperties.secondaryWeapon, "Secondary");
    WireClass(e, b, d);
    // The bar floats 0.5 above the head: a topY of 2.4 and a head of 0.4 put it at 3.1.
    BuildLifeBar(root, e, topY + d.topSize.y / 2 + 0.5f);
}

void RegisterEnemyContent(const std::string& path) {
    // The file is read and checked in full before the assignment, so an exception while loading
    // leaves the earlier content in place. An empty path means the default file.
    Loaded() = EnemyContentData::FromFile(path.empty() ? EnemyContentData::DefaultPath() : path);
    const EnemyContentData& data = Loaded();
    // Each template holds its own copy of the record and the looks, so it doesn't depend on the
    // vector being walked here. The surfaces are not copied: they are read from Loaded() when an
    // enemy is built.
    for (const EnemyDefinition& d : data.enemies)
        Resources::RegisterTemplate(
            EnemyResourcePath(d.name),
            Template{d.name, [d, looks = data.levelLooks](GameObject& root) { BuildEnemy(root, d, looks); }});
}

void AddEnemiesToPools(World& world) {
    GameObject* o = world.Find("PoolingController");
    if (!o) {
        // The pool object is built inactive and activated once filled; look among inactive ones too.
        for (GameObject* g : world.AllObjects(true))
            if (g->name() == "PoolingController") o = g;
    }
    PoolingController* pool = o ? o->GetComponent<PoolingController>() : nullptr;
    // Templates are only added while the pool is not yet set up, so call this between creating the
    // pool object and activating it. With no pool in the world nothing happens. A second call
    // before set-up would add the same templates again.
    if (!pool || pool->isSetUp()) return;
    for (const EnemyDefinition& d : Loaded().enemies)
        if (const Template* t = Resources::LoadTemplate(EnemyResourcePath(d.name)))
            pool->enemyPrefabs.push_back(*t);
}

}  // namespace bulwark
