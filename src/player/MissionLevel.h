#pragma once
// What the suit needs of the mission's level controller. LevelController derives from it next to
// Component and sits on the scene object named "LevelController"; its class-wide gameWon is this one
// (LevelController::gameWon names it through inheritance).

namespace bulwark {

class GameObject;
class Transform;

class MissionLevel {
public:
    virtual ~MissionLevel() = default;

    // Set when the mission is won; the suit's targeting stops.
    static inline bool gameWon = false;

    // The suit's transform, creating the suit first when there is none yet.
    virtual Transform* GetCurrentPlayer() = 0;

    // The level controller on the scene object "LevelController" of the current world, or null.
    static MissionLevel* Find();
    static GameObject* FindObject();
};

}  // namespace bulwark
