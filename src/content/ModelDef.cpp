/*
 * Reads materials, surfaces and parts from JSON into plain definitions, and builds registered
 * materials and child objects from them. The two halves meet by name: a part stores only its
 * material's name, which is looked up when the part is built, so the material has to be made
 * first.
 */
#include "content/ModelDef.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace bulwark {

// The chosen name's place in the list becomes the enum value, so the list must keep the order of
// `PrimitiveType`: "Capsule" is third and gives 2.
void ReadShape(const DataReader& r, const DataReader::Json& j, const std::string& path, PrimitiveType& out) {
    out = static_cast<PrimitiveType>(
        r.Choice(j, path, {"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "Wedge", "BevelBox"}));
}

// Shared by the surface and material readers so that both accept the same keys. A key added here
// must also be read in `ReadSurfaceKeys`, or it would be accepted and ignored.
const std::vector<const char*>& SurfaceKeys() {
    static const std::vector<const char*> keys = {"specular", "shininess", "reflectivity", "detail",
                                                  "detailStrength"};
    return keys;
}

// Does not reject unknown keys, because the object may hold a material's keys too; the caller does
// that. The checks below run on the final values, whether read or left at their defaults.
void ReadSurfaceKeys(const DataReader& r, const DataReader::Json& j, const std::string& path, SurfaceDef& d) {
    r.Optional(j, path, "specular", d.specular);
    r.Optional(j, path, "shininess", d.shininess);
    r.Optional(j, path, "reflectivity", d.reflectivity);
    // As with shapes, the order of these names must match the enum.
    if (auto it = j.find("detail"); it != j.end())
        d.detail = static_cast<SurfaceDetail>(
            r.Choice(*it, DataReader::Join(path, "detail"), {"None", "Panels", "Ground"}));
    r.Optional(j, path, "detailStrength", d.detailStrength);
    if (d.specular < 0) r.Fail(DataReader::Join(path, "specular"), "expected a value >= 0");
    if (d.shininess < 1) r.Fail(DataReader::Join(path, "shininess"), "expected a value >= 1");
    if (d.reflectivity < 0 || d.reflectivity > 1)
        r.Fail(DataReader::Join(path, "reflectivity"), "expected a value from 0 to 1");
    if (d.detailStrength < 0 || d.detailStrength > 1)
        r.Fail(DataReader::Join(path, "detailStrength"), "expected a value from 0 to 1");
}

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, SurfaceDef& d) {
    r.Only(j, path, SurfaceKeys());
    ReadSurfaceKeys(r, j, path, d);
}

// Overwrites all five values, so a key left out of the definition puts the default back on a
// reused material.
void ApplySurface(Material& m, const SurfaceDef& s) {
    m.specular = s.specular;
    m.shininess = s.shininess;
    m.reflectivity = s.reflectivity;
    m.detail = s.detail;
    m.detailStrength = s.detailStrength;
}

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, MaterialDef& d) {
    std::vector<const char*> keys = {"name", "color", "blend", "emission", "unlit"};
    // The surface keys sit directly beside the material's own, so the allowed list is the two
    // joined.
    keys.insert(keys.end(), SurfaceKeys().begin(), SurfaceKeys().end());
    r.Only(j, path, keys);
    ReadSurfaceKeys(r, j, path, d.surface);
    r.Get(j, path, "name", d.name);
    r.Optional(j, path, "color", d.color);
    if (auto it = j.find("blend"); it != j.end())
        d.blend = static_cast<BlendMode>(
            r.Choice(*it, DataReader::Join(path, "blend"), {"Opaque", "Transparent", "Additive"}));
    r.Optional(j, path, "emission", d.emission);
    r.Optional(j, path, "unlit", d.unlit);
}

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, PartDef& d) {
    r.Only(j, path, {"name", "shape", "material", "position", "scale", "euler"});
    r.Get(j, path, "name", d.name);
    if (auto it = j.find("shape"); it != j.end()) ReadShape(r, *it, DataReader::Join(path, "shape"), d.shape);
    r.Get(j, path, "material", d.material);
    r.Optional(j, path, "position", d.position);
    r.Optional(j, path, "scale", d.scale);
    r.Optional(j, path, "euler", d.euler);
}

// A material already registered under the name is changed in place, so objects that share it take
// on the new look. Colour and blend are set again below for that case.
std::shared_ptr<Material> MakeMaterial(const MaterialDef& def) {
    std::shared_ptr<Material> m = Material::Find(def.name);
    if (!m) m = Material::CreateRegistered(def.name, def.color, def.blend);
    m->color = def.color;
    m->blend = def.blend;
    // The glow is the colour scaled: 0.5 on a red of 0.8 adds 0.4. Zero or less gives black, which
    // is no glow.
    m->emission = def.emission > 0 ? def.color * def.emission : Color::Black();
    m->unlit = def.unlit;
    ApplySurface(*m, def.surface);
    return m;
}

std::shared_ptr<Material> FindMaterial(const std::string& name) {
    return Material::Find(name);
}

GameObject& BuildPart(GameObject& parent, const PartDef& part) {
    GameObject& o = BuildPivot(parent, part.name, part.position, part.euler);
    o.transform().SetLocalScale(part.scale);
    o.AddComponent<MeshRenderer>(part.shape, FindMaterial(part.material));
    return o;
}

// The parts become siblings, so one part's scale does not affect another.
void BuildParts(GameObject& parent, const std::vector<PartDef>& parts) {
    for (const PartDef& part : parts)
        BuildPart(parent, part);
}

// Leaves the scale alone, so whatever is mounted here is moved and turned but not stretched.
GameObject& BuildPivot(GameObject& parent, const std::string& name, Vec3 position, Vec3 euler) {
    GameObject& o = parent.CreateChild(name);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalEulerAngles(euler);
    return o;
}

}  // namespace bulwark
