#include "shell/GameLayers.h"

#include <array>

#include "platform/physics/Physics.h"

namespace bulwark {

namespace {

struct GameLayer {
    int index = 0;
    const char* name = "";
};

constexpr std::array<GameLayer, 15> kGameLayers{{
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
    {26, "Cover"},
}};

}  // namespace

void RegisterGameLayers() {
    LayerMask::ResetLayerNames();
    for (const GameLayer& layer : kGameLayers)
        LayerMask::SetLayerName(layer.index, layer.name);
}

}  // namespace bulwark
