#pragma once
// The enemy templates, read from content/enemies/enemies.json: one definition per template (its class,
// EnemyType, life, score, distances, agent, weapon mounts with their projectile records and per-level
// increments, muzzles, ranges, power-up drops and the primitive model), and one builder that turns a
// definition into the template's object tree. Templates are registered as "Enemies/" + name; every
// EnemyType resolves to at most one template, and data that names an EnemyType without one fails to load.
//
// The tree of a template (root tag "Enemy", layer "Enemy"):
//   root      the enemy class, NavMeshAgent, Animator, AudioSource (engine loop), RadarMarker, EnemyRig,
//             a solid box the shots and the reticle meet
//   Model     the rig's pose root (it falls on death): legs, body, "Top" (the turning upper body, an
//             "EnemyTop" critical box) with the weapon mounts; humanoids hold a "Weapon" in both hands
//   LifeBar   shown from the first hit; its "Fill" scales with the life left
// A mount: child 0 the intact look (its "Levels" hold one model per level 1-5), child 1 the wreck,
// then the upper muzzle (flash particles as its child 0), the lower muzzle and the shell port.

#include <string>
#include <vector>

#include "content/ModelDef.h"
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"
#include "shell/GameEnums.h"

namespace bulwark {

class GameObject;
class World;

struct EnemyPartDefinition {
    std::string name;
    PrimitiveType shape = PrimitiveType::Box;
    Color color = Color::White();
    // On "Body", "Top" or "Weapon".
    std::string on = "Body";
    Vec3 at{};
    Vec3 size{1, 1, 1};
    Vec3 euler{};
};

struct EnemyMountDefinition {
    // Where on the upper body (or the humanoid's weapon) the mount sits.
    Vec3 at{};
    ProjectileType projectile = ProjectileType::SmallBullet;
    float damage = 5;
    float damagePerLevel = 1;
    float moveSpeed = 30;
    float followTarget = 0;
    float followPerLevel = 0;
    float ammo = 3;
    float ammoPerLevel = 0;
    float delayBetweenProjectilesUpDown = 0.08f;
    float delayBetweenRounds = 0.2f;
    float reloadingTime = 2;
    // Upper muzzle: degrees; lower muzzle: units. [xMin, xMax, yMin, yMax].
    std::vector<float> spread{0, 0, 0, 0};
    bool lowerMuzzle = false;
    bool shells = false;
    float shellOutForce = 2;
    bool primary = true;
    // The level-1 look: barrels of this length and width, in this colour.
    float barrelLength = 0.6f;
    float barrelWidth = 0.12f;
    Color color{0.2f, 0.2f, 0.22f, 1};
};

struct EnemyPairDefinition {
    float rangeLeft = 0;
    float rangeRight = 0;
    bool hasLeft = false;
    bool hasRight = false;
    EnemyMountDefinition left;
    EnemyMountDefinition right;
};

// How a level shows on a mount's model: more barrels, longer, in a rank colour.
struct EnemyLevelLook {
    int barrels = 1;
    float lengthScale = 1;
    Color tint = Color::White();
};

enum class EnemyRigKind { Walker, Spider, Humanoid };

struct EnemyDefinition {
    std::string name;
    // Enemy1, Enemy2, Enemy3, Enemy4, Enemy5, Enemy6, Enemy7, Enemy8BossTutorial, SpiderShield,
    // EnemyHumanoid or EnemyModularHumanoid.
    std::string className = "Enemy1";
    EnemyType enemyType = EnemyType::E1Cannon;
    EnemyRigKind rig = EnemyRigKind::Walker;
    float life = 100;
    float armor = 0;
    float score = 100;
    float startleDistance = 20;
    float maxDistance = 14;
    float attackDistance = 8;
    float speed = 3;
    float angularSpeed = 240;
    float acceleration = 8;
    float radius = 0.6f;
    float height = 2;
    Vec3 targetOffset{0, 1, 0};
    std::vector<std::string> animationDeath{"fallBack", "fallForward"};
    std::vector<PowerUps> powerUps;
    Vec2 powerupInterval{};
    bool hasIk = false;
    bool hasShield = false;
    // The model.
    Vec3 bodySize{1.2f, 0.9f, 1.2f};
    Color bodyColor{0.5f, 0.5f, 0.5f, 1};
    Color accentColor{0.2f, 0.2f, 0.2f, 1};
    Color eyeColor{1, 0.2f, 0.1f, 1};
    int legs = 2;
    float legLength = 0.9f;
    Vec3 topSize{0.8f, 0.5f, 0.8f};
    std::vector<EnemyPartDefinition> parts;
    EnemyPairDefinition primaryWeapon;
    EnemyPairDefinition secondaryWeapon;
};

struct EnemyContentData {
    // Entry i is level i + 1.
    std::vector<EnemyLevelLook> levelLooks;
    std::vector<EnemyDefinition> enemies;
    // How every enemy's paint answers the light, by part ("surfaces": {"body": {...}, ...}).
    SurfaceDef bodySurface{}, accentSurface{}, gunSurface{}, legSurface{};

    // The template carrying `type`, or null.
    const EnemyDefinition* Find(EnemyType type) const;
    const EnemyDefinition* FindByName(const std::string& name) const;

    // Parses the designer file; throws ConfigError naming the file, the field path and the expectation.
    static EnemyContentData FromJsonText(const std::string& text, const std::string& fileName);
    static EnemyContentData FromFile(const std::string& path);
    static std::string DefaultPath();
};

// The enemy data loaded by RegisterEnemyContent.
const EnemyContentData& EnemyContent();

// Reads the enemy file (content/enemies/enemies.json, or `path`) and registers a template per
// definition. Throws ConfigError on bad data.
void RegisterEnemyContent(const std::string& path = {});

std::string EnemyResourcePath(const std::string& name);
// Every EnemyType that designer data names must have a template: throws ConfigError naming
// `where` (file and field) otherwise.
void RequireEnemyTemplate(EnemyType type, const std::string& where);

// Builds one definition's object tree under `root`.
void BuildEnemy(GameObject& root, const EnemyDefinition& definition,
                const std::vector<EnemyLevelLook>& looks);

// Adds every enemy template to the scene's mission pool (the one on "PoolingController") before its
// set-up runs. For scene builders.
void AddEnemiesToPools(World& world);

}  // namespace bulwark
