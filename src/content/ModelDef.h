#pragma once
// Primitive models as data: materials by name and colour, and a model as a list of parts (one
// primitive each) placed under a parent. Every template with a look uses these, so a designer changes
// a model's parts and colours in its content file.
//
//   "materials": [{"name": "Dummy Paint", "color": [0.85, 0.55, 0.15]}]
//   "parts": [{"name": "Torso", "shape": "Box", "material": "Dummy Paint",
//              "position": [0, 1, 0], "scale": [0.9, 1, 0.5]}]

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "shell/DataReader.h"

namespace bulwark {

class GameObject;

// How a lit surface answers the light beyond its colour (see Material).
//   {"specular": 0.6, "shininess": 48, "reflectivity": 0.3, "detail": "Panels", "detailStrength": 0.8}
struct SurfaceDef {
    float specular = 0;
    float shininess = 32;
    float reflectivity = 0;
    SurfaceDetail detail = SurfaceDetail::None;
    float detailStrength = 1;
};

struct MaterialDef {
    std::string name;
    Color color = Color::White();
    BlendMode blend = BlendMode::Opaque;
    // Glow added after lighting, as a fraction of the colour (0: none).
    float emission = 0;
    // Drawn without lighting (flashes and flames).
    bool unlit = false;
    SurfaceDef surface{};
};

struct PartDef {
    std::string name;
    PrimitiveType shape = PrimitiveType::Box;
    std::string material;  // a MaterialDef's name
    Vec3 position{};
    Vec3 scale = Vec3::One();
    Vec3 euler{};
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, MaterialDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, PartDef& d);
void ReadShape(const DataReader& r, const DataReader::Json& j, const std::string& path, PrimitiveType& out);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, SurfaceDef& d);
// The surface keys of an object that also holds other keys (a material's), read in place.
void ReadSurfaceKeys(const DataReader& r, const DataReader::Json& j, const std::string& path, SurfaceDef& d);
// The surface keys, for a reader's list of allowed keys.
const std::vector<const char*>& SurfaceKeys();
// Puts a surface's values on a material.
void ApplySurface(Material& m, const SurfaceDef& surface);

// The registered material of that name, made (or brought up to date) from the definition.
std::shared_ptr<Material> MakeMaterial(const MaterialDef& def);
// A registered material by name, or null.
std::shared_ptr<Material> FindMaterial(const std::string& name);

// One part: a child of `parent` with a mesh renderer of the part's shape and material.
GameObject& BuildPart(GameObject& parent, const PartDef& part);
// Every part in order, each under `parent`.
void BuildParts(GameObject& parent, const std::vector<PartDef>& parts);

// A child transform only (a pivot or a mount point) at `position`, turned by `euler`.
GameObject& BuildPivot(GameObject& parent, const std::string& name, Vec3 position, Vec3 euler = {});

}  // namespace bulwark
