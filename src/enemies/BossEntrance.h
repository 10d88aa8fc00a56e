#pragma once
// What the bosses share: the entrance (announce once per boss slot, become the current boss, start
// the boss wave), and the wreck of a primary mount.

#include <string_view>

namespace bulwark {

class Component;
class GenericEnemy;
class WeaponProperties;
class World;

class BossEntrance {
public:
    // The boss's slot flag (EnemyLevel::firstBoss, secondBoss or intermediateBoss).
    enum class Slot { First, Second, Intermediate };

    // On enable: when `first` is set and the slot has not announced a boss yet, the boss becomes the
    // current boss, takes the slot, starts the boss wave, raises the info text and moves the HUD's
    // mission image on. In every case the HUD hears that the wave changed.
    static void Enter(GenericEnemy& boss, bool first, Slot slot, std::string_view infoText);
    // The wave spawner on the scene object "LevelController", or null.
    static Component* FindWavesController(World& world);
    // The radar marker's off-screen indicator on and minimap hiding off.
    static void ShowOnRadar(GenericEnemy& boss);
    // Shows the mount as destroyed unless its wreck (child 1) is already shown.
    static void WreckOnce(GenericEnemy& boss, WeaponProperties* mount);
};

}  // namespace bulwark
