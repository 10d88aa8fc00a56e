#include "shell/GameLayers.h"

#include <array>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace bulwark {

namespace {

struct GameLayer {
    int index = 0;
    const char* name = "";
};

constexpr std::array<GameLayer, 16> kGameLayers{{
    {0, "Default"},
    {1, "TransparentFX"},
    {2, "Ignore Raycast"},
    {4, "Water"},
    {5, "UI"},
    {8, "Player"},
    {9, "Enemy"},
    {10, "Bullet"},
    {11, "BulletEnemy"},
    {12, "Projectile"},
    {13, "Ground"},
    {14, "NPC"},
    {15, "PowerUp"},
    {16, "Trigger"},
    {17, "Debris"},
    {26, "Cover"},
}};

// Cosmetic debris (spent shells) lands on the level and still meets removers and zones: against bodies,
// shots, pickups and itself it would cost contacts and trigger calls that change nothing in play.
constexpr std::array<const char*, 8> kDebrisIgnores{
    {"Player", "Enemy", "Bullet", "BulletEnemy", "Projectile", "NPC", "PowerUp", "Debris"}};

// Enemy shots react only to the suit, allies, cover and the level: meeting an enemy (their own muzzles
// sit inside one) or one another gives trigger calls that nobody takes, by the hundred in a big fight.
constexpr std::array<const char*, 2> kEnemyShotIgnores{{"Enemy", "BulletEnemy"}};

// Enemies' bodies, heads and shield domes react only to shots and the suit's beam: in a crowd round the
// suit each would pair with its neighbours (a shield dome with every body under it) and nobody listens.
constexpr std::array<const char*, 1> kEnemyIgnores{{"Enemy"}};

}  // namespace

void ApplyGameLayerCollisions(World& world) {
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    const int debris = LayerMask::NameToLayer("Debris");
    for (const char* other : kDebrisIgnores)
        physics.IgnoreLayerCollision(debris, LayerMask::NameToLayer(other));
    const int enemyShot = LayerMask::NameToLayer("BulletEnemy");
    for (const char* other : kEnemyShotIgnores)
        physics.IgnoreLayerCollision(enemyShot, LayerMask::NameToLayer(other));
    const int enemy = LayerMask::NameToLayer("Enemy");
    for (const char* other : kEnemyIgnores)
        physics.IgnoreLayerCollision(enemy, LayerMask::NameToLayer(other));
}

void RegisterGameLayers() {
    LayerMask::ResetLayerNames();
    for (const GameLayer& layer : kGameLayers)
        LayerMask::SetLayerName(layer.index, layer.name);
}

}  // namespace bulwark
