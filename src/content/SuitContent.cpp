#include "content/SuitContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "content/ArenaScene.h"
#include "content/ShellContent.h"
#include "enemies/TargetDummy.h"
#include "mission/ArenaLevel.h"
#include "mission/JoystickView.h"
#include "mission/SuitHud.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/Animator.h"
#include "platform/character/CameraController.h"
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
#include "platform/render/Texture.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/EnemyTarget.h"
#include "player/MissionHud.h"
#include "player/MissionLevel.h"
#include "player/PlayerControllerNew.h"
#include "player/PlayerInputController.h"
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

// ================================================================================================ designs

enum class HandWeapon { Rifle, Carbine, Minigun, Sniper, Plasma };

struct SkinDesign {
    const char* name;
    Color armour;
};

struct SuitDesign {
    const char* name;
    std::array<SkinDesign, 4> skins;  // the first is the default armour
    Color accent;
    Color joint;
    Color visor;
    Color thruster;
    Vec3 chest;         // chest block size
    float shoulderPad;  // shoulder pad size
    float limb;         // arm and leg thickness
    bool roundHelmet;
    bool crest;  // a fin on the helmet
    HandWeapon weapon;
    float fireRate;  // shots per second
    int clipSize;
    float reloadTime;
    float life;  // the scene's own life (the save's set-up replaces it)
};

// Designer data: five suits, each its own build and colours.
const std::array<SuitDesign, kSuitCount> kSuits = {{
    {"SENTINEL",
     {{{"Suit1_Default", {0.28f, 0.42f, 0.68f}},
       {"Suit1_Desert", {0.72f, 0.60f, 0.40f}},
       {"Suit1_Arctic", {0.86f, 0.89f, 0.92f}},
       {"Suit1_Night", {0.14f, 0.15f, 0.20f}}}},
     {0.92f, 0.93f, 0.95f},
     {0.20f, 0.22f, 0.26f},
     {0.30f, 0.90f, 1.00f},
     {1.0f, 0.55f, 0.15f},
     {0.70f, 0.62f, 0.42f},
     0.30f,
     0.19f,
     false,
     false,
     HandWeapon::Rifle,
     8,
     30,
     1.8f,
     600},
    {"VANGUARD",
     {{{"Suit2_Default", {0.38f, 0.45f, 0.24f}},
       {"Suit2_Jungle", {0.20f, 0.38f, 0.18f}},
       {"Suit2_Urban", {0.50f, 0.52f, 0.55f}},
       {"Suit2_Crimson", {0.55f, 0.12f, 0.14f}}}},
     {0.95f, 0.55f, 0.12f},
     {0.24f, 0.22f, 0.18f},
     {1.00f, 0.75f, 0.20f},
     {1.0f, 0.45f, 0.10f},
     {0.82f, 0.66f, 0.48f},
     0.40f,
     0.22f,
     false,
     true,
     HandWeapon::Carbine,
     9,
     40,
     2.0f,
     700},
    {"HAVOC",
     {{{"Suit3_Default", {0.66f, 0.14f, 0.12f}},
       {"Suit3_Steel", {0.48f, 0.50f, 0.54f}},
       {"Suit3_Ember", {0.85f, 0.38f, 0.10f}},
       {"Suit3_Toxic", {0.45f, 0.70f, 0.15f}}}},
     {0.18f, 0.18f, 0.20f},
     {0.12f, 0.12f, 0.13f},
     {1.00f, 0.90f, 0.20f},
     {1.0f, 0.35f, 0.10f},
     {0.92f, 0.70f, 0.55f},
     0.46f,
     0.26f,
     false,
     false,
     HandWeapon::Minigun,
     12,
     60,
     2.4f,
     850},
    {"WRAITH",
     {{{"Suit4_Default", {0.80f, 0.83f, 0.86f}},
       {"Suit4_Ghost", {0.55f, 0.60f, 0.66f}},
       {"Suit4_Cobalt", {0.15f, 0.30f, 0.70f}},
       {"Suit4_Gold", {0.85f, 0.68f, 0.20f}}}},
     {0.10f, 0.65f, 0.65f},
     {0.25f, 0.27f, 0.30f},
     {0.20f, 1.00f, 0.80f},
     {0.3f, 0.9f, 1.0f},
     {0.58f, 0.60f, 0.36f},
     0.24f,
     0.16f,
     true,
     false,
     HandWeapon::Sniper,
     3,
     12,
     1.6f,
     550},
    {"TITAN",
     {{{"Suit5_Default", {0.32f, 0.20f, 0.46f}},
       {"Suit5_Plasma", {0.20f, 0.45f, 0.75f}},
       {"Suit5_Obsidian", {0.10f, 0.09f, 0.12f}},
       {"Suit5_Prism", {0.75f, 0.75f, 0.85f}}}},
     {0.90f, 0.72f, 0.22f},
     {0.16f, 0.12f, 0.20f},
     {1.00f, 0.30f, 0.90f},
     {0.8f, 0.3f, 1.0f},
     {1.00f, 0.78f, 0.60f},
     0.50f,
     0.28f,
     true,
     true,
     HandWeapon::Plasma,
     20,
     100,
     0.4f,
     1000},
}};

// The five shoulder weapons (children of the item container, in the save's order).
constexpr const char* kShoulderNames[] = {"Gun", "Rockets", "Minigun", "Rifle", "Sniper"};

constexpr float kBeamLength = 25.0f;
constexpr const char* kMuzzleFlashPath = "Suits/MuzzleFlash";
constexpr const char* kTracerPath = "Suits/Tracer";
constexpr const char* kPlanePath = "Suits/AirStrikePlane";
constexpr const char* kExplosionPath = "Suits/Explosion";

