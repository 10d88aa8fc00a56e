/*
 * Sets the starting speed from `minSpeed`; nothing here moves the missile.
 */
#include "projectiles/BigSmartRocket.h"

namespace bulwark {

void BigSmartRocket::Start() {
    currentSpeed = minSpeed;
}

}  // namespace bulwark
