#pragma once
// The suit templates' definitions (content/suits.json) and the main camera's (content/camera.json).
// What the configuration holds of a suit (its life, its hand weapon's first rate of fire, clip and
// reload) is not repeated here: the suit builder reads it from content/game_config.json. Member
// initialisers are the defaults; a file states what differs.

#include <optional>
#include <string>
#include <vector>

#include "content/EffectDefs.h"
#include "content/ModelDef.h"
#include "platform/character/CameraController.h"

namespace bulwark {

struct SkinDef {
    std::string name;  // the material name the configuration's skins list uses
    Color armour = Color::White();
};

// One node of a suit's body: a pivot (a joint the rig turns) or a part, under a node listed before it
// ("" is the body itself). Nodes are built in list order, so the list is also the children's order.
// A pivot marked "jet" carries the thruster particles shown while flying.
struct BodyNodeDef {
    std::string parent;
    bool pivot = false;
    bool jet = false;
    PartDef part;  // a pivot uses its name, position and angles only
};

// One suit's look. Part materials in the body and the weapon models name a role of the suit: "armour",
// "accent", "joint", "visor", "thruster" or "coil" (the visor's colour on a glowing coil).
struct SuitDef {
    std::string name;
    std::vector<SkinDef> skins;  // the first is the default armour
    Color accent = Color::White();
    Color joint = Color::White();
    Color visor = Color::White();
    Color thruster = Color::White();
    // The body; it must hold the rig's pivots Hips, Torso, Head, LeftArm, RightArm, LeftLeg and
    // RightLeg. The hand weapon goes on RightArm, the shoulder weapons and the launcher on Torso.
    std::vector<BodyNodeDef> body;
    Vec3 launcher{};         // the air strike's launcher on the torso
    std::string handWeapon;  // a HandWeaponDef's name
    bool beam = false;       // the hand weapon fires the beam instead of shots
};

// A hand weapon model on the right arm, muzzle at `barrelLength` along it.
struct HandWeaponDef {
    std::string name;
    float barrelLength = 0.8f;
    float spread = 0.015f;
    std::vector<PartDef> parts;
};

// The beam of a beam weapon: a trigger volume with a core and a glow along it.
struct BeamDef {
    float length = 25.0f;
    float width = 0.9f;
    float coreRadius = 0.12f;
    float glowRadius = 0.35f;
    Color coreColor = Color::White();
    Color glowColor = Color::White();
    // A point light half way along the beam while it fires (none without "light").
    std::optional<LightDef> light;
};

// The shoulder weapons: one model per kind (children of the item container in the save's order) and
// the framework weapon they share.
struct ShoulderWeaponDef {
    std::string name;
    std::vector<PartDef> parts;
};
struct ShoulderFrameworkDef {
    Vec3 mount{-0.42f, 0.86f, -0.05f};
    Vec3 muzzle{0, 0.1f, 0.7f};
    float fireRate = 6;
    int32_t clipSize = 24;
    float reloadTime = 2.5f;
    float hitscanDamage = 30;
};

// What every suit shares: body physics, movement, effects and the combat record's scene values.
struct SuitCommonDef {
    float mass = 90;
    float capsuleRadius = 0.42f;
    float capsuleHeight = 1.9f;
    float triggerRadius = 0.5f;
    float triggerHeight = 2.0f;
    float moveSpeed = 4.0f;
    float motorSpeed = 5.0f;
    Vec3 cameraAnchor{0, 1.65f, 0};
    // The camera rig's resting offset from the anchor: over the right shoulder, up and behind.
    Vec3 cameraOffset{0, 0, -3};
    // How the suits' paint answers the light, by role ("surfaces": {"armour": {...}, ...}), and how
    // brightly visors and coils glow (a fraction of their colour).
    SurfaceDef armourSurface{}, accentSurface{}, jointSurface{};
    float visorGlow = 0.9f;
    // Where the hand weapon sits on the right arm, and how high its muzzle is along the barrel.
    Vec3 handWeaponMount{0, -0.58f, 0.05f};
    Vec3 handWeaponEuler{90, 0, 0};
    float muzzleHeight = 0.03f;
    std::vector<std::string> groundLayers{"Default", "Ground", "Cover"};
    std::vector<std::string> targetLayers{"Default", "Enemy", "Ground", "Cover"};
    std::vector<std::string> coverLayers{"Cover"};
    float coverSearchRadius = 1.5f;
    float vaultFromCoverTime = 0.2f;
    float specialCooldownDuration = 20;
    int32_t initialMaxAmmo = 120;
    int32_t shoulderAmmo = 120;
    float specialDelayBetweenBullets = 0.25f;
    float specialFollowTarget = 0.1f;
    float launcherFlashTime = 0.15f;
    Vec3 launcherEuler{};
    PartDef launcherFlash{"Flash", PrimitiveType::Sphere, "thruster", {}, Vec3::One() * 0.25f, {}};
    std::string launchSound;
    ParticleDef jetParticles;  // its start colour is the suit's thruster colour
    ParticleDef dust;
};

struct SuitContentDef {
    SuitCommonDef common;
    std::vector<SuitDef> suits;
    std::vector<HandWeaponDef> handWeapons;
    BeamDef beam;
    std::vector<ShoulderWeaponDef> shoulderWeapons;
    ShoulderFrameworkDef shoulderFramework;

    const HandWeaponDef* HandWeapon(const std::string& name) const;
};

// The main camera ("MainCamera") and its rig.
struct CameraDef {
    float fieldOfView = 60;
    float farClipPlane = 400;
    // Clears to the scene's sky, and takes its fog and sun shadow (else a plain colour).
    bool sky = false;
    Vec3 lookOffset{0, 0, -3};
    float startPitch = 0;
    float minPitch = -80;
    float maxPitch = 80;
    float stateBlendTime = 0;
    float positionSmoothing = 0;
    float degreesPerUnit = 1;
    std::vector<std::string> obstructionLayers;
    std::vector<CameraState> states;  // later active states win
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, SkinDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, BodyNodeDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, SuitDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HandWeaponDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, BeamDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                ShoulderWeaponDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                ShoulderFrameworkDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, SuitCommonDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, SuitContentDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, CameraState& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, CameraDef& d);

// Read "suits.json" / "camera.json" from the content folder in use; throw ConfigError.
SuitContentDef LoadSuitContentDef();
CameraDef LoadCameraDef();

}  // namespace bulwark
