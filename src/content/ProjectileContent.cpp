/*
 * Registers build recipes for projectiles, the spent shell and hit effects, and sets up the pool
 * object that is given them. Registration stores each recipe as a Template whose lambda builds the
 * object on a root passed in later, so the definitions must outlive the registering call; a shared
 * pointer held by the lambdas sees to that. BuildMissionPools then finds the templates by resource
 * path, so registration has to come first. The pool's root stays inactive until its holders and
 * templates are in place.
 */
#include "content/ProjectileContent.h"

#include <vector>

#include "content/EffectDefs.h"
#include "content/ProjectileDefs.h"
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
#include "projectiles/SpentShell.h"

namespace bulwark {

namespace {

// The look sits on a child so the root keeps scale 1: collider sizes (the grenade's blast radius of 2)
// are then world units.
void AddModel(GameObject& root, PrimitiveType primitive, const std::shared_ptr<Material>& material,
              Vec3 scale) {
    GameObject& model = root.CreateChild("Model");
    model.transform().SetLocalScale(scale);
    model.AddComponent<MeshRenderer>(primitive, material);
}

// Picks the behaviour by d.build, which is separate from d.kind, and sets only what is special to
// that behaviour. The caller fills in the fields common to all projectiles through the returned
// base reference. Both rocket builds take their speeds from the one shared RocketDef.
GenericProjectile& AddProjectileComponent(GameObject& root, const ProjectileDef& d,
                                          const ProjectileContentDef& all) {
    using Build = ProjectileBuild;
    const RocketDef& rocket = all.rocket;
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
            r->minSpeed = rocket.minSpeed;
            r->maxSpeed = rocket.maxSpeed;
            r->acceleration = rocket.acceleration;
            r->followTarget = rocket.followTarget;
            return *r;
        }
        case Build::SmartRocket: {
            auto* r = root.AddComponent<BigSmartRocket>();
            r->minSpeed = rocket.minSpeed;
            r->maxSpeed = rocket.maxSpeed;
            r->acceleration = rocket.acceleration;
            return *r;
        }
        case Build::Grenade: {
            auto* g = root.AddComponent<SmallGrenade>();
            g->timeBeforeExplosion = all.grenade.fuse;
            g->followTarget = all.grenade.followTarget;
            return *g;
        }
        // Straight shares the SmallBullet fallback below the switch with any value that has no
        // case of its own.
        case Build::Straight:
            break;
    }
    return *root.AddComponent<SmallBullet>();
}

bool IsRocket(const ProjectileDef& d) {
    return d.build == ProjectileBuild::Rocket || d.build == ProjectileBuild::SmartRocket;
}

// Assembles the parts in order: model, collider, behaviour, optional lifetime, then decoration,
// which comes last so that it works on a finished object.
void BuildProjectile(GameObject& root, const ProjectileDef& d, const ProjectileContentDef& all,
                     const std::shared_ptr<Material>& material) {
    root.SetTag(std::string(d.sideTag));
    root.SetLayer(LayerMask::NameToLayer(d.layer));
    // Rockets: a capsule lying along the flight axis, three times as long as wide.
    const Vec3 look =
        IsRocket(d) ? Vec3{d.diameter, d.diameter * 1.5f, d.diameter} : Vec3::One() * d.diameter;
    // A diameter of 0.2 scales a rocket's capsule to 0.2 by 0.3 by 0.2. The capsule is two units
    // tall before scaling, so it ends up 0.6 long.
    AddModel(root, IsRocket(d) ? PrimitiveType::Capsule : PrimitiveType::Sphere, material, look);
    // Child 0 is the model just added, so nothing may be attached to the root before it. The
    // quarter turn about x lays the capsule's long y axis along z, and turning the child leaves
    // the root's own rotation free for flight.
    if (IsRocket(d)) root.transform().GetChild(0)->SetLocalEulerAngles({90, 0, 0});
    auto* sphere = root.AddComponent<SphereCollider>();
    // Half the diameter matches the round model. For a rocket it covers the width, not the full
    // length.
    sphere->SetRadius(d.diameter * 0.5f);
    // The grenade gets a body with mass and keeps a solid collider, so physics moves it and it can
    // bounce or rest on things. The other builds are triggers, which report overlaps without being
    // pushed back.
    if (d.build == ProjectileBuild::Grenade) {
        auto* body = root.AddComponent<Rigidbody>();
        body->SetMass(all.grenade.mass);
    } else {
        sphere->SetIsTrigger(true);
    }
    GenericProjectile& p = AddProjectileComponent(root, d, all);
    p.projectileType = d.kind;
    p.speed = d.speed;
    p.damage = d.damage;
    p.effect = d.effect;
    p.playerBullet = d.playerBullet;
    // A lifetime of zero or less means no timed removal is attached here.
    if (d.lifetime > 0) root.AddComponent<DestroyParticle>()->second = d.lifetime;
    if (const auto& looks = EffectLooks()) DecorateProjectile(root, *looks, d.kind);
}

void BuildShell(GameObject& root, const ShellDef& d, const std::shared_ptr<Material>& material) {
    root.SetLayer(LayerMask::NameToLayer("Debris"));
    // Height is halved because the cylinder, like the capsule, is two units tall before scaling: a
    // size.y of 0.06 gives a scale of 0.03.
    AddModel(root, PrimitiveType::Cylinder, material, {d.size.x, d.size.y * 0.5f, d.size.z});
    auto* shell = root.AddComponent<SpentShell>();
    shell->size = d.size;
    shell->mass = d.mass;
    shell->restitution = d.restitution;
    shell->slide = d.slide;
    shell->bounces = d.bounces;
    shell->restSpeed = d.restSpeed;
    shell->lifetime = d.lifetime;
    root.AddComponent<DestroyParticle>()->second = d.lifetime;
}

