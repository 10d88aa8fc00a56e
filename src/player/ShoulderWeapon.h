#pragma once
// What the suit's contacts and the HUD need of the shoulder weapon chosen by currentSecondaryWeapon:
// its ammunition and the burst the HUD's secondary button starts. SecondaryWeaponController derives
// from it next to Component, so its ammo is this one.

namespace bulwark {

class PlayerControllerNew;

class ShoulderWeapon {
public:
    virtual ~ShoulderWeapon() = default;

    // Read by the HUD's ammunition text, raised by the ammunition pickups.
    int ammo = 0;

    // The HUD's secondary button was pressed.
    virtual void StartShooting() = 0;

    // The suit's chosen shoulder weapon (PlayerControllerNew::secondaryWeaponController), or null.
    static ShoulderWeapon* Of(const PlayerControllerNew& suit);
};

}  // namespace bulwark
