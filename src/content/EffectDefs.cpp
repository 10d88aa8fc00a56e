/*
 * Turns the effects file into plain definitions, then turns those definitions into components on
 * game objects. The ReadFields overloads follow the nesting of the JSON, and the one for the root
 * checks material names after all lists are read, since the smaller readers cannot see them. At
 * build time the Decorate functions look up a kind's entry and pass its pieces to the Add helpers,
 * several of which skip a piece whose size, time or strength is zero. One shared definition is
 * held for templates to use, and materials must be made before helpers look them up by name.
 */
#include "content/EffectDefs.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/Billboard.h"
#include "platform/render/CameraShake.h"
#include "platform/render/CameraShakeSource.h"
#include "platform/render/EffectTextures.h"
#include "platform/render/LightFlash.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Resources.h"
#include "projectiles/ScorchMark.h"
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
    r.Only(j, path,
           {"name",
            "material",
            "loop",
            "duration",
            "rateOverTime",
            "bursts",
            "shape",
            "shapeAngle",
            "shapeRadius",
            "startLifetime",
            "startSpeed",
            "startSize",
            "startColor",
            "colorOverLifetimeEnd",
            "sizeOverLifetimeEnd",
            "drag",
            "gravity",
            "startRotation",
            "startDelay",
            "maxParticles"});
    r.Optional(j, path, "name", d.name);
    r.Optional(j, path, "material", d.material);
    r.Optional(j, path, "gravity", d.gravity);
    r.Optional(j, path, "startRotation", d.startRotation);
    r.Optional(j, path, "startDelay", d.startDelay);
    r.Optional(j, path, "maxParticles", d.maxParticles);
    // Checked whether or not the file gives the key, so the default of 1000 must stay within the
    // limits too. The cast is exact for the whole permitted range of 1 to 5000.
    r.Range(DataReader::Join(path, "maxParticles"), static_cast<float>(d.maxParticles), 1, 5000);
    r.Optional(j, path, "loop", d.loop);
    r.Optional(j, path, "duration", d.duration);
    r.Optional(j, path, "rateOverTime", d.rateOverTime);
    r.Optional(j, path, "bursts", d.bursts);
    // The position of the matched name is cast straight to the enum, so this list must keep the
    // order of ParticleShape's enumerators: "Cone", third in the list, gives the value 2. Without
    // the key the shape stays as it was.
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
    // The list order must match LightType, as with the particle shape: "Point" is second and
    // becomes the value 1.
    if (auto it = j.find("type"); it != j.end())
        d.type =
            static_cast<LightType>(r.Choice(*it, DataReader::Join(path, "type"), {"Directional", "Point"}));
    r.Optional(j, path, "color", d.color);
    r.Optional(j, path, "intensity", d.intensity);
    r.Optional(j, path, "range", d.range);
}

// Material names in the parts, halo and layers are not checked at this level, because the lists
// they refer to belong to the file's root; the EffectContentDef reader does it afterwards.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, MuzzleFlashDef& d) {
    r.Only(j, path, {"parts", "light", "lifetime", "halo", "layers"});
    r.Optional(j, path, "parts", d.parts);
    r.Optional(j, path, "light", d.light);
    r.Optional(j, path, "lifetime", d.lifetime);
    r.Optional(j, path, "halo", d.halo);
    r.Optional(j, path, "layers", d.layers);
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
    r.Only(j, path, {"particles", "light", "lifetime", "layers", "flash", "scorchSize", "shake"});
    r.Optional(j, path, "particles", d.particles);
    r.Optional(j, path, "light", d.light);
    r.Optional(j, path, "lifetime", d.lifetime);
    r.Optional(j, path, "layers", d.layers);
    r.Optional(j, path, "flash", d.flash);
    r.Optional(j, path, "scorchSize", d.scorchSize);
    r.Optional(j, path, "shake", d.shake);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, EffectMaterialDef& d) {
    r.Only(j, path, {"name", "color", "blend", "texture", "doubleSided"});
    r.Get(j, path, "name", d.name);
    r.Optional(j, path, "color", d.color);
    // Again the list position becomes the enum value, so a new BlendMode has to be added at the
    // matching place. An absent key leaves the additive default.
    if (auto it = j.find("blend"); it != j.end())
        d.blend = static_cast<BlendMode>(
            r.Choice(*it, DataReader::Join(path, "blend"), {"Opaque", "Transparent", "Additive"}));
    r.Optional(j, path, "texture", d.texture);
    // An empty name means no texture and skips the lookup. The names in the message are a separate
    // copy of what EffectTextureNamed accepts, so a new texture must be added to the text by hand.
    if (!d.texture.empty() && !EffectTextureNamed(d.texture))
        r.Fail(DataReader::Join(path, "texture"),
               "expected one of \"Glow\", \"Halo\", \"Smoke\", \"Chunk\", \"Scorch\", \"Shimmer\", got \"" +
                   d.texture + "\"");
    r.Optional(j, path, "doubleSided", d.doubleSided);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, HaloDef& d) {
    r.Only(j, path, {"material", "size", "position"});
    r.Get(j, path, "material", d.material);
    r.Get(j, path, "size", d.size);
    r.Optional(j, path, "position", d.position);
    // Zero is accepted because AddHalo reads it as no halo.
    r.Range(DataReader::Join(path, "size"), d.size, 0, 50);
}

