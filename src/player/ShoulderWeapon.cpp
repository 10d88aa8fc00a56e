/*
 * Reaches the weapon interface by a cast across from the suit's controller component, giving null
 * without one.
 */
#include "player/ShoulderWeapon.h"

#include "player/PlayerControllerNew.h"

namespace bulwark {

ShoulderWeapon* ShoulderWeapon::Of(const PlayerControllerNew& suit) {
    Component* c = suit.secondaryWeaponController.Get();
    return c ? dynamic_cast<ShoulderWeapon*>(c) : nullptr;
}

}  // namespace bulwark
