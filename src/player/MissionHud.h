#pragma once
// What the suit needs of the mission HUD (the scene object "InGame"): its action buttons and the
// class-wide full life. InGameController derives from it next to its interface-controller base; until it
// exists the suit content's small HUD serves (SuitHud in content).

namespace bulwark {

class GameObject;
namespace ui {
class Button;
}

class MissionHud {
public:
    virtual ~MissionHud() = default;

    // The suit's full life, written by the suit at set-up.
    static inline float maxLife = 0;

    virtual ui::Button* FlyButton() const = 0;
    virtual ui::Button* UltimateButton() const = 0;
    // The special-weapon button: an animator (trigger "exit"), its second child the highlight image,
    // its own image filled during the cool-down.
    virtual ui::Button* SpecialButton() const = 0;
    // The shoulder weapon's button: its first child's image the firing indicator, its third child's
    // image the weapon's icon, its own image filled during the cool-down. Null on a HUD without one.
    virtual ui::Button* SecondaryButton() const { return nullptr; }

    // The HUD on the scene object "InGame" of the current world, or null.
    static MissionHud* Find();
};

}  // namespace bulwark
