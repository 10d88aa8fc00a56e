#pragma once
// What the level controller and the wave spawner need of the mission HUD (the scene object "InGame").
// InGameController derives from it next to its interface-controller base. Without a HUD (the test
// arena, a headless bench) the mission still runs; only the drawing is skipped.

namespace bulwark {

class GameObject;
class PlayerControllerNew;
namespace ui {
class Text;
}

class LevelHud {
public:
    virtual ~LevelHud() = default;

    // Redraws the objective panel from the save's current mission and objective.
    virtual void UpdateObjectives() = 0;
    // Hides the HUD (win, loss).
    virtual void DeactivateInterface() = 0;
    // Shows it again, opaque and interactive (revive).
    virtual void ActivateInterface() = 0;
    // The suit the HUD reads, set at start and on revive.
    virtual void SetPlayer(PlayerControllerNew* player) = 0;
    // The defend timer, driven by the level controller.
    virtual GameObject* DefendTimerHolder() = 0;
    virtual ui::Text* DefendTimerText() = 0;

    // The HUD on the scene object "InGame" of the current world, or null.
    static LevelHud* Find();
};

}  // namespace bulwark