// The time is required although it has a default: that default is 0, which AddFlash treats as no
// flash, so a flash block without a time would otherwise do nothing without a word.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, FlashDef& d) {
    r.Only(j, path, {"time", "intensity", "color", "range"});
    r.Get(j, path, "time", d.time);
    r.Optional(j, path, "intensity", d.intensity);
    r.Optional(j, path, "color", d.color);
    r.Optional(j, path, "range", d.range);
    r.Range(DataReader::Join(path, "time"), d.time, 0, 10);
}

// Strength is required for the same reason as a flash's time: its default of 0 makes AddShake add
// nothing.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, ShakeDef& d) {
    r.Only(j, path, {"strength", "radius"});
    r.Get(j, path, "strength", d.strength);
    r.Optional(j, path, "radius", d.radius);
    r.Range(DataReader::Join(path, "strength"), d.strength, 0, 1);
    r.Range(DataReader::Join(path, "radius"), d.radius, 0.1f, 500);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, CameraShakeDef& d) {
    r.Only(j, path, {"maxOffset", "maxRoll", "frequency", "decay", "hitPerDamage", "hitMax"});
    r.Optional(j, path, "hitPerDamage", d.hitPerDamage);
    r.Optional(j, path, "hitMax", d.hitMax);
    r.Range(DataReader::Join(path, "hitMax"), d.hitMax, 0, 1);
    r.Optional(j, path, "maxOffset", d.maxOffset);
    r.Optional(j, path, "maxRoll", d.maxRoll);
    r.Optional(j, path, "frequency", d.frequency);
    r.Optional(j, path, "decay", d.decay);
    r.Range(DataReader::Join(path, "maxOffset"), d.maxOffset, 0, 5);
    // The lower limit is above zero, so a file cannot switch the decay off.
    r.Range(DataReader::Join(path, "decay"), d.decay, 0.01f, 100);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, ScorchDef& d) {
    r.Only(j, path, {"count", "lifetime", "fadeTime", "material", "groundLayers", "reach"});
    r.Optional(j, path, "count", d.count);
    r.Optional(j, path, "lifetime", d.lifetime);
    r.Optional(j, path, "fadeTime", d.fadeTime);
    r.Optional(j, path, "material", d.material);
    r.Optional(j, path, "groundLayers", d.groundLayers);
    r.Optional(j, path, "reach", d.reach);
    r.Range(DataReader::Join(path, "count"), static_cast<float>(d.count), 1, 256);
    // The upper limit is the lifetime just read, so this check has to follow both reads. It also
    // ties the defaults together: a file that sets a lifetime of 3 and leaves fadeTime at its
    // default of 4 fails, and must shorten the fade as well.
    r.Range(DataReader::Join(path, "fadeTime"), d.fadeTime, 0.01f, d.lifetime);
}

