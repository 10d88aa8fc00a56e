#pragma once
// Allied soldiers and squads (content/allies.json): the soldier's rifle and fighting values, its body
// built of primitives, the squad's shared hit points and bar, and where the arena places squads.
// Member initialisers are the defaults; a file states what differs.

#include <string>
#include <vector>

#include "content/EffectDefs.h"
#include "content/ModelDef.h"
#include "content/SuitDefs.h"
#include "shell/GameEnums.h"

namespace bulwark {

struct SoldierDef {
    bool hasIk = true;
    float delayBetweenRounds = 0.2f;
    int32_t ammo = 12;
    int32_t burstAmmo = 4;
    float burstTime = 4;
    float range = 30;
    std::vector<std::string> sightLayers{"Default", "Enemy", "Ground", "Cover"};
    Vec3 targetOffset{0, 1, 0};
    float spreadX = 1;
    float spreadY = 1;
    float reloadingTime = 2;
    ProjectileType projectileType = ProjectileType::NPCBullet;
    float damage = 10;
    float projectileSpeed = 60;
    float followTarget = 0;
    float moveSpeed = 3.5f;
    float capsuleRadius = 0.3f;
    float capsuleHeight = 1.8f;
    std::string shotSound;
    std::vector<MaterialDef> materials;
    // The body: pivots Hips, Torso, Head, LeftArm, RightArm, LeftLeg, RightLeg and RightHand (the hand
    // bone at the end of the right arm) with parts on them, as a suit's body is listed.
    std::vector<BodyNodeDef> body;
    // The rifle on the soldier, its muzzle and the two hand handles on it, in the rifle's axes.
    Vec3 riflePosition{0.2f, 1.35f, 0.3f};
    std::vector<PartDef> rifle;
    Vec3 muzzle{0, 0, 0.5f};
    Vec3 leftHandle{0, -0.05f, 0.3f};
    Vec3 rightHandle{0, -0.05f, -0.1f};
};

struct SquadDef {
    float initialHp = 40;
    // Soldiers' places relative to the squad, and the retreat point.
    std::vector<Vec3> soldiers;
    Vec3 retreatPoint{0, 0, -8};
    // The bar over the squad.
    float barHeight = 2.4f;
    Vec2 barSize{1.6f, 0.14f};
    std::string barBackMaterial;
    std::string barFillMaterial;
};

// A squad in the arena: where it stands, which way it faces and the soldiers' heading limits.
struct SquadPlacementDef {
    Vec3 position{};
    float yaw = 0;
    Vec2 rotationLimits{-60, 60};
};

struct AllyContentDef {
    SoldierDef soldier;
    SquadDef squad;
    // Squads beyond the arena's places stand this much further back per round.
    float arenaRowSpacing = 3;
    std::vector<SquadPlacementDef> arena;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, SoldierDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, SquadDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                SquadPlacementDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, AllyContentDef& d);

// Reads "allies.json" from the content folder in use; throws ConfigError.
AllyContentDef LoadAllyContentDef();

}  // namespace bulwark
