#pragma once
// The equipped suit walking the menu stage (the keyboard or the on-screen joystick), beside an inert
// PlayerControllerNew. Walking into a showcase opens the upgrade screen's suit panel for that suit,
// the start zone offers the play button, the auto-start zone starts the mission and the cover arrow
// moves the menu tutorial on. Copies come from "MenuDummies/Suit<N>".

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace bulwark {

class GameConfig;
class GameStatus;
class RigidbodyCharacterController;
class UpgradeScreenController;
class World;

class MenuDummy : public Component {
public:
    // The suit this dummy is a copy of.
    int32_t suit = 0;
    Ref<UpgradeScreenController> upgradeScreenController;
    GameStatus* gameStatus = nullptr;
    GameConfig* gameConfig = nullptr;
    // Inside the start zone (the play button is offered).
    bool inStartZone = false;
    // Off for a model that only stands (the overlay's): no walking, no zones.
    bool walks = true;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Copies the dummy of `suit` at a pose; null when the suit has no dummy.
    static MenuDummy* Spawn(World& world, int32_t suit, const Vec3& position, const Quat& rotation);
    static std::string ResourcePath(int32_t suit);
    // The dummy walking the stage, or null.
    static MenuDummy* Live(World& world);

private:
    UpgradeScreenController* Screen();
    Ref<RigidbodyCharacterController> controller_;
};

}  // namespace bulwark