// The kind is required because Impact() finds entries by it; left out, the entry would pass for a
// BigBulletImpact, the default.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, ImpactLookDef& d) {
    r.Only(j, path, {"kind", "layers", "flash", "halo", "scorchSize", "shake"});
    r.Get(j, path, "kind", d.kind);
    r.Optional(j, path, "layers", d.layers);
    r.Optional(j, path, "flash", d.flash);
    r.Optional(j, path, "halo", d.halo);
    r.Optional(j, path, "scorchSize", d.scorchSize);
    r.Optional(j, path, "shake", d.shake);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, ProjectileLookDef& d) {
    r.Only(j, path, {"kind", "halo"});
    r.Get(j, path, "kind", d.kind);
    r.Optional(j, path, "halo", d.halo);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, ShimmerDef& d) {
    r.Only(j, path, {"material", "radius", "speed"});
    r.Get(j, path, "material", d.material);
    r.Optional(j, path, "radius", d.radius);
    r.Optional(j, path, "speed", d.speed);
}

// A linear search where the first entry of a kind wins, so a later duplicate is never returned.
// Null means the file says nothing about this kind. The pointer leads into the impacts vector and
// is good only while this definition lives and the vector is unchanged.
const ImpactLookDef* EffectContentDef::Impact(ProjectileEffectsOnHit kind) const {
    for (const ImpactLookDef& d : impacts)
        if (d.kind == kind) return &d;
    return nullptr;
}

// Same rules as Impact(): the first match wins, null means no entry, and the pointer belongs to
// the projectiles vector.
const ProjectileLookDef* EffectContentDef::Projectile(ProjectileType kind) const {
    for (const ProjectileLookDef& d : projectiles)
        if (d.kind == kind) return &d;
    return nullptr;
}

// Reads all sections before checking any names, so the order of keys in the file does not matter.
// The paths in the checks are written from the root and ignore `path`, which fits the empty path
// LoadEffectContentDef passes.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, EffectContentDef& d) {
    r.Only(j, path,
           {"materials", "effectMaterials", "muzzleFlash", "tracer", "airStrikePlane", "explosion",
            "cameraShake", "scorch", "impacts", "projectiles", "beamShimmer", "beamHalo"});
    r.Optional(j, path, "materials", d.materials);
    r.Optional(j, path, "effectMaterials", d.effectMaterials);
    r.Optional(j, path, "muzzleFlash", d.muzzleFlash);
    r.Optional(j, path, "tracer", d.tracer);
    r.Optional(j, path, "airStrikePlane", d.airStrikePlane);
    r.Optional(j, path, "explosion", d.explosion);
    r.Optional(j, path, "cameraShake", d.cameraShake);
    r.Optional(j, path, "scorch", d.scorch);
    r.Optional(j, path, "impacts", d.impacts);
    r.Optional(j, path, "projectiles", d.projectiles);
    r.Optional(j, path, "beamShimmer", d.beamShimmer);
    r.Optional(j, path, "beamHalo", d.beamHalo);
    // Parts are compared with `materials` alone, before the combined list exists, so a model part
    // that names an effect material is refused.
    CheckPartMaterials(r, "muzzleFlash.parts", d.muzzleFlash.parts, d.materials);
    CheckPartMaterials(r, "airStrikePlane.parts", d.airStrikePlane.parts, d.materials);
    // Every name an effect uses must be one of the file's materials, found at load rather than in play.
    std::vector<MaterialDef> all = d.materials;
    // Puts both kinds of material in one local list for the checks below. They compare nothing but
    // the name, so the remaining values just fill the struct.
    for (const EffectMaterialDef& m : d.effectMaterials)
        all.push_back({m.name, m.color, m.blend, 0, true, {}});
    // The tracer's one material is wrapped as a single part to reuse the part check. Unlike the
    // check below, this one does not let an empty name through unless a material has an empty
    // name, and the default "Tracer" must be defined by the file unless it names another.
    CheckPartMaterials(r, "tracer", {{"material", PrimitiveType::Box, d.tracer.material, {}, {}, {}}}, all);
    // An empty name passes, since these materials are optional. A default counts as a use, though:
    // ScorchDef starts with "Scorch", so a file that neither defines that material nor sets
    // another name fails even if no effect leaves a mark.
    auto check = [&](const std::string& at, const std::string& name) {
        if (name.empty()) return;
        for (const MaterialDef& m : all)
            if (m.name == name) return;
        r.Fail(DataReader::Join(at, "material"),
               "expected the name of one of the file's materials, got \"" + name + "\"");
    };
    // Puts the layer's index into the path, so the failure points at one entry of the list.
    auto checkLayers = [&](const std::string& at, const std::vector<ParticleDef>& layers) {
        for (size_t i = 0; i < layers.size(); ++i)
            check(DataReader::Index(at, i), layers[i].material);
    };
    checkLayers("muzzleFlash.layers", d.muzzleFlash.layers);
    check("muzzleFlash.halo", d.muzzleFlash.halo.material);
    checkLayers("explosion.layers", d.explosion.layers);
    check("scorch", d.scorch.material);
    check("beamShimmer", d.beamShimmer.material);
    check("beamHalo", d.beamHalo.material);
    // Impact entries carry both layers and a halo, so each is checked under its own index;
    // projectile entries, checked next, have just a halo.
    for (size_t i = 0; i < d.impacts.size(); ++i) {
        const std::string at = DataReader::Index("impacts", i);
        checkLayers(DataReader::Join(at, "layers"), d.impacts[i].layers);
        check(DataReader::Join(at, "halo"), d.impacts[i].halo.material);
    }
    for (size_t i = 0; i < d.projectiles.size(); ++i)
        check(DataReader::Join(DataReader::Index("projectiles", i), "halo"), d.projectiles[i].halo.material);
}

