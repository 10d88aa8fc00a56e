#include "content/EffectDefs.h"

#include "platform/core/GameObject.h"
#include "shell/ContentFolder.h"

namespace bulwark {

using Json = DataReader::Json;

void ReadFields(const DataReader& r, const Json& j, const std::string& path, ParticleBurst& d) {
    r.Only(j, path, {"time", "count", "cycles", "interval"});
    r.Optional(j, path, "time", d.time);
    r.Optional(j, path, "count", d.count);
    r.Optional(j, path, "cycles", d.cycles);
    r.Optional(j, path, "interval", d.interval);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, ParticleDef& d) {
    r.Only(
        j, path,
        {"loop", "duration", "rateOverTime", "bursts", "shape", "shapeAngle", "shapeRadius", "startLifetime",
         "startSpeed", "startSize", "startColor", "colorOverLifetimeEnd", "sizeOverLifetimeEnd", "drag"});
    r.Optional(j, path, "loop", d.loop);
    r.Optional(j, path, "duration", d.duration);
    r.Optional(j, path, "rateOverTime", d.rateOverTime);
    r.Optional(j, path, "bursts", d.bursts);
    if (auto it = j.find("shape"); it != j.end())
        d.shape = static_cast<ParticleShape>(
            r.Choice(*it, DataReader::Join(path, "shape"), {"Point", "Sphere", "Cone"}));
    r.Optional(j, path, "shapeAngle", d.shapeAngle);
    r.Optional(j, path, "shapeRadius", d.shapeRadius);
    r.Optional(j, path, "startLifetime", d.startLifetime);
    r.Optional(j, path, "startSpeed", d.startSpeed);
    r.Optional(j, path, "startSize", d.startSize);
    r.Optional(j, path, "startColor", d.startColor);
    r.Optional(j, path, "colorOverLifetimeEnd", d.colorOverLifetimeEnd);
    r.Optional(j, path, "sizeOverLifetimeEnd", d.sizeOverLifetimeEnd);
    r.Optional(j, path, "drag", d.drag);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, LightDef& d) {
    r.Only(j, path, {"type", "color", "intensity", "range", "shadows"});
    r.Optional(j, path, "shadows", d.shadows);
    if (auto it = j.find("type"); it != j.end())
        d.type =
            static_cast<LightType>(r.Choice(*it, DataReader::Join(path, "type"), {"Directional", "Point"}));
    r.Optional(j, path, "color", d.color);
    r.Optional(j, path, "intensity", d.intensity);
    r.Optional(j, path, "range", d.range);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, MuzzleFlashDef& d) {
    r.Only(j, path, {"parts", "light", "lifetime"});
    r.Optional(j, path, "parts", d.parts);
    r.Optional(j, path, "light", d.light);
    r.Optional(j, path, "lifetime", d.lifetime);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, TracerDef& d) {
    r.Only(j, path, {"width", "startColor", "endColor", "material", "visibleTime"});
    r.Optional(j, path, "width", d.width);
    r.Optional(j, path, "startColor", d.startColor);
    r.Optional(j, path, "endColor", d.endColor);
    r.Optional(j, path, "material", d.material);
    r.Optional(j, path, "visibleTime", d.visibleTime);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, AirStrikePlaneDef& d) {
    r.Only(j, path, {"parts", "speed", "lifetime"});
    r.Optional(j, path, "parts", d.parts);
    r.Optional(j, path, "speed", d.speed);
    r.Optional(j, path, "lifetime", d.lifetime);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, ExplosionDef& d) {
    r.Only(j, path, {"particles", "light", "lifetime"});
    r.Optional(j, path, "particles", d.particles);
    r.Optional(j, path, "light", d.light);
    r.Optional(j, path, "lifetime", d.lifetime);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, EffectContentDef& d) {
    r.Only(j, path, {"materials", "muzzleFlash", "tracer", "airStrikePlane", "explosion"});
    r.Optional(j, path, "materials", d.materials);
    r.Optional(j, path, "muzzleFlash", d.muzzleFlash);
    r.Optional(j, path, "tracer", d.tracer);
    r.Optional(j, path, "airStrikePlane", d.airStrikePlane);
    r.Optional(j, path, "explosion", d.explosion);
    CheckPartMaterials(r, "muzzleFlash.parts", d.muzzleFlash.parts, d.materials);
    CheckPartMaterials(r, "airStrikePlane.parts", d.airStrikePlane.parts, d.materials);
    CheckPartMaterials(r, "tracer", {{"material", PrimitiveType::Box, d.tracer.material, {}, {}, {}}},
                       d.materials);
}

void CheckPartMaterials(const DataReader& r, const std::string& path, const std::vector<PartDef>& parts,
                        const std::vector<MaterialDef>& materials) {
    for (size_t i = 0; i < parts.size(); ++i) {
        bool found = false;
        for (const MaterialDef& m : materials)
            found = found || m.name == parts[i].material;
        if (!found)
            r.Fail(DataReader::Join(DataReader::Index(path, i), "material"),
                   "expected the name of one of the file's materials, got \"" + parts[i].material + "\"");
    }
}

EffectContentDef LoadEffectContentDef() {
    const std::string file = ContentFolder::File("effects.json");
    EffectContentDef def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

ParticleSystem& AddParticles(GameObject& object, const ParticleDef& def) {
    auto* p = object.AddComponent<ParticleSystem>();
    p->loop = def.loop;
    p->duration = def.duration;
    p->rateOverTime = def.rateOverTime;
    p->bursts = def.bursts;
    p->shape = def.shape;
    p->shapeAngle = def.shapeAngle;
    p->shapeRadius = def.shapeRadius;
    p->startLifetimeMin = def.startLifetime.x;
    p->startLifetimeMax = def.startLifetime.y;
    p->startSpeedMin = def.startSpeed.x;
    p->startSpeedMax = def.startSpeed.y;
    p->startSizeMin = def.startSize.x;
    p->startSizeMax = def.startSize.y;
    p->startColor = def.startColor;
    p->colorOverLifetimeEnd = def.colorOverLifetimeEnd;
    p->sizeOverLifetimeEnd = def.sizeOverLifetimeEnd;
    p->drag = def.drag;
    return *p;
}

Light& AddLight(GameObject& object, const LightDef& def) {
    auto* light = object.AddComponent<Light>();
    light->type = def.type;
    light->color = def.color;
    light->intensity = def.intensity;
    light->range = def.range;
    light->shadows = def.shadows;
    return *light;
}

}  // namespace bulwark