const SuitDesign& Design(int suit) {
    return kSuits[static_cast<size_t>(std::clamp(suit, 0, kSuitCount - 1))];
}

std::shared_ptr<Material> Glow(const std::string& name, Color c) {
    if (auto m = Material::Find(name)) return m;
    auto m = Material::CreateRegistered(name, c);
    m->emission = c * 0.9f;
    return m;
}

std::shared_ptr<Material> Plain(const std::string& name, Color c) {
    if (auto m = Material::Find(name)) return m;
    return Material::CreateRegistered(name, c);
}

std::shared_ptr<Material> Additive(const std::string& name, Color c) {
    if (auto m = Material::Find(name)) return m;
    auto m = Material::CreateRegistered(name, c, BlendMode::Additive);
    m->unlit = true;
    return m;
}

// ================================================================================================ pictures

// A small generated picture for the HUD: `shape` decides per pixel (u, v in -1..1) how opaque it is.
template <class F>
std::shared_ptr<Sprite> MakeSprite(const std::string& name, int size, F shape) {
    if (auto s = Resources::Load<Sprite>(name)) return s;
    auto tex = std::make_shared<Texture>();
    tex->name = name;
    tex->width = tex->height = size;
    tex->rgba.resize(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
            const float a = std::clamp(shape(u, v), 0.0f, 1.0f);
            uint8_t* p = &tex->rgba[static_cast<size_t>((y * size + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = tex;
    Resources::Register<Sprite>(name, s);
    return s;
}

float Band(float d, float inner, float outer, float soft = 0.06f) {
    return std::min((d - inner) / soft, (outer - d) / soft);
}

std::shared_ptr<Sprite> RingSprite() {
    return MakeSprite("Sprites/HUD/Ring", 64, [](float u, float v) {
        const float d = std::sqrt(u * u + v * v);
        return Band(d, 0.72f, 0.92f);
    });
}
std::shared_ptr<Sprite> ReticleSprite() {
    return MakeSprite("Sprites/HUD/Reticle", 64, [](float u, float v) {
        const float d = std::sqrt(u * u + v * v);
        const float ring = Band(d, 0.55f, 0.68f);
        const float ticks =
            (std::fabs(u) < 0.05f || std::fabs(v) < 0.05f) && d > 0.75f && d < 1.0f ? 1.0f : 0.0f;
        const float dot = d < 0.09f ? 1.0f : 0.0f;
        return std::max({ring, ticks, dot});
    });
}
std::shared_ptr<Sprite> CrossSprite() {
    return MakeSprite("Sprites/HUD/HitMarker", 64, [](float u, float v) {
        const float d = std::sqrt(u * u + v * v);
        const bool arm = std::fabs(std::fabs(u) - std::fabs(v)) < 0.09f && d > 0.35f && d < 0.95f;
        return arm ? 1.0f : 0.0f;
    });
}
std::shared_ptr<Sprite> DiscSprite() {
    return MakeSprite("Sprites/HUD/Disc", 64,
                      [](float u, float v) { return (0.95f - std::sqrt(u * u + v * v)) / 0.06f; });
}

// ================================================================================================ helpers

GameObject& Part(GameObject& parent, const std::string& name, PrimitiveType shape,
                 const std::shared_ptr<Material>& material, Vec3 position, Vec3 scale, Vec3 euler = {}) {
    GameObject& o = parent.CreateChild(name);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalEulerAngles(euler);
    o.transform().SetLocalScale(scale);
    o.AddComponent<MeshRenderer>(shape, material);
    return o;
}

GameObject& Pivot(GameObject& parent, const std::string& name, Vec3 position, Vec3 euler = {}) {
    GameObject& o = parent.CreateChild(name);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalEulerAngles(euler);
    return o;
}

ui::RectTransform& Element(GameObject& object, Vec2 anchor, Vec2 size, Vec2 anchored) {
    ui::RectTransform& r = ui::EnsureRectTransform(object);
    r.SetAnchors(anchor, anchor);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(anchored);
    return r;
}

ui::Image& AddImage(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 anchored,
                    Color c, std::shared_ptr<Sprite> sprite = nullptr) {
    GameObject& o = parent.CreateChild(name);
    Element(o, anchor, size, anchored);
    auto* image = o.AddComponent<ui::Image>();
    image->SetColor(c);
    image->sprite = std::move(sprite);
    return *image;
}

ui::Text& AddText(GameObject& parent, const std::string& name, const std::string& text, int size, Vec2 anchor,
                  Vec2 box, Vec2 anchored, ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter) {
    GameObject& o = parent.CreateChild(name);
    Element(o, anchor, box, anchored);
    auto* t = o.AddComponent<ui::Text>();
    t->SetText(text);
    t->fontSize = size;
    t->alignment = alignment;
    t->raycastTarget = false;
    return *t;
}

// ================================================================================================ suits

float BarrelLength(HandWeapon w) {
    switch (w) {
        case HandWeapon::Carbine:
            return 0.65f;
        case HandWeapon::Minigun:
            return 0.85f;
        case HandWeapon::Sniper:
            return 1.25f;
        case HandWeapon::Plasma:
            return 0.6f;
        case HandWeapon::Rifle:
            break;
    }
    return 0.8f;
}

GameObject& BuildHandWeapon(GameObject& arm, const SuitDesign& d, int suit) {
    const auto accent = Plain(std::string(d.name) + " Accent", d.accent);
    const auto metal = Plain(std::string(d.name) + " Joint", d.joint);
    GameObject& weapon = Pivot(arm, "PrimaryWeapon", {0, -0.58f, 0.05f}, {90, 0, 0});
    auto* item = weapon.AddComponent<Item>();
    item->itemType = "PrimaryWeapon";
    item->abilityLayers = 1 << 1 | 1 << 3;
    const float barrel = BarrelLength(d.weapon);

    // Child 0: the muzzle. Child 1: the beam on the fifth suit, an empty mount on the others.
    GameObject& muzzle = Pivot(weapon, "Muzzle", {0, 0.03f, barrel});
    if (suit == 4) {
        GameObject& beam = weapon.CreateChild("PlasmaGun");
        beam.SetTag("PlasmaGun");
        beam.SetLayer(LayerMask::NameToLayer("Projectile"));
        beam.transform().SetLocalPosition({0, 0.03f, barrel});
        auto* volume = beam.AddComponent<BoxCollider>();
        volume->SetIsTrigger(true);
        volume->SetSize({0.9f, 0.9f, kBeamLength});
        volume->SetCenter({0, 0, kBeamLength / 2});
        Part(beam, "Core", PrimitiveType::Cylinder, Additive("TITAN Beam Core", {1.0f, 0.75f, 1.0f, 1}),
             {0, 0, kBeamLength / 2}, {0.12f, kBeamLength / 2, 0.12f}, {90, 0, 0});
        Part(beam, "Glow", PrimitiveType::Cylinder, Additive("TITAN Beam Glow", {0.7f, 0.2f, 1.0f, 0.6f}),
             {0, 0, kBeamLength / 2}, {0.35f, kBeamLength / 2, 0.35f}, {90, 0, 0});
        beam.SetActive(false);
    } else {
        Pivot(weapon, "BeamMount", {0, 0.03f, barrel});
    }

    switch (d.weapon) {
        case HandWeapon::Rifle:
            Part(weapon, "Receiver", PrimitiveType::Box, metal, {0, 0.02f, 0.15f}, {0.14f, 0.18f, 0.5f});
            Part(weapon, "Barrel", PrimitiveType::Box, accent, {0, 0.04f, 0.5f}, {0.07f, 0.07f, 0.5f});
            break;
        case HandWeapon::Carbine:
            Part(weapon, "Receiver", PrimitiveType::Box, metal, {0, 0.02f, 0.12f}, {0.2f, 0.22f, 0.45f});
            Part(weapon, "Barrel", PrimitiveType::Box, accent, {0, 0.06f, 0.42f}, {0.1f, 0.1f, 0.35f});
            Part(weapon, "Grip", PrimitiveType::Box, accent, {0, -0.12f, 0.05f}, {0.08f, 0.16f, 0.08f});
            break;
        case HandWeapon::Minigun:
            Part(weapon, "Drum", PrimitiveType::Cylinder, metal, {0, 0, 0.1f}, {0.3f, 0.12f, 0.3f},
                 {90, 0, 0});
            for (int i = 0; i < 3; ++i) {
                const float a = i * 120.0f * kDeg2Rad;
                Part(weapon, "Barrel" + std::to_string(i), PrimitiveType::Cylinder, accent,
                     {std::cos(a) * 0.07f, std::sin(a) * 0.07f, 0.5f}, {0.05f, 0.32f, 0.05f}, {90, 0, 0});
            }
            break;
        case HandWeapon::Sniper:
            Part(weapon, "Receiver", PrimitiveType::Box, metal, {0, 0, 0.15f}, {0.12f, 0.16f, 0.55f});
            Part(weapon, "Barrel", PrimitiveType::Box, accent, {0, 0.03f, 0.8f}, {0.05f, 0.05f, 0.85f});
            Part(weapon, "Scope", PrimitiveType::Cylinder, metal, {0, 0.14f, 0.2f}, {0.07f, 0.14f, 0.07f},
                 {90, 0, 0});
            break;
        case HandWeapon::Plasma:
            Part(weapon, "Emitter", PrimitiveType::Cylinder, metal, {0, 0, 0.2f}, {0.26f, 0.3f, 0.26f},
                 {90, 0, 0});
            Part(weapon, "Coil", PrimitiveType::Cylinder, Glow(std::string(d.name) + " Coil", d.visor),
                 {0, 0, 0.42f}, {0.3f, 0.05f, 0.3f}, {90, 0, 0});
            break;
    }
    auto* shooter = weapon.AddComponent<ShootableWeapon>();
    shooter->firePoint = &muzzle.transform();
    shooter->fireRate = d.fireRate;
    shooter->clipSize = d.clipSize;
    shooter->reloadTime = d.reloadTime;
    shooter->spread = d.weapon == HandWeapon::Sniper ? 0.0f : 0.015f;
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

void BuildShoulderWeapons(GameObject& torso, const SuitDesign& d, int suit, PlayerControllerNew& pc) {
    const auto metal = Plain(std::string(d.name) + " Joint", d.joint);
    const auto accent = Plain(std::string(d.name) + " Accent", d.accent);
    GameObject& container = Pivot(torso, "ItemContainer", {-0.42f, 0.86f, -0.05f});
    for (int i = 0; i < 5; ++i) {
        GameObject& kind = Pivot(container, kShoulderNames[i], {});
        switch (i) {
            case 0:
                Part(kind, "Body", PrimitiveType::Box, metal, {0, 0.08f, 0.1f}, {0.16f, 0.16f, 0.5f});
                break;
            case 1:
                Part(kind, "Pod", PrimitiveType::Box, metal, {0, 0.12f, 0}, {0.34f, 0.26f, 0.4f});
                for (int t = 0; t < 4; ++t)
                    Part(kind, "Tube" + std::to_string(t), PrimitiveType::Cylinder, accent,
                         {-0.08f + 0.16f * (t % 2), 0.06f + 0.12f * (t / 2), 0.21f}, {0.08f, 0.02f, 0.08f},
                         {90, 0, 0});
                break;
            case 2:
                Part(kind, "Barrels", PrimitiveType::Cylinder, metal, {0, 0.1f, 0.2f}, {0.14f, 0.3f, 0.14f},
                     {90, 0, 0});
                break;
            case 3:
                Part(kind, "Body", PrimitiveType::Box, metal, {0, 0.08f, 0.2f}, {0.12f, 0.14f, 0.7f});
                break;
            default:
                Part(kind, "Body", PrimitiveType::Box, metal, {0, 0.08f, 0.3f}, {0.1f, 0.12f, 0.95f});
                Part(kind, "Scope", PrimitiveType::Box, accent, {0, 0.18f, 0.2f}, {0.06f, 0.06f, 0.2f});
                break;
        }
        kind.SetActive(i == suit);
    }
    // The shoulder weapon as a framework weapon: hitscan with tracers (used when the scene selects it).
    GameObject& muzzle = Pivot(container, "ShoulderMuzzle", {0, 0.1f, 0.7f});
    auto* shoulder = container.AddComponent<ShootableWeapon>();
    shoulder->firePoint = &muzzle.transform();
    shoulder->fireRate = 6;
    shoulder->clipSize = 24;
    shoulder->reloadTime = 2.5f;
    shoulder->hitscanDamageAmount = 30;
    shoulder->hitscanImpactLayers = LayerMask::GetMask("Default", "Enemy", "Ground", "Cover");
    auto* tracers = container.AddComponent<PooledShotSupplier>();
    if (const Template* t = Resources::LoadTemplate(kTracerPath)) tracers->tracerPrefab = *t;
    shoulder->supplier = tracers;
    pc.itemContainer = &container;
    pc.secondaryWeapon = shoulder;
}

void BuildSuit(GameObject& root, int suit) {
    const SuitDesign& d = Design(suit);
    const std::string n = d.name;
    const auto armour = Plain(d.skins[0].name, d.skins[0].armour);
    const auto accent = Plain(n + " Accent", d.accent);
    const auto metal = Plain(n + " Joint", d.joint);
    const auto visor = Glow(n + " Visor", d.visor);
    const auto flame = Additive(n + " Thruster", d.thruster);

    root.SetTag("Player");
    root.SetLayer(LayerMask::NameToLayer("Player"));
    auto* body = root.AddComponent<Rigidbody>();
    body->SetMass(90);
    body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto* capsule = root.AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.42f);
    capsule->SetHeight(1.9f);
    capsule->SetCenter({0, 0.95f, 0});
    capsule->friction = 0;
    // The suit's trigger volume: what shots, pickups and checkpoints touch.
    auto* volume = root.AddComponent<CapsuleCollider>();
    volume->SetIsTrigger(true);
    volume->SetRadius(0.5f);
    volume->SetHeight(2.0f);
    volume->SetCenter({0, 1.0f, 0});
    root.AddComponent<Animator>();
    auto* controller = root.AddComponent<RigidbodyCharacterController>();
    controller->moveSpeed = 4.0f;
    controller->motorSpeed = 5.0f;
    controller->groundLayers = LayerMask::GetMask("Default", "Ground", "Cover");

    // Child 0: the camera anchor. Child 1: the body.
    Pivot(root, "CameraAnchor", {0, 1.65f, 0});
    GameObject& model = Pivot(root, "Body", {});
    auto* rig = model.AddComponent<CharacterRig>();

    const float limb = d.limb;
    GameObject& hips = Pivot(model, "Hips", {0, 1.0f, 0});
    Part(hips, "Pelvis", PrimitiveType::Box, metal, {0, 0, 0}, {d.chest.x * 0.75f, 0.22f, 0.3f});
    GameObject& torso = Pivot(hips, "Torso", {0, 0.1f, 0});
    Part(torso, "Chest", PrimitiveType::Box, armour, {0, d.chest.y * 0.5f + 0.08f, 0}, d.chest);
    Part(torso, "ChestPlate", PrimitiveType::Box, accent, {0, d.chest.y * 0.6f + 0.08f, d.chest.z * 0.5f},
         {d.chest.x * 0.55f, d.chest.y * 0.4f, 0.06f});
    Part(torso, "Core", PrimitiveType::Sphere, visor,
         {0, d.chest.y * 0.55f + 0.08f, d.chest.z * 0.5f + 0.04f}, {0.1f, 0.1f, 0.05f});
    GameObject& pack = Part(torso, "Backpack", PrimitiveType::Box, metal,
                            {0, d.chest.y * 0.5f + 0.05f, -d.chest.z * 0.5f - 0.08f},
                            {d.chest.x * 0.7f, d.chest.y * 0.8f, 0.16f});
    (void)pack;

    // Thrusters under the backpack, shown only while flying.
    auto* pc = root.AddComponent<PlayerControllerNew>();
    for (int side = -1; side <= 1; side += 2) {
        GameObject& jet =
            Pivot(torso, side < 0 ? "JetLeft" : "JetRight", {0.16f * side, 0.12f, -d.chest.z * 0.5f - 0.14f});
        Part(jet, "Nozzle", PrimitiveType::Cylinder, metal, {0, 0, 0}, {0.12f, 0.06f, 0.12f});
        Part(jet, "Flame", PrimitiveType::Capsule, flame, {0, -0.3f, 0}, {0.1f, 0.22f, 0.1f});
        auto* sparks = jet.AddComponent<ParticleSystem>();
        sparks->rateOverTime = 40;
        sparks->startSpeedMin = 3;
        sparks->startSpeedMax = 5;
        sparks->startLifetimeMin = 0.2f;
        sparks->startLifetimeMax = 0.35f;
        sparks->startSizeMin = 0.08f;
        sparks->startSizeMax = 0.16f;
        sparks->startColor = d.thruster;
        sparks->colorOverLifetimeEnd = {1, 1, 1, 0};
        sparks->shapeAngle = 12;
        jet.transform().SetLocalEulerAngles({90, 0, 0});
        pc->jetsHolder.emplace_back(&jet);
    }

    GameObject& head = Pivot(torso, "Head", {0, d.chest.y + 0.1f, 0});
    Part(head, "Helmet", d.roundHelmet ? PrimitiveType::Sphere : PrimitiveType::Box, armour, {0, 0.17f, 0},
         d.roundHelmet ? Vec3{0.38f, 0.38f, 0.4f} : Vec3{0.34f, 0.32f, 0.36f});
    Part(head, "Visor", PrimitiveType::Box, visor, {0, 0.19f, 0.17f}, {0.26f, 0.08f, 0.06f});
    if (d.crest) Part(head, "Crest", PrimitiveType::Box, accent, {0, 0.38f, -0.02f}, {0.05f, 0.12f, 0.3f});

    const float shoulderX = d.chest.x * 0.5f + limb * 0.6f;
    GameObject& leftArm = Pivot(torso, "LeftArm", {-shoulderX, d.chest.y - 0.02f, 0});
    GameObject& rightArm = Pivot(torso, "RightArm", {shoulderX, d.chest.y - 0.02f, 0});
    for (GameObject* arm : {&leftArm, &rightArm}) {
        Part(*arm, "Shoulder", PrimitiveType::Box, accent, {0, 0.04f, 0}, Vec3{1, 0.8f, 1} * d.shoulderPad);
        Part(*arm, "UpperArm", PrimitiveType::Capsule, metal, {0, -0.28f, 0}, {limb, 0.26f, limb});
        Part(*arm, "Forearm", PrimitiveType::Box, armour, {0, -0.46f, 0}, {limb * 1.15f, 0.2f, limb * 1.15f});
    }
    BuildHandWeapon(rightArm, d, suit);

    GameObject& leftLeg = Pivot(hips, "LeftLeg", {-0.17f, -0.05f, 0});
    GameObject& rightLeg = Pivot(hips, "RightLeg", {0.17f, -0.05f, 0});
    for (GameObject* leg : {&leftLeg, &rightLeg}) {
        Part(*leg, "Thigh", PrimitiveType::Box, armour, {0, -0.25f, 0}, {limb * 1.25f, 0.5f, limb * 1.4f});
        Part(*leg, "Shin", PrimitiveType::Box, metal, {0, -0.65f, 0}, {limb * 1.05f, 0.4f, limb * 1.1f});
        Part(*leg, "Knee", PrimitiveType::Box, accent, {0, -0.47f, limb * 0.7f}, {limb * 0.9f, 0.14f, 0.08f});
        Part(*leg, "Boot", PrimitiveType::Box, metal, {0, -0.88f, 0.05f}, {limb * 1.3f, 0.14f, 0.36f});
    }
    rig->hips = &hips.transform();
    rig->torso = &torso.transform();
    rig->head = &head.transform();
    rig->leftArm = &leftArm.transform();
    rig->rightArm = &rightArm.transform();
    rig->leftLeg = &leftLeg.transform();
    rig->rightLeg = &rightLeg.transform();

    BuildShoulderWeapons(torso, d, suit, *pc);

    // The air strike leaves from a launcher on the backpack, pointing up and forward.
    GameObject& launcher =
        Pivot(torso, "SpecialMuzzle", {0.22f, d.chest.y + 0.1f, -d.chest.z * 0.5f - 0.1f}, {-65, 0, 0});
    Part(launcher, "Flash", PrimitiveType::Sphere, flame, {}, {0.25f, 0.25f, 0.25f});
    launcher.AddComponent<DestroyParticle>()->second = 0.15f;
    launcher.SetActive(false);

    GameObject& dust = Pivot(root, "Dust", {0, 0.05f, 0});
    auto* dustFx = dust.AddComponent<ParticleSystem>();
    dustFx->startColor = {0.6f, 0.55f, 0.5f, 0.5f};

    // Abilities in list order: 0 jump, 1 cover, 2 fall, 3 flight, 4 damage boost, 5 special. The last
    // three are the game's own classes, made by name when they are registered.
    controller->AddAbility(root.AddComponent<JumpAbility>());
    controller->AddAbility(root.AddComponent<CoverAbility>());
    controller->AddAbility(root.AddComponent<FallAbility>());
    for (const char* name : {"FlyAbility", "DamageAbility", "SpecialAbility"})
        controller->AddAbility(Ability::IsRegistered(name) ? Ability::AddByName(root, name) : nullptr);

    auto* inventory = root.AddComponent<Inventory>();
    inventory->defaultLoadout = {{"PrimaryWeapon", 1}};

    // The combat record and its weapons (scene data; the save's set-up fills ammo, damage and life).
    pc->hasShoulderWeapon = true;
    if (const Template* t = Resources::LoadTemplate(kExplosionPath)) pc->explodeParticle = *t;
    if (const Template* t = Resources::LoadTemplate(kPlanePath)) pc->specialPlane = *t;
    pc->dustParticle = &dust;
    pc->vaultFromCoverTime = 0.2f;
    pc->specialCooldownDuration = 20;
    pc->initialMaxAmmo = 120;
    PlayerFightingProperties& p = pc->playerFightingProperties;
    p.life = d.life;
    p.layerMask = LayerMask::GetMask("Default", "Enemy", "Ground", "Cover");
    p.primaryWeaponProperties.shootFromStart = true;
    p.primaryWeaponProperties.bulletProperties.projectileType = ProjectileType::PlayerBullet;
    p.secondaryWeaponProperties.shootFromStart = true;
    p.secondaryWeaponProperties.ammo = 120;
    p.secondaryWeaponProperties.maxAmmo = 120;
    SpecialWeaponProperties& s = p.specialWeaponProperties;
    s.shootFromStart = true;
    s.ammo = 1;
    s.reloadingTime = 20;
    s.delayBetweenBullets = 0.25f;
    s.muzzleFlash = &launcher;
    s.bulletProperties.projectileType = ProjectileType::BigSmartRocket;
    s.bulletProperties.damage = 150;
    s.bulletProperties.followTarget = 0.1f;
    auto* launchSound = launcher.AddComponent<AudioSource>();
    launchSound->playOnAwake = false;
    launchSound->clip = Resources::Load<AudioClip>("Sounds/Effects/RocketLaunch");
    // The launcher's own source would stop with its hidden object; the body carries the sound.
    auto* strikeSound = model.AddComponent<AudioSource>();
    strikeSound->playOnAwake = false;
    strikeSound->clip = launchSound->clip;
    s.audioSource = strikeSound;
}

// ================================================================================================ templates

void BuildMuzzleFlash(GameObject& root) {
    Part(root, "Flash", PrimitiveType::Sphere, Additive("Muzzle Flash", {1.0f, 0.8f, 0.4f, 1}), {},
         {0.22f, 0.22f, 0.34f});
    auto* light = root.AddComponent<Light>();
    light->type = LightType::Point;
    light->color = {1.0f, 0.75f, 0.4f};
    light->intensity = 1.5f;
    light->range = 4;
    root.AddComponent<DestroyParticle>()->second = 0.05f;
}

void BuildTracer(GameObject& root) {
    auto* line = root.AddComponent<LineRenderer>();
    line->SetWidth(0.05f, 0.02f);
    line->SetColors({1.0f, 0.9f, 0.5f, 0.9f}, {1.0f, 0.6f, 0.2f, 0.2f});
    line->material = Additive("Tracer", {1, 1, 1, 1});
    root.AddComponent<Tracer>()->visibleTime = 0.08f;
}

void BuildPlane(GameObject& root) {
    const auto hull = Plain("Strike Plane Hull", {0.42f, 0.45f, 0.5f});
    const auto trim = Plain("Strike Plane Trim", {0.85f, 0.3f, 0.1f});
    Part(root, "Fuselage", PrimitiveType::Capsule, hull, {}, {0.9f, 3.2f, 0.9f}, {90, 0, 0});
    Part(root, "Wings", PrimitiveType::Box, hull, {0, 0, -0.4f}, {9.0f, 0.18f, 1.8f});
    Part(root, "Tail", PrimitiveType::Box, trim, {0, 0.8f, -2.8f}, {0.18f, 1.6f, 1.0f});
    Part(root, "Stabiliser", PrimitiveType::Box, hull, {0, 0.1f, -2.9f}, {3.2f, 0.14f, 0.8f});
    Part(root, "Engine", PrimitiveType::Sphere, Additive("Strike Plane Engine", {1, 0.6f, 0.2f, 1}),
         {0, 0, -3.3f}, {0.6f, 0.6f, 0.6f});
    root.AddComponent<AirStrikePlane>();
}

void BuildExplosion(GameObject& root) {
    auto* fire = root.AddComponent<ParticleSystem>();
    fire->loop = false;
    fire->duration = 1.5f;
    fire->rateOverTime = 0;
    fire->bursts = {{0, 60, 1, 0.1f}, {0.15f, 30, 1, 0.1f}};
    fire->shape = ParticleShape::Sphere;
    fire->shapeRadius = 0.6f;
    fire->startSpeedMin = 2;
    fire->startSpeedMax = 9;
    fire->startLifetimeMin = 0.5f;
    fire->startLifetimeMax = 1.3f;
    fire->startSizeMin = 0.5f;
    fire->startSizeMax = 1.4f;
    fire->startColor = {1.0f, 0.55f, 0.15f, 1};
    fire->colorOverLifetimeEnd = {0.3f, 0.3f, 0.3f, 0};
    fire->sizeOverLifetimeEnd = 2.0f;
    fire->drag = 1.5f;
    auto* light = root.AddComponent<Light>();
    light->type = LightType::Point;
    light->color = {1.0f, 0.6f, 0.25f};
    light->intensity = 3;
    light->range = 12;
    root.AddComponent<SelfDestruct>()->lifetime = 3.0f;
}

void BuildMainCamera(GameObject& root) {
    root.SetTag("MainCamera");
    auto* cam = root.AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->farClipPlane = 400;
    root.AddComponent<AudioListener>();
    auto* rig = root.AddComponent<CameraController>();
    rig->lookOffset = {0.75f, 0.35f, -3.4f};
    rig->fieldOfView = 60;
    // State order: later active states win.
    rig->AddState({"Default", true, Vec3{0.75f, 0.35f, -3.4f}, 60.0f, {}, {}, {}});
    rig->AddState({"SecondaryState", false, Vec3{-0.75f, 0.45f, -3.2f}, 58.0f, {}, {}, {}});
    rig->AddState({"CoverLeftState", false, Vec3{-1.3f, 0.7f, -3.0f}, 62.0f, {}, 35.0f, {}});
    rig->AddState({"Zoom", false, Vec3{1.15f, 0.4f, -2.9f}, 50.0f, {}, {}, 0.6f});
}

// ================================================================================================ HUD

ui::Button& AddHudButton(GameObject& parent, const std::string& name, const std::string& label, Vec2 anchored,
                         Color color) {
    GameObject& o = parent.CreateChild(name);
    Element(o, {1, 0}, {120, 64}, anchored);
    auto* image = o.AddComponent<ui::Image>();
    image->SetColor(color);
    auto* button = o.AddComponent<ui::Button>();
    o.AddComponent<ButtonTrigger>();
    ui::Text& t = AddText(o, "Label", label, 20, {0.5f, 0.5f}, {120, 64}, {0, 0});
    t.SetColor(Color::Black());
    return *button;
}

}  // namespace

// ================================================================================================ public

GameObject& BuildSuitHud(World& world, GameObject& canvas) {
    GameObject& root = canvas.CreateChild("InGame");
    ui::RectTransform& r = ui::EnsureRectTransform(root);
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({0, 0});
    auto* hud = root.AddComponent<SuitHud>();
    root.AddComponent<PlayerInputController>();

    // Life.
    ui::Image& lifeBg = AddImage(root, "LifeBG", {0, 1}, {320, 34}, {190, -40}, {0.08f, 0.09f, 0.12f, 0.85f});
    ui::Image& fill =
        AddImage(lifeBg.gameObject(), "LifeFill", {0.5f, 0.5f}, {312, 26}, {0, 0}, {0.25f, 0.85f, 0.35f, 1});
    fill.type = ui::Image::Type::Filled;
    fill.fillMethod = ui::FillMethod::Horizontal;
    fill.raycastTarget = false;
    lifeBg.raycastTarget = false;
    hud->lifeFill = &fill;
    hud->lifeText = &AddText(lifeBg.gameObject(), "LifeText", "", 18, {0.5f, 0.5f}, {300, 30}, {0, 0});
    hud->ammoText =
        &AddText(root, "AmmoText", "", 20, {1, 0}, {300, 30}, {-170, 230}, ui::TextAnchor::MiddleRight);
    hud->statusText = &AddText(root, "StatusText", "", 40, {0.5f, 1}, {800, 60}, {0, -90});
    AddText(root, "ControlsHint", "WASD walk   drag right side / Q E turn   Space jump   F fly   R strike",
            16, {0.5f, 0}, {900, 24}, {0, 18});

    // The reticle (tag "TargetImage") with the normal and the critical hit markers.
    ui::Image& reticle =
        AddImage(root, "TargetImage", {0.5f, 0.5f}, {46, 46}, {0, 0}, Color::White(), ReticleSprite());
    reticle.raycastTarget = false;
    reticle.gameObject().SetTag("TargetImage");
    for (const char* name : {"HitMarker", "CriticalHitMarker"}) {
        ui::Image& marker =
            AddImage(reticle.gameObject(), name, {0.5f, 0.5f}, {40, 40}, {0, 0},
                     name[0] == 'H' ? Color::White() : Color{1, 0.2f, 0.1f, 1}, CrossSprite());
        marker.raycastTarget = false;
        marker.gameObject().SetActive(false);
    }

    // Action buttons, bottom right.
    hud->ultimateButton =
        &AddHudButton(root, "UltimateButton", "STRIKE", {-80, 60}, {0.95f, 0.45f, 0.15f, 1});
    ui::Button& special = AddHudButton(root, "SpecialButton", "SPECIAL", {-80, 140}, {0.95f, 0.75f, 0.2f, 1});
    special.gameObject().AddComponent<Animator>();
    ui::Image& highlight =
        AddImage(special.gameObject(), "Highlight", {0.5f, 0.5f}, {132, 76}, {0, 0}, {1, 1, 1, 0.35f});
    highlight.raycastTarget = false;
    highlight.gameObject().SetActive(false);
    if (ui::Image* face = special.GetComponent<ui::Image>()) {
        face->type = ui::Image::Type::Filled;
        face->fillMethod = ui::FillMethod::Vertical;
    }
    hud->specialButton = &special;
    hud->flyButton = &AddHudButton(root, "FlyButton", "FLY", {-210, 60}, {0.35f, 0.75f, 0.95f, 1});
    ui::Button& jump =
        AddHudButton(root, "JumpButton_InGameInterface", "JUMP", {-210, 140}, {0.7f, 0.7f, 0.75f, 1});
    if (auto* trigger = jump.GetComponent<ButtonTrigger>()) trigger->jumpButton = true;
    hud->jumpButton = &jump;

    // On-screen stick and pad.
    GameObject& stickObject = root.CreateChild("New Joystick");
    ui::EnsureRectTransform(stickObject);
    auto* stick = stickObject.AddComponent<Joystick>();
    auto* view = stickObject.AddComponent<JoystickView>();
    view->joystick = stick;
    ui::Image& ring = AddImage(stickObject, "Ring", {0, 0}, {2 * stick->radius, 2 * stick->radius}, {0, 0},
                               {1, 1, 1, 0.55f}, RingSprite());
    ui::Image& knob = AddImage(stickObject, "Knob", {0, 0}, {90, 90}, {0, 0}, {1, 1, 1, 0.8f}, DiscSprite());
    ring.raycastTarget = false;
    knob.raycastTarget = false;
    view->ring = &ring;
    view->knob = &knob;

    GameObject& padObject = root.CreateChild("New TouchPad");
    ui::EnsureRectTransform(padObject);
    auto* pad = padObject.AddComponent<TouchPad>();
    pad->axisX.positiveKey = KeyCode::E;
    pad->axisX.negativeKey = KeyCode::Q;
    pad->axisY.positiveKey = KeyCode::T;
    pad->axisY.negativeKey = KeyCode::G;
    (void)world;
    return root;
}

GameObject& EnsureMainCamera(World& world) {
    if (GameObject* existing = world.Find("MainCamera")) return *existing;
    GameObject* cam = world.Instantiate("MainCamera");
    cam->SetName("MainCamera");
    return *cam;
}

GameObject& AddTargetDummy(World& world, const std::string& name, const Vec3& position) {
    static const auto paint = Plain("Dummy Paint", {0.85f, 0.55f, 0.15f});
    static const auto stripe = Plain("Dummy Stripe", {0.15f, 0.15f, 0.17f});
    GameObject& dummy = world.CreateObject(name);
    dummy.SetTag("Enemy");
    dummy.SetLayer(LayerMask::NameToLayer("Enemy"));
    dummy.transform().SetPosition(position);
    dummy.transform().SetEulerAngles({0, 180, 0});
    auto* box = dummy.AddComponent<BoxCollider>();
    box->SetSize({1.0f, 1.8f, 0.8f});
    box->SetCenter({0, 0.9f, 0});
    GameObject& model = dummy.CreateChild("Model");
    GameObject& torso = Part(model, "Torso", PrimitiveType::Box, paint, {0, 1.0f, 0}, {0.9f, 1.0f, 0.5f});
    Part(model, "Stand", PrimitiveType::Cylinder, stripe, {0, 0.25f, 0}, {0.25f, 0.25f, 0.25f});
    Part(model, "Base", PrimitiveType::Box, stripe, {0, 0.05f, 0}, {1.0f, 0.1f, 1.0f});
    Part(model, "Band", PrimitiveType::Box, stripe, {0, 1.05f, 0.26f}, {0.92f, 0.14f, 0.02f});
    // The head: a critical spot.
    GameObject& head = Part(model, "Head", PrimitiveType::Box, paint, {0, 1.75f, 0}, {0.42f, 0.4f, 0.42f});
    head.SetTag("EnemyTop");
    head.SetLayer(LayerMask::NameToLayer("Enemy"));
    head.AddComponent<BoxCollider>();
    auto* target = dummy.AddComponent<TargetDummy>();
    target->body = torso.GetComponent<MeshRenderer>();
    target->model = &model;
    return dummy;
}

void SetUpSuitArena(World& world) {
    GameObject* canvas = nullptr;
    if (!GameController::current) canvas = &BuildShellScene(world);
    if (!canvas) canvas = world.Find("Canvas");
    if (!canvas) {
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
    }
    EnsureMainCamera(world);
    if (!world.Find("InGame")) BuildSuitHud(world, *canvas);
    if (!world.Find("LevelController")) world.CreateObject("LevelController").AddComponent<ArenaLevel>();
    const Vec3 enemies =
        world.Find("EnemyStart") ? world.Find("EnemyStart")->transform().position() : Vec3{0, 0, 20};
    AddTargetDummy(world, "Dummy", enemies + Vec3{0, 0, -6});
    AddTargetDummy(world, "Dummy", enemies + Vec3{-7, 0, -9});
    AddTargetDummy(world, "Dummy", enemies + Vec3{7, 0, -9});
    AddTargetDummy(world, "Dummy", enemies + Vec3{-3, 0, 2});
}

void RegisterSuitContent() {
    // Skin materials by the configuration's names; the suit templates use the first as their armour.
    for (const SuitDesign& d : kSuits)
        for (const SkinDesign& skin : d.skins)
            Plain(skin.name, skin.armour);

    Resources::RegisterTemplate(kMuzzleFlashPath, Template{"MuzzleFlash", BuildMuzzleFlash});
    Resources::RegisterTemplate(kTracerPath, Template{"Tracer", BuildTracer});
    Resources::RegisterTemplate(kPlanePath, Template{"AirStrikePlane", BuildPlane});
    Resources::RegisterTemplate(kExplosionPath, Template{"Explosion", BuildExplosion});
    if (!Resources::HasTemplate("MainCamera"))
        Resources::RegisterTemplate("MainCamera", Template{"MainCamera", BuildMainCamera});
    for (int i = 0; i < kSuitCount; ++i)
        Resources::RegisterTemplate(
            SuitResourcePath(i),
            Template{std::string("Suit") + std::to_string(i), [i](GameObject& root) { BuildSuit(root, i); }});

    // The mission scene gets the small HUD until the full one replaces this part.
    AddToShellScene("Stage1", "SuitHud", [](World& w, GameObject& canvas) {
        EnsureMainCamera(w);
        BuildSuitHud(w, canvas);
    });

    // The arena: set up around the suit each time it loads in the world being booted.
    if (World* w = World::CurrentOrNull()) {
        static constexpr uintptr_t kArenaHook = 0x5017;
        static const int arenaHookOwner = 0;
        w->sceneLoaded.Remove(&arenaHookOwner, kArenaHook);
        w->sceneLoaded.Add(
            &arenaHookOwner,
            [w](const std::string& scene) {
                if (scene == kArenaSceneName) SetUpSuitArena(*w);
            },
            kArenaHook);
    }
}

}  // namespace bulwark