// Compares exact names, part by part. An empty parts list passes, while an empty material name is
// looked up like any other and fails unless a material has that name.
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

// Reading starts from a default-constructed definition, so sections the file leaves out keep their
// initialisers, and those defaults go through the same name checks.
EffectContentDef LoadEffectContentDef() {
    const std::string file = ContentFolder::File("effects.json");
    EffectContentDef def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

// Copies the definition into a new emitter. Ranges are stored as Vec2, with x as the minimum and y
// as the maximum: a startSize of [1, 3] becomes startSizeMin 1 and startSizeMax 3. Nothing checks
// that the minimum is the smaller one.
ParticleSystem& AddParticles(GameObject& target, const ParticleDef& def) {
    GameObject& object = def.name.empty() ? target : target.CreateChild(def.name);
    auto* p = object.AddComponent<ParticleSystem>();
    // With no name the component keeps the material it was created with. A name is looked up at
    // once, so the effect materials have to be made before emitters are built.
    if (!def.material.empty()) p->material = FindMaterial(def.material);
    p->gravityModifier = def.gravity;
    p->startRotationMin = def.startRotation.x;
    p->startRotationMax = def.startRotation.y;
    p->startDelay = def.startDelay;
    p->maxParticles = def.maxParticles;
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
    // Comes after the fields are set, so that it works with this definition's values, such as
    // maxParticles, and not the component's defaults.
    p->Reserve();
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

namespace bulwark {

namespace {
// A function-local static is created on first use, so it is ready even if other static
// initialisers call in. It hands out a writable reference, which stays private to this source;
// other code goes through the getter and setter below.
std::shared_ptr<const EffectContentDef>& Looks() {
    static std::shared_ptr<const EffectContentDef> looks;
    return looks;
}
}  // namespace

// Returns a reference to the holder itself, so it shows whatever was set last. Copy the shared_ptr
// to keep one definition alive across a later SetEffectLooks.
const std::shared_ptr<const EffectContentDef>& EffectLooks() {
    return Looks();
}

// Replaces the shared definition; the old one lives on for as long as someone holds a copy of its
// pointer. Templates already built are not touched.
void SetEffectLooks(std::shared_ptr<const EffectContentDef> looks) {
    Looks() = std::move(looks);
}

// Registers materials under the file's names, which is how FindMaterial reaches them later. Run it
// before building anything that uses those names.
void MakeEffectMaterials(const EffectContentDef& def) {
    for (const EffectMaterialDef& m : def.effectMaterials) {
        auto material = Material::CreateRegistered(m.name, m.color, m.blend);
        material->unlit = true;
        material->doubleSided = m.doubleSided;
        // If the name matches no texture, mainTexture is left as the material was created.
        if (const auto kind = EffectTextureNamed(m.texture)) material->mainTexture = EffectTextureOf(*kind);
    }
}

void AddParticleLayers(GameObject& object, const std::vector<ParticleDef>& layers) {
    for (const ParticleDef& layer : layers)
        AddParticles(object, layer);
}

// The template is tested before the child is made, so a missing one leaves no empty "Flash" object
// behind. The child is hidden last, once the template has finished building it.
void AddSharedMuzzleFlash(GameObject& muzzle) {
    const Template* t = Resources::LoadTemplate("Suits/MuzzleFlash");
    if (!t || !t->valid()) return;
    GameObject& flash = muzzle.CreateChild("Flash");
    t->build(flash);
    flash.SetActive(false);
}

// The glow is a child of its own, so turning it to the camera and scaling it leave the parent
// alone. Position and scale are local: a size of 0.5 scales the quad by 0.5 relative to the
// object.
void AddHalo(GameObject& object, const HaloDef& halo) {
    if (halo.size <= 0) return;
    GameObject& glow = object.CreateChild("Halo");
    glow.transform().SetLocalPosition(halo.position);
    glow.transform().SetLocalScale(Vec3::One() * halo.size);
    glow.AddComponent<MeshRenderer>(PrimitiveType::Quad, FindMaterial(halo.material));
    glow.AddComponent<Billboard>();
}

// The light sits on a child, which keeps it apart from a light the effect itself may carry, such
// as the explosion's. Intensity goes to both the light and the LightFlash that drives it, so the
// two start out equal.
void AddFlash(GameObject& object, const FlashDef& flash) {
    if (flash.time <= 0) return;
    GameObject& at = object.CreateChild("Flare");
    AddLight(at, {LightType::Point, flash.color, flash.intensity, flash.range, false});
    auto* f = at.AddComponent<LightFlash>();
    f->intensity = flash.intensity;
    f->time = flash.time;
}

void AddShake(GameObject& object, const ShakeDef& shake) {
    if (shake.strength <= 0) return;
    auto* s = object.AddComponent<CameraShakeSource>();
    s->strength = shake.strength;
    s->radius = shake.radius;
}

namespace {
// Builds a bit mask with one bit per named layer: layers 0 and 3 give 1 | 8 = 9. A name with no
// layer is skipped without an error, and an empty list gives 0. Naming a layer twice changes
// nothing.
int GroundMask(const std::vector<std::string>& names) {
    int mask = 0;
    for (const std::string& name : names)
        if (const int layer = LayerMask::NameToLayer(name); layer >= 0) mask |= 1 << layer;
    return mask;
}

// Only the size differs between effects; count, lifetime, fade, reach, material and layers come
// from the file's one scorch section, so all marks share the same settings. A size of 0 adds no
// component, and the material is then not looked up.
void AddScorch(GameObject& object, const EffectContentDef& def, float size) {
    if (size <= 0) return;
    auto* s = object.AddComponent<ScorchMark>();
    s->size = size;
    s->count = def.scorch.count;
    s->lifetime = def.scorch.lifetime;
    s->fadeTime = def.scorch.fadeTime;
    s->reach = def.scorch.reach;
    s->material = FindMaterial(def.scorch.material);
    s->groundLayers = GroundMask(def.scorch.groundLayers);
}
}  // namespace

// A kind without an entry is left with just its own burst. Within an entry, pieces left at their
// defaults add nothing, so a file may give a single layer or a flash alone.
void DecorateImpact(GameObject& root, const EffectContentDef& def, ProjectileEffectsOnHit kind) {
    const ImpactLookDef* look = def.Impact(kind);
    if (!look) return;
    AddParticleLayers(root, look->layers);
    AddFlash(root, look->flash);
    AddHalo(root, look->halo);
    AddScorch(root, def, look->scorchSize);
    AddShake(root, look->shake);
}

// Works like DecorateImpact but from the explosion section, which has no kind to look up and no
// halo.
void DecorateExplosion(GameObject& root, const EffectContentDef& def) {
    AddParticleLayers(root, def.explosion.layers);
    AddFlash(root, def.explosion.flash);
    AddScorch(root, def, def.explosion.scorchSize);
    AddShake(root, def.explosion.shake);
}

void DecorateProjectile(GameObject& root, const EffectContentDef& def, ProjectileType kind) {
    if (const ProjectileLookDef* look = def.Projectile(kind)) AddHalo(root, look->halo);
}

// Copies the motion settings alone. hitPerDamage and hitMax stay in the definition, so code that
// turns damage into shake has to take them from there.
void AddCameraShake(GameObject& camera, const CameraShakeDef& def) {
    auto* shake = camera.AddComponent<CameraShake>();
    shake->maxOffset = def.maxOffset;
    shake->maxRoll = def.maxRoll;
    shake->frequency = def.frequency;
    shake->decay = def.decay;
}

}  // namespace bulwark
