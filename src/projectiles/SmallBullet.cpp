/*
 * Moves the shot forward at `speed` every frame and adds no steering.
 */
#include "projectiles/SmallBullet.h"

namespace bulwark {

void SmallBullet::Update() {
    FlyForward(speed);
}

}  // namespace bulwark
