#pragma once
// The look of short-lived effects as data: particle emitters, point lights, and the suit's effect
// templates ("Suits/MuzzleFlash", "Suits/Tracer", "Suits/AirStrikePlane", "Suits/Explosion") read
// from content/effects.json. Member initialisers are the defaults; a file states what differs.

#include <memory>
#include <string>
#include <vector>

#include "content/ModelDef.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "shell/GameEnums.h"

namespace bulwark {

class GameObject;

// An emitter; unset fields keep the engine's defaults.
struct ParticleDef {
    std::string name;      // a layer's child object (impact layers); empty: on the object itself
    std::string material;  // one of the file's effect materials; empty: the soft additive spot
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
    float gravity = 0;         // times 9.81 down
    Vec2 startRotation{0, 0};  // degrees
    float startDelay = 0;
    int maxParticles = 1000;
};

// A material of an effect: its colour, how it blends and one of the procedural effect textures
// ("Glow", "Halo", "Smoke", "Chunk", "Scorch", "Shimmer"; empty: none). Always unlit.
struct EffectMaterialDef {
    std::string name;
    Color color = Color::White();
    BlendMode blend = BlendMode::Additive;
    std::string texture;
    bool doubleSided = true;
};

// A soft round glow that faces the camera, `size` metres across.
struct HaloDef {
    std::string material;
    float size = 0;  // 0: none
    Vec3 position{};
};

// A light that flares when its effect shows and fades over `time`.
struct FlashDef {
    float time = 0;  // 0: no flash
    float intensity = 3;
    Color color{1, 0.7f, 0.4f, 1};
    float range = 8;
};

// Trauma given to the camera when the effect shows (0: none), less with distance, none past `radius`.
struct ShakeDef {
    float strength = 0;
    float radius = 20;
};

struct CameraShakeDef {
    float maxOffset = 0.35f;
    float maxRoll = 1.5f;
    float frequency = 16.0f;
    float decay = 1.6f;
    // A hit on the suit: trauma per point of damage, at most `hitMax`.
    float hitPerDamage = 0;
    float hitMax = 0;
};

// The scorch marks blasts leave on the ground: one pool of `count` marks for the scene.
struct ScorchDef {
    int count = 16;
    float lifetime = 10.0f;
    float fadeTime = 4.0f;
    std::string material = "Scorch";
    std::vector<std::string> groundLayers{"Ground", "Default"};
    float reach = 2.0f;  // how far below the blast the ground may be
};

// How one hit or death effect kind looks beyond its own burst: more layers (flash, fire, smoke,
// debris), a light flash, a halo, a scorch mark of `scorchSize` metres and a camera shake.
struct ImpactLookDef {
    ProjectileEffectsOnHit kind = ProjectileEffectsOnHit::BigBulletImpact;
    std::vector<ParticleDef> layers;
    FlashDef flash;
    HaloDef halo;
    float scorchSize = 0;  // 0: leaves no mark
    ShakeDef shake;
};

// A glow round a projectile kind in flight.
struct ProjectileLookDef {
    ProjectileType kind = ProjectileType::SmallBullet;
    HaloDef halo;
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
    HaloDef halo;
    std::vector<ParticleDef> layers;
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
    std::vector<ParticleDef> layers;
    FlashDef flash;
    float scorchSize = 0;
    ShakeDef shake;
};

// The beam's heat shimmer: a sleeve round the beam whose streaks scroll along it.
struct ShimmerDef {
    std::string material;  // empty: none
    float radius = 0.3f;
    float speed = 24.0f;  // texture rows a second
};

struct EffectContentDef {
    std::vector<MaterialDef> materials;
    std::vector<EffectMaterialDef> effectMaterials;
    MuzzleFlashDef muzzleFlash;
    TracerDef tracer;
    AirStrikePlaneDef airStrikePlane;
    ExplosionDef explosion;
    CameraShakeDef cameraShake;
    ScorchDef scorch;
    std::vector<ImpactLookDef> impacts;
    std::vector<ProjectileLookDef> projectiles;
    ShimmerDef beamShimmer;
    HaloDef beamHalo;

    const ImpactLookDef* Impact(ProjectileEffectsOnHit kind) const;
    const ProjectileLookDef* Projectile(ProjectileType kind) const;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, ParticleBurst& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, ParticleDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, LightDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, MuzzleFlashDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, TracerDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                AirStrikePlaneDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, ExplosionDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                EffectMaterialDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HaloDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, FlashDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, ShakeDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, CameraShakeDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, ScorchDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, ImpactLookDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                ProjectileLookDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, ShimmerDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, EffectContentDef& d);

// Fails unless every part names one of `materials` (a broken reference is found at load, not in play).
void CheckPartMaterials(const DataReader& r, const std::string& path, const std::vector<PartDef>& parts,
                        const std::vector<MaterialDef>& materials);

// Reads "effects.json" from the content folder in use; throws ConfigError.
EffectContentDef LoadEffectContentDef();

// The effects the templates decorate themselves with when they are built: set when the suit content
// registers (null until then: templates keep their plain look).
const std::shared_ptr<const EffectContentDef>& EffectLooks();
void SetEffectLooks(std::shared_ptr<const EffectContentDef> looks);

// Makes the file's effect materials (registered by name, so particles and parts find them).
void MakeEffectMaterials(const EffectContentDef& def);

// The emitter on `object`, or on a child named after the layer when it has a name.
ParticleSystem& AddParticles(GameObject& object, const ParticleDef& def);
Light& AddLight(GameObject& object, const LightDef& def);
// Each of `layers` as an emitter (AddParticles).
void AddParticleLayers(GameObject& object, const std::vector<ParticleDef>& layers);
// A camera-facing glow child; nothing when the halo has no size.
void AddHalo(GameObject& object, const HaloDef& halo);
// A point light that flares each time the object shows; nothing when the flash has no time.
void AddFlash(GameObject& object, const FlashDef& flash);
void AddShake(GameObject& object, const ShakeDef& shake);
// The suit's muzzle flash ("Suits/MuzzleFlash") under `muzzle` as its child "Flash", hidden until a shot
// shows it again (it hides itself after its lifetime); nothing when the template is not registered.
void AddSharedMuzzleFlash(GameObject& muzzle);
// What a hit effect of that kind adds to its own burst (layers, flash, halo, scorch, shake).
void DecorateImpact(GameObject& root, const EffectContentDef& def, ProjectileEffectsOnHit kind);
// The suit's explosion beyond its own burst and light.
void DecorateExplosion(GameObject& root, const EffectContentDef& def);
// A projectile kind's glow in flight.
void DecorateProjectile(GameObject& root, const EffectContentDef& def, ProjectileType kind);
// The main camera's shake (add it after the camera's rig, so it moves the camera after the rig).
void AddCameraShake(GameObject& camera, const CameraShakeDef& def);

}  // namespace bulwark
