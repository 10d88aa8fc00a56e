#include "content/ProjectileContent.h"

#include <vector>

#include "content/EnemyContent.h"
#include "content/ShellContent.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/storage/Resources.h"
#include "projectiles/BigBullet.h"
#include "projectiles/BigSmartRocket.h"
#include "projectiles/DestroyParticle.h"
#include "projectiles/EffectProperty.h"
#include "projectiles/MinigunBullet.h"
#include "projectiles/PlayerBullet.h"
#include "projectiles/PoolingController.h"
#include "projectiles/SecondaryBullet.h"
#include "projectiles/SmallBullet.h"
#include "projectiles/SmallGrenade.h"
#include "projectiles/SmallRocket.h"
#include "projectiles/SniperBullet.h"

namespace bulwark {

namespace {

// How a shot sits in the physics world. Straight shots and rockets are small trigger spheres moved by
// their own flight (the physics world treats a moved collider as kinematic); grenades are solid balls
// on a dynamic body so they fall and land.
enum class Build { Straight, Minigun, Player, Sniper, Secondary, Heavy, Rocket, SmartRocket, Grenade };

struct ProjectileDesign {
    std::string name;  // template name (the pool's growth log line starts with it)
    ProjectileType kind = ProjectileType::SmallBullet;
    Build build = Build::Straight;
    std::string_view sideTag;
    std::string_view layer;
    float speed = 80;
    float damage = 80;
    ProjectileEffectsOnHit effect = ProjectileEffectsOnHit::BigBulletImpact;
    bool playerBullet = false;
    float diameter = 0.3f;
    Color color = Color::White();
    float lifetime = 0;  // > 0: returns itself after this long (flames burn out)
};

// Designer values.
const std::vector<ProjectileDesign>& ProjectileDesigns() {
    using T = ProjectileType;
    using E = ProjectileEffectsOnHit;
    static const std::vector<ProjectileDesign> designs = {
        {"SmallBullet",
         T::SmallBullet,
         Build::Straight,
         "Projectile",
         "BulletEnemy",
         40,
         10,
         E::BigBulletImpact,
         false,
         0.25f,
         {1, 0.55f, 0.1f}},
        {"MinigunBullet",
         T::minigunBullet,
         Build::Minigun,
         "ProjectilePlayer",
         "Projectile",
         90,
         8,
         E::MiniGunImpact,
         true,
         0.15f,
         {1, 0.9f, 0.4f}},
        {"BigBullet",
         T::BigBullet,
         Build::Heavy,
         "Projectile",
         "BulletEnemy",
         30,
         25,
         E::BigBulletImpact,
         false,
         0.5f,
         {1, 0.35f, 0.1f}},
        {"SmallRocket",
         T::SmallRocket,
         Build::Rocket,
         "Projectile",
         "BulletEnemy",
         0,
         30,
         E::RocketImpact,
         false,
         0.35f,
         {0.8f, 0.8f, 0.8f}},
        {"BigSmartRocket",
         T::BigSmartRocket,
         Build::SmartRocket,
         "ProjectilePlayer",
         "Bullet",
         0,
         200,
         E::RocketImpact,
         true,
         0.6f,
         {0.9f, 0.9f, 1}},
        {"PlayerBullet",
         T::PlayerBullet,
         Build::Player,
         "ProjectilePlayer",
         "Projectile",
         120,
         20,
         E::PlayerBulletImpact,
         true,
         0.15f,
         {0.4f, 0.9f, 1}},
        {"SmallGrenade",
         T::SmallGrenade,
         Build::Grenade,
         "Projectile",
         "BulletEnemy",
         0,
         40,
         E::RocketImpact,
         false,
         0.4f,
         {0.3f, 0.4f, 0.2f}},
        {"NPCBullet",
         T::NPCBullet,
         Build::Straight,
         "ProjectileNPC",
         "Projectile",
         60,
         10,
         E::BigBulletImpact,
         false,
         0.2f,
         {0.5f, 1, 0.5f}},
        {"LaserBullet",
         T::LaserBullet,
         Build::Straight,
         "Projectile",
         "BulletEnemy",
         100,
         15,
         E::PlayerBulletImpact,
         false,
         0.2f,
         {1, 0.1f, 0.2f}},
        {"ShortBullet",
         T::ShortBullet,
         Build::Straight,
         "Projectile",
         "BulletEnemy",
         50,
         8,
         E::MiniGunImpact,
         false,
         0.2f,
         {1, 0.7f, 0.2f}},
        {"FriendlyRocket",
         T::FriendlyRocket,
         Build::Rocket,
         "ProjectileNPC",
         "Projectile",
         0,
         30,
         E::RocketImpact,
         false,
         0.35f,
         {0.6f, 0.9f, 0.6f}},
        {"Flame",
         T::Flame,
         Build::Straight,
         "Projectile",
         "BulletEnemy",
         15,
         5,
         E::MiniGunImpact,
         false,
         0.6f,
         {1, 0.45f, 0},
         0.6f},
        // The shoulder weapon's own shots (its framework pool makes them; their kind is not pooled here).
        {"SniperBullet",
         T::PlayerBullet,
         Build::Sniper,
         "ProjectilePlayer",
         "Projectile",
         0,
         60,
         E::PlayerBulletImpact,
         true,
         0.1f,
         {1, 1, 1}},
        {"SecondaryBullet",
         T::PlayerBullet,
         Build::Secondary,
         "ProjectilePlayer",
         "Projectile",
         0,
         15,
         E::PlayerBulletImpact,
         true,
         0.1f,
         {1, 1, 1}},
    };
    return designs;
}

struct RocketDesign {
    float minSpeed = 10, maxSpeed = 40, acceleration = 60, followTarget = 0.05f;
};
constexpr RocketDesign kRocket{};
constexpr float kGrenadeFuse = 2.0f;
constexpr float kGrenadeFollow = 0.5f;

struct EffectDesign {
    ProjectileEffectsOnHit kind;
    float seconds;  // until it returns itself
    int particles;
    float size;
    Color color;
    const char* sound;  // clip resource path
};
constexpr EffectDesign kEffects[] = {
    {ProjectileEffectsOnHit::BigBulletImpact, 0.6f, 14, 0.4f, {1, 0.6f, 0.2f}, "Sounds/Effects/Impact"},
    {ProjectileEffectsOnHit::RocketImpact, 1.2f, 30, 0.9f, {1, 0.4f, 0.1f}, "Sounds/Effects/Explosion"},
    {ProjectileEffectsOnHit::MiniGunImpact, 0.4f, 8, 0.25f, {1, 0.85f, 0.4f}, "Sounds/Effects/Impact"},
    {ProjectileEffectsOnHit::PlayerBulletImpact, 0.4f, 8, 0.25f, {0.4f, 0.9f, 1}, "Sounds/Effects/Impact"},
    {ProjectileEffectsOnHit::ScoreDeath, 1.5f, 40, 0.8f, {1, 0.9f, 0.3f}, "Sounds/Effects/SmallExplosion"},
};

constexpr float kShellLifetime = 2.0f;

std::shared_ptr<Material> ColourMaterial(const std::string& name, Color color, bool glow) {
    auto m = Material::Create(name, color);
    if (glow) m->emission = color * 0.6f;
    return m;
}

// The look sits on a child so the root keeps scale 1: collider sizes (the grenade's blast radius of 2)
// are then world units.
void AddModel(GameObject& root, PrimitiveType primitive, const std::shared_ptr<Material>& material,
              Vec3 scale) {
    GameObject& model = root.CreateChild("Model");
    model.transform().SetLocalScale(scale);
    model.AddComponent<MeshRenderer>(primitive, material);
}

GenericProjectile& AddProjectileComponent(GameObject& root, const ProjectileDesign& d) {
    switch (d.build) {
        case Build::Minigun:
            return *root.AddComponent<MinigunBullet>();
        case Build::Player:
            return *root.AddComponent<PlayerBullet>();
        case Build::Sniper:
            return *root.AddComponent<SniperBullet>();
        case Build::Secondary:
            return *root.AddComponent<SecondaryBullet>();
        case Build::Heavy:
            return *root.AddComponent<BigBullet>();
        case Build::Rocket: {
            auto* r = root.AddComponent<SmallRocket>();
            r->minSpeed = kRocket.minSpeed;
            r->maxSpeed = kRocket.maxSpeed;
            r->acceleration = kRocket.acceleration;
            r->followTarget = kRocket.followTarget;
            return *r;
        }
        case Build::SmartRocket: {
            auto* r = root.AddComponent<BigSmartRocket>();
            r->minSpeed = kRocket.minSpeed;
            r->maxSpeed = kRocket.maxSpeed;
            r->acceleration = kRocket.acceleration;
            return *r;
        }
        case Build::Grenade: {
            auto* g = root.AddComponent<SmallGrenade>();
            g->timeBeforeExplosion = kGrenadeFuse;
            g->followTarget = kGrenadeFollow;
            return *g;
        }
        case Build::Straight:
            break;
    }
    return *root.AddComponent<SmallBullet>();
}

bool IsRocket(const ProjectileDesign& d) {
    return d.build == Build::Rocket || d.build == Build::SmartRocket;
}

void BuildProjectile(GameObject& root, const ProjectileDesign& d, const std::shared_ptr<Material>& material) {
    root.SetTag(std::string(d.sideTag));
    root.SetLayer(LayerMask::NameToLayer(d.layer));
    // Rockets: a capsule lying along the flight axis, three times as long as wide.
    const Vec3 look =
        IsRocket(d) ? Vec3{d.diameter, d.diameter * 1.5f, d.diameter} : Vec3::One() * d.diameter;
    AddModel(root, IsRocket(d) ? PrimitiveType::Capsule : PrimitiveType::Sphere, material, look);
    if (IsRocket(d)) root.transform().GetChild(0)->SetLocalEulerAngles({90, 0, 0});
    auto* sphere = root.AddComponent<SphereCollider>();
    sphere->SetRadius(d.diameter * 0.5f);
    if (d.build == Build::Grenade) {
        auto* body = root.AddComponent<Rigidbody>();
        body->SetMass(0.5f);
    } else {
        sphere->SetIsTrigger(true);
    }
    GenericProjectile& p = AddProjectileComponent(root, d);
    p.projectileType = d.kind;
    p.speed = d.speed;
    p.damage = d.damage;
    p.effect = d.effect;
    p.playerBullet = d.playerBullet;
    if (d.lifetime > 0) root.AddComponent<DestroyParticle>()->second = d.lifetime;
}

void BuildShell(GameObject& root, const std::shared_ptr<Material>& material) {
    constexpr Vec3 kShellSize{0.05f, 0.12f, 0.05f};
    root.SetLayer(LayerMask::NameToLayer("Projectile"));
    AddModel(root, PrimitiveType::Cylinder, material, {kShellSize.x, kShellSize.y * 0.5f, kShellSize.z});
    root.AddComponent<BoxCollider>()->SetSize(kShellSize);
    root.AddComponent<Rigidbody>()->SetMass(0.02f);
    root.AddComponent<DestroyParticle>()->second = kShellLifetime;
}

void BuildEffect(GameObject& root, const EffectDesign& d) {
    auto* property = root.AddComponent<EffectProperty>();
    property->projectileEffectsOnHit = d.kind;
    auto* particles = root.AddComponent<ParticleSystem>();
    particles->loop = false;
    particles->duration = d.seconds;
    particles->rateOverTime = 0;
    particles->bursts = {ParticleBurst{0, d.particles, 1, 0.1f}};
    particles->shape = ParticleShape::Sphere;
    particles->shapeRadius = d.size * 0.25f;
    particles->startLifetimeMin = d.seconds * 0.5f;
    particles->startLifetimeMax = d.seconds;
    particles->startSpeedMin = 1;
    particles->startSpeedMax = 4;
    particles->startSizeMin = d.size * 0.5f;
    particles->startSizeMax = d.size;
    particles->startColor = d.color;
    particles->colorOverLifetimeEnd = Color(1, 1, 1, 0);
    auto* source = root.AddComponent<AudioSource>();
    source->playOnAwake = false;
    // Registered with the sound content; an effect without its clip is simply silent.
    source->clip = Resources::Load<AudioClip>(d.sound);
    property->audioSource = source;
    root.AddComponent<DestroyParticle>()->second = d.seconds;
    // The score popups ("x2", "CRITICAL STRIKE", "150 XP") write on the score effect's text.
    if (d.kind == ProjectileEffectsOnHit::ScoreDeath) {
        GameObject& label = root.CreateChild("Text");
        auto* text = label.AddComponent<TextMesh>();
        text->color = Color(1, 0.9f, 0.3f, 1);
        text->characterSize = 0.6f;
    }
}

}  // namespace

std::string ProjectileResourcePath(ProjectileType type) {
    return "Projectiles/" + EnumName(type);
}
std::string EffectResourcePath(ProjectileEffectsOnHit type) {
    return "Effects/" + EnumName(type);
}

void RegisterProjectileContent() {
    for (const ProjectileDesign& d : ProjectileDesigns()) {
        // The kind names the path; the two shoulder shots share a kind and go by their own names.
        const bool ownKind = d.build != Build::Sniper && d.build != Build::Secondary;
        const std::string path = ownKind ? ProjectileResourcePath(d.kind) : "Projectiles/" + d.name;
        auto material =
            ColourMaterial("Projectile " + d.name, d.color, !IsRocket(d) && d.build != Build::Grenade);
        Resources::RegisterTemplate(
            path, Template{d.name, [d, material](GameObject& root) { BuildProjectile(root, d, material); }});
    }
    auto shellMaterial = ColourMaterial("Shell", {0.85f, 0.65f, 0.2f}, false);
    Resources::RegisterTemplate(kShellResourcePath, Template{"Shell", [shellMaterial](GameObject& root) {
                                                                 BuildShell(root, shellMaterial);
                                                             }});
    for (const EffectDesign& d : kEffects)
        Resources::RegisterTemplate(
            EffectResourcePath(d.kind),
            Template{EnumName(d.kind), [d](GameObject& root) { BuildEffect(root, d); }});
    // The mission scene's pools. Enemy and power-up content appends its templates to this pool's
    // arrays from its own part of the scene (the pools are made only once the scene goes live).
    AddToShellScene("Stage1", "MissionPools", [](World& world, GameObject&) {
        BuildMissionPools(world);
        AddEnemiesToPools(world);
    });
}

PoolingController& CreatePoolingController(World& world) {
    GameObject& root = world.CreateObject("PoolingController");
    root.SetActive(false);
    auto* pool = root.AddComponent<PoolingController>();
    pool->projectileHolder = &root.CreateChild("Projectiles").transform();
    pool->shellHolder = &root.CreateChild("Shells").transform();
    pool->enemiesHolder = &root.CreateChild("Enemies").transform();
    pool->effectsHolder = &root.CreateChild("Effects").transform();
    pool->powerUpHolder = &root.CreateChild("PowerUps").transform();
    return *pool;
}

GameObject& BuildMissionPools(World& world) {
    PoolingController* pool = &CreatePoolingController(world);
    GameObject& root = pool->gameObject();
    for (int i = 0; i < EnumCount<ProjectileType>(); ++i)
        if (const Template* t =
                Resources::LoadTemplate(ProjectileResourcePath(static_cast<ProjectileType>(i))))
            pool->projectilesPrefab.push_back(*t);
    if (const Template* t = Resources::LoadTemplate(kShellResourcePath)) pool->shellPrefab = *t;
    for (int i = 0; i < EnumCount<ProjectileEffectsOnHit>(); ++i)
        if (const Template* t =
                Resources::LoadTemplate(EffectResourcePath(static_cast<ProjectileEffectsOnHit>(i))))
            pool->effectsPrefabs.push_back(*t);
    root.SetActive(true);
    return root;
}

}  // namespace bulwark
