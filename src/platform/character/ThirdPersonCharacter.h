#pragma once
// The standard third-person character mover: Move(velocity) walks the character along a planar
// velocity (a navigation agent's desired velocity, say), turning it toward where it walks and telling
// its animator how fast it goes ("Forward" 0..1, "Speed" in units per second). A dynamic body is
// driven through its velocity, keeping its fall; a kinematic one, or none, moves its transform.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bulwark {

class ThirdPersonCharacter : public Component {
public:
    // Scales the velocity it is given.
    float moveSpeedMultiplier = 1;
    // Degrees per second it turns by toward where it walks.
    float turnSpeed = 540;
    // The speed that reads as a full "Forward".
    float fullSpeed = 4;

    void Move(const Vec3& velocity, bool crouch, bool jump);
    const Vec3& lastMove() const { return last_; }

private:
    Vec3 last_{};
};

}  // namespace bulwark
