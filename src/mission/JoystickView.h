#pragma once
// Draws the on-screen stick: the ring where the thumb went down (or at rest), the knob at the thumb.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace bulwark {

class Joystick;
namespace ui {
class Image;
}

class JoystickView : public Component {
public:
    Ref<Joystick> joystick;
    Ref<ui::Image> ring;
    Ref<ui::Image> knob;
    // Where the ring waits while no thumb is down, as fractions of the screen from the lower left.
    Vec2 restFraction{};
    // How strongly the ring and the knob show while the stick is in use.
    float ringAlpha = 1;
    float knobAlpha = 1;

    void LateUpdate() override;
};

}  // namespace bulwark
