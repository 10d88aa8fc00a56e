/*
 * Turns projectiles.json into a ProjectileContentDef. LoadProjectileContentDef loads the JSON and
 * hands it to the top-level ReadFields, whose sections are filled by the overloads for the single
 * records. Each overload first names the keys its record may hold, then reads the fields over the
 * defaults already in the record, so an omitted optional field keeps its initialiser. Checks on
 * values come after the read they depend on, and a failure is reported with the path of the field.
 */
#include "content/ProjectileDefs.h"

#include "shell/ContentFolder.h"

namespace bulwark {

using Json = DataReader::Json;

void ReadFields(const DataReader& r, const Json& j, const std::string& path, ProjectileDef& d) {
    r.Only(j, path,
           {"name", "kind", "resource", "build", "sideTag", "layer", "speed", "damage", "effect",
            "playerBullet", "diameter", "color", "emission", "lifetime"});
    r.Get(j, path, "name", d.name);
    r.Get(j, path, "kind", d.kind);
    r.Optional(j, path, "resource", d.resource);
    // The names must stay in the order of ProjectileBuild, because the cast turns the position of
    // the chosen name into the enum value: "Rocket" is at index 6, and so is
    // ProjectileBuild::Rocket. Without the key, the build stays Straight.
    if (auto it = j.find("build"); it != j.end())
        d.build =
            static_cast<ProjectileBuild>(r.Choice(*it, DataReader::Join(path, "build"),
                                                  {"Straight", "Minigun", "Player", "Sniper", "Secondary",
                                                   "Heavy", "Rocket", "SmartRocket", "Grenade"}));
    r.Optional(j, path, "sideTag", d.sideTag);
    r.Optional(j, path, "layer", d.layer);
    r.Optional(j, path, "speed", d.speed);
    r.Optional(j, path, "damage", d.damage);
    r.Optional(j, path, "effect", d.effect);
    r.Optional(j, path, "playerBullet", d.playerBullet);
    r.Optional(j, path, "diameter", d.diameter);
    r.Optional(j, path, "color", d.color);
    r.Optional(j, path, "emission", d.emission);
    r.Optional(j, path, "lifetime", d.lifetime);
    // Tested whether or not the file gave a value, so the default has to pass too. A diameter of 0
    // is refused, while a speed of 0 is accepted.
    if (d.diameter <= 0) r.Fail(DataReader::Join(path, "diameter"), "expected a size above 0");
    if (d.speed < 0) r.Fail(DataReader::Join(path, "speed"), "expected a speed of 0 or more");
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, RocketDef& d) {
    r.Only(j, path, {"minSpeed", "maxSpeed", "acceleration", "followTarget"});
    r.Optional(j, path, "minSpeed", d.minSpeed);
    r.Optional(j, path, "maxSpeed", d.maxSpeed);
    r.Optional(j, path, "acceleration", d.acceleration);
    r.Optional(j, path, "followTarget", d.followTarget);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, GrenadeDef& d) {
    r.Only(j, path, {"fuse", "followTarget", "mass"});
    r.Optional(j, path, "fuse", d.fuse);
    r.Optional(j, path, "followTarget", d.followTarget);
    r.Optional(j, path, "mass", d.mass);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, ShellDef& d) {
    r.Only(j, path, {"size", "mass", "lifetime", "color", "restitution", "slide", "bounces", "restSpeed"});
    r.Optional(j, path, "size", d.size);
    // Here the range is tested only when the file states the field; the defaults are not checked.
    // The lower bound of 1e-4 keeps a stated mass above zero.
    if (r.Optional(j, path, "mass", d.mass)) r.Range(r.Join(path, "mass"), d.mass, 1e-4f, 100);
    r.Optional(j, path, "lifetime", d.lifetime);
    r.Optional(j, path, "color", d.color);
    if (r.Optional(j, path, "restitution", d.restitution))
        r.Range(r.Join(path, "restitution"), d.restitution, 0, 1);
    if (r.Optional(j, path, "slide", d.slide)) r.Range(r.Join(path, "slide"), d.slide, 0, 1);
    if (r.Optional(j, path, "bounces", d.bounces))
        r.Range(r.Join(path, "bounces"), static_cast<float>(d.bounces), 0, 10);
    if (r.Optional(j, path, "restSpeed", d.restSpeed))
        r.Range(r.Join(path, "restSpeed"), d.restSpeed, 0, 100);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, ImpactEffectDef& d) {
    r.Only(j, path, {"kind", "seconds", "particles", "sound", "textSize", "textColor"});
    r.Get(j, path, "kind", d.kind);
    r.Optional(j, path, "seconds", d.seconds);
    r.Optional(j, path, "particles", d.particles);
    r.Optional(j, path, "sound", d.sound);
    // Zero is within the range because it means that the effect carries no text.
    if (r.Optional(j, path, "textSize", d.textSize)) r.Range(r.Join(path, "textSize"), d.textSize, 0, 10);
    r.Optional(j, path, "textColor", d.textColor);
}

// After reading, compares each projectile with those before it, so the error lands on the later
// entry and names the earlier one. Two entries sharing a non-empty resource clash even if their
// kinds differ; two without a resource clash only if their kinds match. With entries 0 and 2 both
// SmallBullet and no resource, the failure is at projectiles[2] and mentions projectiles[0].
void ReadFields(const DataReader& r, const Json& j, const std::string& path, ProjectileContentDef& d) {
    r.Only(j, path, {"projectiles", "rocket", "grenade", "shell", "effects"});
    r.Get(j, path, "projectiles", d.projectiles);
    r.Optional(j, path, "rocket", d.rocket);
    r.Optional(j, path, "grenade", d.grenade);
    r.Optional(j, path, "shell", d.shell);
    r.Optional(j, path, "effects", d.effects);
    // Two templates on one resource path would leave one of them unreachable.
    for (size_t i = 0; i < d.projectiles.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            if (d.projectiles[i].resource == d.projectiles[k].resource &&
                (!d.projectiles[i].resource.empty() || d.projectiles[i].kind == d.projectiles[k].kind))
                r.Fail(DataReader::Index("projectiles", i),
                       "expected a kind or resource of its own (projectiles[" + std::to_string(k) +
                           "] has the same)");
}

ProjectileContentDef LoadProjectileContentDef() {
    const std::string file = ContentFolder::File("projectiles.json");
    ProjectileContentDef def;
    // The empty path stands for the top of the file, so reported field paths begin at its own
    // keys.
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

}  // namespace bulwark
