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
    Vec2 restFraction{0.13f, 0.22f};

    void LateUpdate() override;
};

}  // namespace bulwark