// The particles, sound source and timer sit on the root. The floating text gets a child of its
// own, and only when textSize is above zero.
void BuildEffect(GameObject& root, const ImpactEffectDef& d) {
    auto* property = root.AddComponent<EffectProperty>();
    property->projectileEffectsOnHit = d.kind;
    AddParticles(root, d.particles);
    auto* source = root.AddComponent<AudioSource>();
    // Keeps a copy from sounding merely because it was created or activated; playing is left to
    // whoever holds property->audioSource.
    source->playOnAwake = false;
    // Registered with the sound content; an effect without its clip is simply silent.
    source->clip = Resources::Load<AudioClip>(d.sound);
    property->audioSource = source;
    root.AddComponent<DestroyParticle>()->second = d.seconds;
    if (const auto& looks = EffectLooks()) DecorateImpact(root, *looks, d.kind);
    if (d.textSize > 0) {
        auto* text = root.CreateChild("Text").AddComponent<TextMesh>();
        text->color = d.textColor;
        text->characterSize = d.textSize;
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
    // The definitions are loaded before anything is registered, so a ConfigError leaves no
    // half-registered set behind.
    RegisterProjectileContent(LoadProjectileContentDef());
}

void RegisterProjectileContent(const ProjectileContentDef& def) {
    // One constant copy is shared by all templates. Being const, its vectors cannot reallocate, so
    // references to their elements stay valid as long as the copy lives.
    const auto all = std::make_shared<const ProjectileContentDef>(def);
    for (const ProjectileDef& d : all->projectiles) {
        // A definition may name its own path. Two definitions of one kind need this, or they would
        // register under the same path. BuildMissionPools looks up paths made from the kind alone,
        // so a shot under another path is not added to the pool there.
        const std::string path = d.resource.empty() ? ProjectileResourcePath(d.kind) : d.resource;
        // Made once per definition, outside the lambda, so all copies built from the template
        // share it.
        auto material = MakeMaterial({"Projectile " + d.name, d.color, BlendMode::Opaque, d.emission, false});
        // d is captured by reference into the shared definitions, and capturing all by value keeps
        // them alive. Dropping all from the capture would leave d dangling.
        Resources::RegisterTemplate(path, Template{d.name, [&d, all, material](GameObject& root) {
                                                       BuildProjectile(root, d, *all, material);
                                                   }});
    }
    auto shellMaterial = MakeMaterial({"Shell", all->shell.color, BlendMode::Opaque, 0, false});
    Resources::RegisterTemplate(kShellResourcePath, Template{"Shell", [all, shellMaterial](GameObject& root) {
                                                                 BuildShell(root, all->shell, shellMaterial);
                                                             }});
    // The lambda holds all without using it in its body, purely so that d stays valid.
    for (const ImpactEffectDef& d : all->effects)
        Resources::RegisterTemplate(
            EffectResourcePath(d.kind),
            Template{EnumName(d.kind), [&d, all](GameObject& root) { BuildEffect(root, d); }});
}

PoolingController& CreatePoolingController(World& world) {
    GameObject& root = world.CreateObject("PoolingController");
    // Deactivated before the component is added, so the pool's set-up cannot run while the holders
    // are still unset.
    root.SetActive(false);
    auto* pool = root.AddComponent<PoolingController>();
    pool->projectileHolder = &root.CreateChild("Projectiles").transform();
    pool->shellHolder = &root.CreateChild("Shells").transform();
    pool->enemiesHolder = &root.CreateChild("Enemies").transform();
    pool->effectsHolder = &root.CreateChild("Effects").transform();
    pool->powerUpHolder = &root.CreateChild("PowerUps").transform();
    return *pool;
}

GameObject& BuildMissionPools(World& world, int effectsOfEachKind) {
    PoolingController* pool = &CreatePoolingController(world);
    // Zero or a negative count leaves the pool's own default in place.
    if (effectsOfEachKind > 0) pool->numberOfEachTypeOfEffect = effectsOfEachKind;
    GameObject& root = pool->gameObject();
    // Goes through the kinds by number, which relies on the enum running from 0 without gaps. A
    // kind with no template is skipped, so a list index need not equal the enum value: if only
    // kind 1 is missing, kind 2 lands at index 1.
    for (int i = 0; i < EnumCount<ProjectileType>(); ++i)
        if (const Template* t =
                Resources::LoadTemplate(ProjectileResourcePath(static_cast<ProjectileType>(i))))
            pool->projectilesPrefab.push_back(*t);
    if (const Template* t = Resources::LoadTemplate(kShellResourcePath)) pool->shellPrefab = *t;
    for (int i = 0; i < EnumCount<ProjectileEffectsOnHit>(); ++i)
        if (const Template* t =
                Resources::LoadTemplate(EffectResourcePath(static_cast<ProjectileEffectsOnHit>(i))))
            pool->effectsPrefabs.push_back(*t);
    // Activation sets off the making of the pools, so it must follow the template lists and the
    // count. Anything added above this line is seen by that set-up.
    root.SetActive(true);
    return root;
}

}  // namespace bulwark
