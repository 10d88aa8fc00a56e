/*
 * Turns loaded definitions into the templates that spawn the player's suits, their effects and the
 * main camera, and places practice dummies in a world. RegisterSuitContent comes first: it
 * registers ability types and materials, then stores a builder lambda per template, which keeps
 * its definitions alive through shared pointers. Instantiating a suit later runs BuildSuit, which
 * makes the physics and body pivots before the weapons, since those are mounted on pivots found by
 * name. The finished parts are handed to the player controller, which ends up holding the weapons,
 * prefabs and fighting values. Suit building also reads the game configuration, the save and the
 * effect looks as they stand at that moment.
 */
#include "content/SuitContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "content/DummyDef.h"
#include "content/HudContent.h"
#include "content/ShellContent.h"
#include "content/ShoulderWeaponDefs.h"
#include "content/SuitDefs.h"
#include "enemies/TargetDummy.h"
#include "mission/ArenaLevel.h"
#include "mission/JoystickView.h"
#include "mission/SuitHud.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/AimIK.h"
#include "platform/character/Animator.h"
#include "platform/character/CameraController.h"
#include "platform/character/CameraFraming.h"
#include "platform/character/CharacterRig.h"
#include "platform/character/CoverAbility.h"
#include "platform/character/Damageable.h"
#include "platform/character/FallAbility.h"
#include "platform/character/Inventory.h"
#include "platform/character/Item.h"
#include "platform/character/JumpAbility.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/character/ShootableWeapon.h"
#include "platform/character/Tracer.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Joystick.h"
#include "platform/input/TouchPad.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ScrollingTexture.h"
#include "platform/render/Texture.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/DamageAbility.h"
#include "player/EnemyTarget.h"
#include "player/FlyAbility.h"
#include "player/MissionHud.h"
#include "player/MissionLevel.h"
#include "player/PlayerControllerNew.h"
#include "player/PlayerInputController.h"
#include "player/SecondaryWeaponController.h"
#include "player/SpecialAbility.h"
#include "projectiles/AirStrikePlane.h"
#include "projectiles/DestroyParticle.h"
#include "projectiles/GenericProjectile.h"
#include "projectiles/PooledShotSupplier.h"
#include "projectiles/ProjectileReceivers.h"
#include "projectiles/SelfDestruct.h"
#include "shell/ButtonTrigger.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"
#include "shell/SafeIndex.h"

namespace bulwark {

namespace {

// These paths serve both to register a template and to look it up again while a suit is built. A
// lookup that returns null leaves the prefab field at its default, so change a path in this one
// place.
constexpr const char* kMuzzleFlashPath = "Suits/MuzzleFlash";
constexpr const char* kTracerPath = "Suits/Tracer";
constexpr const char* kPlanePath = "Suits/AirStrikePlane";
constexpr const char* kExplosionPath = "Suits/Explosion";
// Used in three places that must agree: the registered ability type, the suit's ability list and
// the rig's flight states. With different spellings the flight pose would not be tied to the
// ability.
constexpr const char* kFlyAbility = "FlyAbility";

// The practice dummy's design, read when the suit content registers.
std::shared_ptr<const DummyDef>& DummyDesign() {
    // Built on the first call and null until filled, so it does not depend on the start-up order
    // of other statics. Callers get a reference and may replace the pointer through it.
    static std::shared_ptr<const DummyDef> design;
    return design;
}

// ================================================================================================ helpers

GameObject& Part(GameObject& parent, const std::string& name, PrimitiveType shape,
                 const std::shared_ptr<Material>& material, Vec3 position, Vec3 scale, Vec3 euler = {}) {
    // The scale sits on the part's own transform, so anything parented to it would be scaled too;
    // mounts are therefore made as pivots instead. The material may be null, as it is for a beam
    // shimmer whose material is not found.
    GameObject& o = parent.CreateChild(name);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalEulerAngles(euler);
    o.transform().SetLocalScale(scale);
    o.AddComponent<MeshRenderer>(shape, material);
    return o;
}

// ================================================================================================ suits

// The suit's materials by the roles its weapon models name.
struct SuitLook {
    std::shared_ptr<Material> armour, accent, joint, visor, thruster, coil;

