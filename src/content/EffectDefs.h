#pragma once
// The look of short-lived effects as data: particle emitters, point lights, and the suit's effect
// templates ("Suits/MuzzleFlash", "Suits/Tracer", "Suits/AirStrikePlane", "Suits/Explosion") read
// from content/effects.json. Member initialisers are the defaults; a file states what differs.

#include <string>
#include <vector>

#include "content/ModelDef.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"

namespace bulwark {

class GameObject;

// An emitter; unset fields keep the engine's defaults.
struct ParticleDef {
    bool loop = true;
    float duration = 1.0f;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;
    float shapeRadius = 0.1f;
    Vec2 startLifetime{1, 1};  // [min, max]
    Vec2 startSpeed{5, 5};
    Vec2 startSize{1, 1};
    Color startColor = Color::White();
    Color colorOverLifetimeEnd = Color::White();
    float sizeOverLifetimeEnd = 1.0f;
    float drag = 0;
};

struct LightDef {
    LightType type = LightType::Point;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;
    bool shadows = false;  // directional: casts the scene's shadow
};

struct MuzzleFlashDef {
    std::vector<PartDef> parts;
    LightDef light;
    float lifetime = 0.05f;
};

struct TracerDef {
    Vec2 width{0.05f, 0.02f};  // [start, end]
    Color startColor = Color::White();
    Color endColor = Color::White();
    std::string material = "Tracer";
    float visibleTime = 0.08f;
};

struct AirStrikePlaneDef {
    std::vector<PartDef> parts;
    float speed = 45.0f;
    float lifetime = 5.0f;
};

struct ExplosionDef {
    ParticleDef particles;
    LightDef light;
    float lifetime = 3.0f;
};

struct EffectContentDef {
    std::vector<MaterialDef> materials;
    MuzzleFlashDef muzzleFlash;
    TracerDef tracer;
    AirStrikePlaneDef airStrikePlane;
    ExplosionDef explosion;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, ParticleBurst& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, ParticleDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, LightDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, MuzzleFlashDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, TracerDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                AirStrikePlaneDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, ExplosionDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, EffectContentDef& d);

// Fails unless every part names one of `materials` (a broken reference is found at load, not in play).
void CheckPartMaterials(const DataReader& r, const std::string& path, const std::vector<PartDef>& parts,
                        const std::vector<MaterialDef>& materials);

// Reads "effects.json" from the content folder in use; throws ConfigError.
EffectContentDef LoadEffectContentDef();

ParticleSystem& AddParticles(GameObject& object, const ParticleDef& def);
Light& AddLight(GameObject& object, const LightDef& def);

}  // namespace bulwark
