/*
 * Moves the shot along its own forward axis each frame.
 */
#include "projectiles/BigBullet.h"

namespace bulwark {

void BigBullet::Update() {
    FlyForward(speed);
}

}  // namespace bulwark