    // Needs at least one skin, because the first is read directly. Coil and visor share a colour
    // and a glow but go under separate material names.
    SuitLook(const SuitDef& d, const SuitCommonDef& common) {
        const std::string& n = d.name;
        armour = MakeMaterial(
            {d.skins[0].name, d.skins[0].armour, BlendMode::Opaque, 0, false, common.armourSurface});
        accent = MakeMaterial({n + " Accent", d.accent, BlendMode::Opaque, 0, false, common.accentSurface});
        joint = MakeMaterial({n + " Joint", d.joint, BlendMode::Opaque, 0, false, common.jointSurface});
        visor = MakeMaterial({n + " Visor", d.visor, BlendMode::Opaque, common.visorGlow});
        thruster = MakeMaterial({n + " Thruster", d.thruster, BlendMode::Additive, 0, true});
        coil = MakeMaterial({n + " Coil", d.visor, BlendMode::Opaque, common.visorGlow});
    }
    // An unknown role falls through to the joint material, just as "joint" itself does, so a
    // misspelt role shows up as joint colour. The reference points into this object and must not
    // outlive it.
    const std::shared_ptr<Material>& Role(const std::string& role) const {
        if (role == "armour") return armour;
        if (role == "accent") return accent;
        if (role == "visor") return visor;
        if (role == "thruster") return thruster;
        if (role == "coil") return coil;
        return joint;
    }
    // Hangs the parts directly under the parent in list order, which matters where child positions
    // count, as on the hand weapon.
    void Build(GameObject& parent, const std::vector<PartDef>& parts) const {
        for (const PartDef& p : parts)
            Part(parent, p.name, p.shape, Role(p.material), p.position, p.scale, p.euler);
    }
};

// What the configuration holds of a suit, at the first level: the template's starting values.
struct SuitConfig {
    // The zeros stay in place when the configuration has no entry for the suit.
    float life = 0;
    float fireRate = 0;
    int clipSize = 0;
    float reloadTime = 0;
    float specialAmmo = 0;
    float specialReload = 0;
    float specialDamage = 0;
};

// Prefers the running controller's configuration and falls back to the loaded one when there is no
// controller or it holds none. The suit number is passed on as given, and an unknown suit returns
// the zeros. The lists are read at index 0, their first level.
SuitConfig ReadSuitConfig(int suit) {
    SuitConfig c;
    const GameConfigData* config = nullptr;
    if (GameController* gc = GameController::current.Get()) config = gc->GetGameConfig();
    if (!config) config = &LoadedGameConfig();
    const GameConfigData::PlayerProperties* p = config->Player(suit);
    if (!p) return c;
    const auto& primary = p->deffensiveProperties.primaryWeaponProperties;
    const auto& special = p->deffensiveProperties.specialWeaponProperties;
    c.life = p->life;
    c.fireRate = static_cast<float>(ValueAt(primary.rateOfFire, 0, 0));
    c.clipSize = ValueAt(primary.ammo, 0, 0);
    c.reloadTime = ValueAt(primary.reloadingTime, 0, 0.0f);
    c.specialAmmo = static_cast<float>(ValueAt(special.ammo, 0, 0));
    c.specialReload = ValueAt(special.reloadingTime, 0, 0.0f);
    c.specialDamage = ValueAt(special.damage, 0, 0.0f);
    return c;
}

// Sets one bit per layer name. Layers 3 and 8, for example, give 8 + 256 = 264. Names without a
// layer are skipped, since shifting by a negative number is undefined; repeated names change
// nothing, and an empty list gives 0.
int LayerMaskOf(const std::vector<std::string>& names) {
    int mask = 0;
    for (const std::string& name : names)
        if (const int layer = LayerMask::NameToLayer(name); layer >= 0) mask |= 1 << layer;
    return mask;
}

// Builds the weapon under the given arm and returns it. The definition's weapon name must exist in
// the content, because the lookup result is dereferenced at once.
GameObject& BuildHandWeapon(GameObject& arm, const SuitContentDef& all, const SuitDef& d,
                            const SuitLook& look, const SuitConfig& config) {
    const HandWeaponDef& w = *all.HandWeapon(d.handWeapon);
    const SuitCommonDef& common = all.common;
    GameObject& weapon = BuildPivot(arm, "PrimaryWeapon", common.handWeaponMount, common.handWeaponEuler);
    auto* item = weapon.AddComponent<Item>();
    item->itemType = "PrimaryWeapon";
    // Bits 1 and 3, so the mask is 2 + 8 = 10.
    item->abilityLayers = 1 << 1 | 1 << 3;

    // Child 0: the muzzle. Child 1: the beam on a beam weapon, an empty mount on the others.
    const Vec3 muzzleAt{0, common.muzzleHeight, w.barrelLength};
    // Made before anything else under the weapon so that it takes child index 0.
    GameObject& muzzle = BuildPivot(weapon, "Muzzle", muzzleAt);
    if (d.beam) {
        const BeamDef& b = all.beam;
        GameObject& beam = weapon.CreateChild("PlasmaGun");
        beam.SetTag("PlasmaGun");
        beam.SetLayer(LayerMask::NameToLayer("Projectile"));
        beam.transform().SetLocalPosition(muzzleAt);
        // The centre lies half a length ahead so the box starts at the muzzle: a length of 20 puts
        // the centre at z = 10 and the box covers z from 0 to 20. It is a trigger, so it reports
        // overlaps without pushing bodies.
        auto* volume = beam.AddComponent<BoxCollider>();
        volume->SetIsTrigger(true);
        volume->SetSize({b.width, b.width, b.length});
        volume->SetCenter({0, 0, b.length / 2});
        const Vec3 along{0, 0, b.length / 2};
        // The turn of 90 degrees about X lays the upright cylinder along the firing direction.
        // Half the length as scale suits a cylinder primitive two units tall: for a length of 20,
        // scale 10 at offset 10 spans the same stretch as the trigger box.
        Part(beam, "Core", PrimitiveType::Cylinder,
             MakeMaterial({d.name + " Beam Core", b.coreColor, BlendMode::Additive, 0, true}), along,
             {b.coreRadius, b.length / 2, b.coreRadius}, {90, 0, 0});
        Part(beam, "Glow", PrimitiveType::Cylinder,
             MakeMaterial({d.name + " Beam Glow", b.glowColor, BlendMode::Additive, 0, true}), along,
             {b.glowRadius, b.length / 2, b.glowRadius}, {90, 0, 0});
        if (b.light) AddLight(BuildPivot(beam, "Light", along), *b.light);
        // The looks are set by RegisterSuitContent. Without them the beam still gets its core,
        // glow and trigger, but no shimmer or halo.
        if (const auto& looks = EffectLooks()) {
            const ShimmerDef& shimmer = looks->beamShimmer;
            if (!shimmer.material.empty()) {
                // Its own copy of the material: the scrolling texture belongs to this beam.
                const std::shared_ptr<Material> heat = FindMaterial(shimmer.material);
                GameObject& sleeve =
                    Part(beam, "Shimmer", PrimitiveType::Cylinder, heat ? heat->Clone() : nullptr, along,
                         {shimmer.radius, b.length / 2, shimmer.radius}, {90, 0, 0});
                auto* scroll = sleeve.AddComponent<ScrollingTexture>();
                // Taken back from the renderer so that the material being scrolled is the one
                // being drawn. With no material found, both this and the source texture stay null.
                scroll->material = sleeve.GetComponent<MeshRenderer>()->sharedMaterial();
                scroll->source = scroll->material ? scroll->material->mainTexture : nullptr;
                scroll->speed = shimmer.speed;
            }
            AddHalo(beam, looks->beamHalo);
        }
        // Switched off last, once its children are in place. The whole subtree goes with it, so
        // the trigger box is out of play until the beam is switched on.
        beam.SetActive(false);
    } else {
        BuildPivot(weapon, "BeamMount", muzzleAt);
    }
    // The model parts come after the two mounts, so however many parts a weapon lists, the muzzle
    // and the beam or its empty mount keep indices 0 and 1.
    look.Build(weapon, w.parts);

    auto* shooter = weapon.AddComponent<ShootableWeapon>();
    // The weapon fires from the muzzle pivot, whose place depends on the barrel length, so a
    // longer barrel moves the shots, and the beam where there is one, forward together.
    shooter->firePoint = &muzzle.transform();
    shooter->fireRate = config.fireRate;
    shooter->clipSize = config.clipSize;
    shooter->reloadTime = config.reloadTime;
    shooter->spread = w.spread;
    shooter->fireMode = WeaponFireMode::Projectile;
    shooter->projectileSpeed = 0;  // the player bullet flies by itself
    // Player bullets from the mission pools; flashes from the weapon's own few.
    auto* supplier = weapon.AddComponent<PooledShotSupplier>();
    supplier->projectileType = ProjectileType::PlayerBullet;
    supplier->sideTag = "ProjectilePlayer";
    supplier->layer = LayerMask::NameToLayer("Projectile");
    if (const Template* t = Resources::LoadTemplate(kMuzzleFlashPath)) supplier->muzzleFlashPrefab = *t;
    shooter->supplier = supplier;
    return weapon;
}

// The save's choice of shoulder weapon, or the first kind when it names none.
int ChosenShoulderWeapon(size_t kinds) {
    // A missing controller or status counts as choice 0, and so does a number outside the list:
    // with four kinds, 3 stays 3 while 4 and -1 become 0. The sign is tested before the cast,
    // because a negative number would otherwise wrap to a huge size.
    GameController* gc = GameController::current.Get();
    const GameStatus* status = gc ? gc->GetGameStatus() : nullptr;
    const int chosen = status ? status->gameSaves.currentSecondaryWeapon : 0;
    return chosen >= 0 && static_cast<size_t>(chosen) < kinds ? chosen : 0;
}

// Equips one kind that already has its model: mounts first, then aim and sound, then the
// controller that refers to all of them.
void BuildShoulderWeapon(GameObject& kind, GameObject& container, const ShoulderWeaponsDef& tuning,
                         const ShoulderWeaponTuning& t) {
    GameObject& muzzle = BuildPivot(kind, "Muzzle", t.muzzle);
    GameObject& shellAt = BuildPivot(kind, "ShellLocation", t.shellLocation);
    auto* ik = kind.AddComponent<AimIK>();
    // The one bone is the container shared by the kinds, not the kind itself, so aiming turns the
    // whole shoulder mount, including the framework weapon's muzzle. Just one kind is left active
    // after building, which keeps several solvers from turning the same transform.
    ik->bones = {{&container.transform(), 1.0f, tuning.aim.maxAngle}};
    ik->aimTransform = &muzzle.transform();
    ik->iterations = tuning.aim.iterations;
    ik->turnSpeed = tuning.aim.turnSpeed;
    auto* sound = kind.AddComponent<AudioSource>();
    sound->playOnAwake = false;
    if (!t.shotSound.empty()) sound->clip = Resources::Load<AudioClip>(t.shotSound);

    auto* w = kind.AddComponent<SecondaryWeaponController>();
    w->hasTracer = t.hasTracer;
    w->m_Spread = t.spread;
    w->m_FirePoint = &muzzle.transform();
    w->m_HitscanImpactLayers = LayerMaskOf(tuning.impactLayers);
    w->layerMask = LayerMaskOf(tuning.aimLayers);
    w->totalShootingTime = t.totalShootingTime;
    w->timeBetweenShots = t.timeBetweenShots;
    w->cooldownDuration = t.cooldownDuration;
    w->shellForce = t.shellForce;
    w->shellTorque = t.shellTorque;
    w->shellLocation = &shellAt.transform();
    // An empty path or a template that is not found leaves the target field as it was, so a weapon
    // may do without a shell, tracer, flash or bullet.
    auto load = [](const std::string& path, Template& out) {
        if (const Template* tmpl = path.empty() ? nullptr : Resources::LoadTemplate(path)) out = *tmpl;
    };
    load(tuning.muzzleFlash, w->muzzleFlashPrefab);
    load(tuning.shell, w->shellPrefab);
    load(tuning.tracer, w->tracerPrefab);
    load(tuning.bullet, w->bulletPrefab);
    w->visualCopies = tuning.visualCopies;
    w->audioSource = sound;
    w->aimIK = ik;
    if (!t.icon.empty()) w->buttonSprite = Resources::Load<Sprite>(t.icon);
}

// Sets up two shoulder weapons on one container: the controller of the kind chosen in the save,
// and a framework weapon that exists whatever the choice. Both are handed to the player
// controller.
void BuildShoulderWeapons(GameObject& torso, const SuitContentDef& all, const ShoulderWeaponsDef& tuning,
                          const SuitLook& look, PlayerControllerNew& pc) {
    const ShoulderFrameworkDef& f = all.shoulderFramework;
    GameObject& container = BuildPivot(torso, "ItemContainer", f.mount);
    // One child per kind in the save's order; the chosen one shows and is the suit's shoulder weapon.
    const int chosen = ChosenShoulderWeapon(all.shoulderWeapons.size());
    // The index ties three things together: the model list, the tuning list and the number in the
    // save. Reordering one list alone would give a model another weapon's behaviour. A model
    // beyond the tuning list is drawn but gets no controller: with five models and four tunings,
    // choosing number 4 leaves secondaryWeaponController at its default.
    for (size_t i = 0; i < all.shoulderWeapons.size(); ++i) {
        GameObject& kind = BuildPivot(container, all.shoulderWeapons[i].name, {});
        look.Build(kind, all.shoulderWeapons[i].parts);
        if (i < tuning.weapons.size()) {
            BuildShoulderWeapon(kind, container, tuning, tuning.weapons[i]);
            if (static_cast<int>(i) == chosen)
                pc.secondaryWeaponController = kind.GetComponent<SecondaryWeaponController>();
        }
        kind.SetActive(static_cast<int>(i) == chosen);
    }
    // The shoulder weapon as a framework weapon: hitscan with tracers (used when the scene selects it).
    GameObject& muzzle = BuildPivot(container, "ShoulderMuzzle", f.muzzle);
    auto* shoulder = container.AddComponent<ShootableWeapon>();
    shoulder->firePoint = &muzzle.transform();
    shoulder->fireRate = f.fireRate;
    shoulder->clipSize = f.clipSize;
    shoulder->reloadTime = f.reloadTime;
    shoulder->hitscanDamageAmount = f.hitscanDamage;
    shoulder->hitscanImpactLayers = LayerMaskOf(all.common.targetLayers);
    auto* tracers = container.AddComponent<PooledShotSupplier>();
    if (const Template* t = Resources::LoadTemplate(kTracerPath)) tracers->tracerPrefab = *t;
    shoulder->supplier = tracers;
    pc.itemContainer = &container;
    pc.secondaryWeapon = shoulder;
}

// Assembles a whole suit on an empty root. The order matters: the pivots come before the weapons
// mounted on them, and the player controller is added before the body loop, which gives it the
// jets.
void BuildSuit(GameObject& root, int suit, const SuitContentDef& all, const ShoulderWeaponsDef& shoulder) {
    // An index outside the list is pulled to the nearest suit: with three suits, 5 becomes 2 and
    // -1 becomes 0. The list must hold at least one suit, as the clamp needs an upper bound of
    // zero or more.
    const SuitDef& d =
        all.suits[static_cast<size_t>(std::clamp(suit, 0, static_cast<int>(all.suits.size()) - 1))];
    const SuitCommonDef& common = all.common;
    const SuitConfig config = ReadSuitConfig(suit);
    const SuitLook look(d, common);

    root.SetTag("Player");
    root.SetLayer(LayerMask::NameToLayer("Player"));
    auto* body = root.AddComponent<Rigidbody>();
    body->SetMass(common.mass);
    // Keeps collisions from tipping the suit over.
    body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto* capsule = root.AddComponent<CapsuleCollider>();
    capsule->SetRadius(common.capsuleRadius);
    capsule->SetHeight(common.capsuleHeight);
    // Half the height as centre puts the bottom of the capsule at the root's origin: a height of 2
    // gives a centre of 1 and a span from 0 to 2. The trigger volume below is placed the same way.
    capsule->SetCenter({0, common.capsuleHeight / 2, 0});
    capsule->friction = 0;
    // The suit's trigger volume: what shots, pickups and checkpoints touch.
    auto* volume = root.AddComponent<CapsuleCollider>();
    volume->SetIsTrigger(true);
    volume->SetRadius(common.triggerRadius);
    volume->SetHeight(common.triggerHeight);
    volume->SetCenter({0, common.triggerHeight / 2, 0});
    root.AddComponent<Animator>();
    auto* controller = root.AddComponent<RigidbodyCharacterController>();
    controller->moveSpeed = common.moveSpeed;
    controller->motorSpeed = common.motorSpeed;
    controller->groundLayers = LayerMaskOf(common.groundLayers);

    // Child 0: the camera anchor. Child 1: the body.
    BuildPivot(root, "CameraAnchor", common.cameraAnchor).AddComponent<CameraFraming>()->lookOffset =
        common.cameraOffset;
    GameObject& model = BuildPivot(root, "Body", {});
    auto* rig = model.AddComponent<CharacterRig>();

    // The body's nodes in list order; the rig's pivots and the mounts are found by name.
    auto* pc = root.AddComponent<PlayerControllerNew>();
    // The first entry has an empty name, so a node without a parent hangs on the body itself. The
    // list stores object pointers, not pointers into the vector, so growing it leaves earlier
    // results valid.
    std::vector<std::pair<std::string, GameObject*>> pivots{{"", &model}};
    // The first match wins, and an unknown name gives the body. A parent therefore has to be
    // listed before its children: an arm naming a torso that comes later would be attached to the
    // body instead.
    auto pivot = [&pivots](const std::string& name) {
        for (const auto& [n, o] : pivots)
            if (n == name) return o;
        return pivots.front().second;
    };
    for (const BodyNodeDef& node : d.body) {
        GameObject& parent = *pivot(node.parent);
        // A plain node is just a drawn part. It is not added to the list, so other nodes cannot
        // use it as a parent.
        if (!node.pivot) {
            look.Build(parent, {node.part});
            continue;
        }
        // A pivot takes the name, position and rotation of its node but not the scale, so what
        // hangs on it keeps its own size.
        GameObject& p = BuildPivot(parent, node.part.name, node.part.position, node.part.euler);
        pivots.emplace_back(node.part.name, &p);
        // Thrusters, shown only while flying.
        if (node.jet) {
            // A copy, so that the suit's thruster colour does not change the settings shared by
            // the suits.
            ParticleDef sparks = common.jetParticles;
            sparks.startColor = d.thruster;
            AddParticles(p, sparks);
            pc->jetsHolder.emplace_back(&p);
        }
    }
    GameObject& torso = *pivot("Torso");
    BuildHandWeapon(*pivot("RightArm"), all, d, look, config);
    // A name missing from the body list yields the body itself here, and posing that joint would
    // then move the whole model. Keep these names in step with the definitions.
    rig->hips = &pivot("Hips")->transform();
    rig->torso = &torso.transform();
    rig->head = &pivot("Head")->transform();
    rig->leftArm = &pivot("LeftArm")->transform();
    rig->rightArm = &pivot("RightArm")->transform();
    rig->leftLeg = &pivot("LeftLeg")->transform();
    rig->rightLeg = &pivot("RightLeg")->transform();
    // The flight ability's states pose the body as flying.
    rig->flightStates = {kFlyAbility};

    BuildShoulderWeapons(torso, all, shoulder, look, *pc);

    // The air strike leaves from a launcher on the backpack, pointing up and forward.
    GameObject& launcher = BuildPivot(torso, "SpecialMuzzle", d.launcher, common.launcherEuler);
    look.Build(launcher, {common.launcherFlash});
    launcher.AddComponent<DestroyParticle>()->second = common.launcherFlashTime;
    launcher.SetActive(false);

    GameObject& dust = BuildPivot(root, "Dust", {0, 0.05f, 0});
    AddParticles(dust, common.dust);

    // Abilities in list order: 0 jump, 1 cover, 2 fall, 3 flight, 4 damage boost, 5 special. The last
    // three are the game's own classes, made by name when they are registered.
    controller->AddAbility(root.AddComponent<JumpAbility>());
    auto* cover = root.AddComponent<CoverAbility>();
    cover->coverLayers = LayerMaskOf(common.coverLayers);
    cover->searchRadius = common.coverSearchRadius;
    controller->AddAbility(cover);
    controller->AddAbility(root.AddComponent<FallAbility>());
    // An unregistered name still leads to an AddAbility call, with null, so the six calls keep to
    // the order given above.
    for (const char* name : {kFlyAbility, "DamageAbility", "SpecialWeaponAbility"})
        controller->AddAbility(Ability::IsRegistered(name) ? Ability::AddByName(root, name) : nullptr);

    auto* inventory = root.AddComponent<Inventory>();
    // The name must match the itemType that BuildHandWeapon sets on the weapon.
    inventory->defaultLoadout = {{"PrimaryWeapon", 1}};

    // The combat record and its weapons (scene data; the save's set-up fills ammo, damage and life).
    pc->hasShoulderWeapon = true;
    if (const Template* t = Resources::LoadTemplate(kExplosionPath)) pc->explodeParticle = *t;
    if (const Template* t = Resources::LoadTemplate(kPlanePath)) pc->specialPlane = *t;
    pc->dustParticle = &dust;
    pc->vaultFromCoverTime = common.vaultFromCoverTime;
    // Without effect looks the controller keeps its own default shake values.
    if (const auto& looks = EffectLooks()) {
        pc->hitShakePerDamage = looks->cameraShake.hitPerDamage;
        pc->hitShakeMax = looks->cameraShake.hitMax;
    }
    pc->specialCooldownDuration = common.specialCooldownDuration;
    pc->initialMaxAmmo = common.initialMaxAmmo;
    // A reference into the controller, so the lines below write straight to its record.
    PlayerFightingProperties& p = pc->playerFightingProperties;
    p.life = config.life;
    p.layerMask = LayerMaskOf(common.targetLayers);
    p.primaryWeaponProperties.shootFromStart = true;
    p.primaryWeaponProperties.bulletProperties.projectileType = ProjectileType::PlayerBullet;
    p.secondaryWeaponProperties.shootFromStart = true;
    // Current and maximum ammo get the same value, so the shoulder weapon starts full.
    p.secondaryWeaponProperties.ammo = common.shoulderAmmo;
    p.secondaryWeaponProperties.maxAmmo = common.shoulderAmmo;
    SpecialWeaponProperties& s = p.specialWeaponProperties;
    s.shootFromStart = true;
    s.ammo = config.specialAmmo;
    s.reloadingTime = config.specialReload;
    s.delayBetweenBullets = common.specialDelayBetweenBullets;
    s.muzzleFlash = &launcher;
    s.bulletProperties.projectileType = ProjectileType::BigSmartRocket;
    s.bulletProperties.damage = config.specialDamage;
    s.bulletProperties.followTarget = common.specialFollowTarget;
    // Its clip is loaded once here and then shared with the source on the body.
    auto* launchSound = launcher.AddComponent<AudioSource>();
    launchSound->playOnAwake = false;
    launchSound->clip = Resources::Load<AudioClip>(common.launchSound);
    // The launcher's own source would stop with its hidden object; the body carries the sound.
    auto* strikeSound = model.AddComponent<AudioSource>();
    strikeSound->playOnAwake = false;
    strikeSound->clip = launchSound->clip;
    s.audioSource = strikeSound;
}

// ================================================================================================ templates

void BuildMuzzleFlash(GameObject& root, const EffectContentDef& fx) {
    BuildParts(root, fx.muzzleFlash.parts);
    AddLight(root, fx.muzzleFlash.light);
    AddHalo(root, fx.muzzleFlash.halo);
    AddParticleLayers(root, fx.muzzleFlash.layers);
    root.AddComponent<DestroyParticle>()->second = fx.muzzleFlash.lifetime;
}

// Sets just the line's look and how long it shows; no end points are given here. The material is
// looked up by name, so the effect materials have to be made before a tracer is spawned.
void BuildTracer(GameObject& root, const EffectContentDef& fx) {
    const TracerDef& t = fx.tracer;
    auto* line = root.AddComponent<LineRenderer>();
    line->SetWidth(t.width.x, t.width.y);
    line->SetColors(t.startColor, t.endColor);
    line->material = FindMaterial(t.material);
    root.AddComponent<Tracer>()->visibleTime = t.visibleTime;
}

void BuildPlane(GameObject& root, const EffectContentDef& fx) {
    BuildParts(root, fx.airStrikePlane.parts);
    auto* plane = root.AddComponent<AirStrikePlane>();
    plane->speed = fx.airStrikePlane.speed;
    plane->lifetime = fx.airStrikePlane.lifetime;
}

// The timed component sits on the root, so the light and particles added to it belong to the same
// object whose lifetime is set.
void BuildExplosion(GameObject& root, const EffectContentDef& fx) {
    AddParticles(root, fx.explosion.particles);
    AddLight(root, fx.explosion.light);
    DecorateExplosion(root, fx);
    root.AddComponent<SelfDestruct>()->lifetime = fx.explosion.lifetime;
}

void BuildMainCamera(GameObject& root, const CameraDef& def, const EffectContentDef& fx) {
    root.SetTag("MainCamera");
    auto* cam = root.AddComponent<Camera>();
    // The rig below gets the same angle, so the camera starts with the value the rig holds.
    cam->fieldOfView = def.fieldOfView;
    cam->farClipPlane = def.farClipPlane;
    if (def.sky) cam->clearFlags = CameraClearFlags::Skybox;
    root.AddComponent<AudioListener>();
    auto* rig = root.AddComponent<CameraController>();
    rig->lookOffset = def.lookOffset;
    rig->fieldOfView = def.fieldOfView;
    rig->minPitch = def.minPitch;
    rig->maxPitch = def.maxPitch;
    rig->stateBlendTime = def.stateBlendTime;
    rig->positionSmoothing = def.positionSmoothing;
    rig->degreesPerUnit = def.degreesPerUnit;
    rig->obstructionLayers = LayerMaskOf(def.obstructionLayers);
    // The call takes both angles, so the present yaw is passed back unchanged to set just the
    // starting pitch.
    rig->SetYawPitch(rig->yaw(), def.startPitch);
    // State order: later active states win.
    for (const CameraState& s : def.states)
        rig->AddState(s);
    // After the rig: it pushes the camera once the rig has placed it.
    AddCameraShake(root, fx.cameraShake);
}

}  // namespace

// ================================================================================================ public

GameObject& EnsureMainCamera(World& world) {
    // An existing camera is returned as it is, so repeated calls do not add a second one.
    if (GameObject* existing = world.Find("MainCamera")) return *existing;
    GameObject* cam = world.Instantiate("MainCamera");
    // Without the camera template (content not registered) a bare camera still lets the scene draw.
    if (!cam) {
        cam = &world.CreateObject("MainCamera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
    }
    // The lookup at the top goes by this name, so setting it lets the next call find this camera.
    cam->SetName("MainCamera");
    return *cam;
}

// Builds the dummy directly in the world, not through a template. The root carries the body
// collider and the behaviour, while the visible parts hang under a separate model child.
GameObject& AddTargetDummy(World& world, const std::string& name, const Vec3& position) {
    // Loads the design on demand, so a dummy can be placed before the suit content is registered.
    if (!DummyDesign()) DummyDesign() = std::make_shared<const DummyDef>(LoadDummyDef());
    const DummyDef& d = *DummyDesign();
    // Made before the parts below, which are built from definitions that go with these materials.
    for (const MaterialDef& m : d.materials)
        MakeMaterial(m);
    GameObject& dummy = world.CreateObject(name);
    dummy.SetTag("Enemy");
    dummy.SetLayer(LayerMask::NameToLayer("Enemy"));
    dummy.transform().SetPosition(position);
    dummy.transform().SetEulerAngles({0, d.yaw, 0});
    auto* box = dummy.AddComponent<BoxCollider>();
    box->SetSize(d.colliderSize);
    box->SetCenter(d.colliderCenter);
    GameObject& model = dummy.CreateChild("Model");
    auto* target = dummy.AddComponent<TargetDummy>();
    // Life starts equal to the maximum, so the dummy begins at full health.
    target->maxLife = d.maxLife;
    target->life = d.maxLife;
    target->respawnTime = d.respawnTime;
    target->model = &model;
    for (const PartDef& part : d.parts) {
        GameObject& o = BuildPart(model, part);
        // Matched by name: if several parts carry it the last one wins, and if none does the field
        // keeps its default.
        if (part.name == d.bodyPart) target->body = o.GetComponent<MeshRenderer>();
        // The head: a critical spot.
        if (part.name == d.headPart) {
            // The head has its own collider and tag, so a hit on it can be told from one on the
            // body box. It stays on the enemy layer so that masks which catch the body catch the
            // head too.
            o.SetTag("EnemyTop");
            o.SetLayer(LayerMask::NameToLayer("Enemy"));
            o.AddComponent<BoxCollider>();
        }
    }
    return dummy;
}

// Has to run before a suit is spawned, because BuildSuit checks for the ability names and looks up
// the effect templates. Calling it again reloads the definitions.
void RegisterSuitContent() {
    Ability::RegisterType<FlyAbility>(kFlyAbility);
    Ability::RegisterType<DamageAbility>("DamageAbility");
    Ability::RegisterType<SpecialAbility>("SpecialAbility");
    Ability::RegisterType<SpecialWeaponAbility>("SpecialWeaponAbility");
    // Held by shared pointer because the lambdas below run long after this function returns; each
    // copy they capture keeps its definitions alive.
    const auto suits = std::make_shared<const SuitContentDef>(LoadSuitContentDef());
    const auto fx = std::make_shared<const EffectContentDef>(LoadEffectContentDef());
    const auto camera = std::make_shared<const CameraDef>(LoadCameraDef());
    const auto shoulder = std::make_shared<const ShoulderWeaponsDef>(LoadShoulderWeaponsDef());

    // Skin materials by the configuration's names; the suit templates use the first as their armour.
    for (const SuitDef& d : suits->suits)
        for (const SkinDef& skin : d.skins)
            MakeMaterial({skin.name, skin.armour, BlendMode::Opaque, 0, false, suits->common.armourSurface});
    for (const MaterialDef& m : fx->materials)
        MakeMaterial(m);
    MakeEffectMaterials(*fx);
    // From here on suits can read the beam shimmer, halo and shake values; one built earlier would
    // go without them.
    SetEffectLooks(fx);

    Resources::RegisterTemplate(
        kMuzzleFlashPath, Template{"MuzzleFlash", [fx](GameObject& root) { BuildMuzzleFlash(root, *fx); }});
    Resources::RegisterTemplate(kTracerPath,
                                Template{"Tracer", [fx](GameObject& root) { BuildTracer(root, *fx); }});
    Resources::RegisterTemplate(
        kPlanePath, Template{"AirStrikePlane", [fx](GameObject& root) { BuildPlane(root, *fx); }});
    Resources::RegisterTemplate(kExplosionPath,
                                Template{"Explosion", [fx](GameObject& root) { BuildExplosion(root, *fx); }});
    // A camera template registered beforehand is kept, so another camera can take precedence. That
    // also means a second call leaves the first camera's settings in place, unlike the templates
    // around it.
    if (!Resources::HasTemplate("MainCamera"))
        Resources::RegisterTemplate("MainCamera", Template{"MainCamera", [camera, fx](GameObject& root) {
                                                               BuildMainCamera(root, *camera, *fx);
                                                           }});
    // The index is captured by value, so each template keeps its own number: the third is named
    // "Suit2" and builds suit 2. If fewer suits are defined than kSuitCount, the clamp in
    // BuildSuit gives the extra templates the last suit's definition.
    for (int i = 0; i < kSuitCount; ++i)
        Resources::RegisterTemplate(SuitResourcePath(i), Template{std::string("Suit") + std::to_string(i),
                                                                  [i, suits, shoulder](GameObject& root) {
                                                                      BuildSuit(root, i, *suits, *shoulder);
                                                                  }});

    // Replaces a design that AddTargetDummy may have loaded earlier; dummies placed from now on
    // use the new one.
    DummyDesign() = std::make_shared<const DummyDef>(LoadDummyDef());
    RegisterHudContent(*suits);
}

}  // namespace bulwark
